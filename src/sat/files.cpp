/*
 * Builds the folder path under which a SAT document is kept. The setters store trimmed text, the
 * getters turn it into a native path or the default beside the program, and `CalcPath` appends one
 * level for each separation that is on. The month and day flags change only through their setters,
 * which never leave day on without month.
 */
#include "sat/files.h"

#include "platform/paths.h"
#include "platform/text.h"

namespace sat {
namespace {

QString withoutTrailingSeparators(const QString& text)
{
    // Text made of separators alone ends empty, which `nativeFolder` takes as not set.
    QString folder = text.trimmed();
    while (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        folder.chop(1);
    return folder;
}

QString nativeFolder(const QString& folder, const QString& defaultName)
{
    return folder.isEmpty() ? platform::besideProgram(defaultName) : platform::mapPath(folder);
}

} // namespace

void TPdvSATConfigArquivos::setSepararPorMes(bool on)
{
    porMes_ = on;
    // Month off also turns day off; month on leaves day as it was.
    porDia_ = porDia_ && on;
}

void TPdvSATConfigArquivos::setSepararPorDia(bool on)
{
    porDia_ = on;
    porMes_ = porMes_ || on;
}

QString TPdvSATConfigArquivos::PastaCFeVenda() const
{
    return nativeFolder(pastaVenda_, u"Vendas"_s);
}

QString TPdvSATConfigArquivos::PastaCFeCancelamento() const
{
    return nativeFolder(pastaCancelamento_, u"Cancelamentos"_s);
}

QString TPdvSATConfigArquivos::PastaEnvio() const
{
    return nativeFolder(pastaEnvio_, u"Enviado"_s);
}

void TPdvSATConfigArquivos::setPastaCFeVenda(const QString& folder)
{
    pastaVenda_ = withoutTrailingSeparators(folder);
}

void TPdvSATConfigArquivos::setPastaCFeCancelamento(const QString& folder)
{
    pastaCancelamento_ = withoutTrailingSeparators(folder);
}

void TPdvSATConfigArquivos::setPastaEnvio(const QString& folder)
{
    pastaEnvio_ = withoutTrailingSeparators(folder);
}

QString TPdvSATConfigArquivos::CalcPath(const QString& pasta, const QString& CNPJ, DateTime data) const
{
    QStringList parts{platform::isBlank(pasta) ? PastaCFeVenda() : platform::mapPath(withoutTrailingSeparators(pasta))};
    if (const QString digits = platform::SomenteNumeros(CNPJ); SepararPorCNPJ && !digits.isEmpty())
        parts << digits;
    if (SepararPorModelo)
        parts << u"CFe"_s;
    if (SepararPorAno)
        parts << data.format(u"yyyy");
    // Without a year level the month carries the year: March 2024 gives "202403" instead of
    // "2024/03", so years stay apart.
    if (porMes_)
        parts << (SepararPorAno ? data.format(u"mm") : data.format(u"yyyymm"));
    if (porDia_)
        parts << data.format(u"dd");
    return parts.join(u'/') + u'/';
}

} // namespace sat
