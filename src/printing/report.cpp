/*
 * Holds the copies, folder and document name that the fiscal printouts share, and formats their
 * quantities and unit prices. The two setters work on one pair of fields: `setPathPDF` passes a
 * path with a file name on to `setNomeDocumento`, which stores any folder at its start. The folder
 * is kept as given and is resolved only when `PathPDF` is read.
 */
#include "printing/report.h"

#include "platform/paths.h"
#include "printing/text_layout.h"

namespace printing {
namespace {

/// Where the last part of a drive path or a native one starts.
qsizetype nameStart(const QString& path)
{
    // Without a separator both searches give -1, so the name starts at 0.
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
}

} // namespace

void TPdvDFeReport::setNumCopias(int copies)
{
    if (copies >= 0)
        copies_ = copies;
}

QString TPdvDFeReport::PathPDF() const
{
    const QString folder =
        platform::withTrailingSlash(folder_.isEmpty() ? platform::besideProgram(u"pdf"_s) : platform::mapPath(folder_));
    return UsaSeparadorPathPDF ? platform::withTrailingSlash(SubpastaPDF(folder)) : folder;
}

void TPdvDFeReport::setPathPDF(const QString& path)
{
    const QString value = path.trimmed();
    // Only a dot in the last part makes a file name: "C:\v1.2\pdf" is a folder, "C:\pdf\nota.pdf"
    // a folder and a name.
    if (value.indexOf(u'.', nameStart(value)) >= 0)
        setNomeDocumento(value);
    else if (!value.isEmpty())
        folder_ = value;
}

void TPdvDFeReport::setNomeDocumento(const QString& name)
{
    const QString value = name.trimmed();
    const qsizetype start = nameStart(value);
    if (start > 0)
        folder_ = value.left(start);
    if (const QString file = value.mid(start); !file.isEmpty())
        documentName_ = file.contains(u'.') ? file : file + u".pdf"_s;
}

QString TPdvDFeReport::TextoQuantidade(bool forcarDecimais, Currency quantidade) const
{
    if (quantidade.isWhole() && !forcarDecimais)
        return QString::number(quantidade.units());
    const TCasasDecimais& decimals = CasasDecimais;
    return FormatarValorBR(decimals.Formato == tdetMascara ? decimals.MaskqCom : MascaraDecimais(decimals.qCom),
                           quantidade);
}

QString TPdvDFeReport::TextoValorUnitario(double valor) const
{
    const TCasasDecimais& decimals = CasasDecimais;
    return FormatarValorBR(decimals.Formato == tdetMascara ? decimals.MaskvUnCom : MascaraDecimais(decimals.vUnCom),
                           valor);
}

} // namespace printing
