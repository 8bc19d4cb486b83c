#include "sefaz/configuration.h"

#include "nfe/validation.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sefaz/errors.h"
#include "sefaz/file_name.h"

namespace sefaz {
namespace {

using enum TTagOrdenacaoPath;

QString made(const QString& folder)
{
    try {
        platform::makeFolder(folder);
    } catch (const platform::FileError& error) {
        throw EPdvDFeException(error.message(), Failure::FileWrite);
    }
    return folder;
}

} // namespace

void TGeralConfNFe::setFormatoAlerta(const QString& format)
{
    static constexpr QStringView placeholders[] = {u"%TAGNIVEL%", u"%TAG%", u"%ID%", u"%MSG%", u"%DESCRICAO%"};
    const bool isTemplate = std::ranges::any_of(placeholders, [&](QStringView name) { return format.contains(name); });
    formatoAlerta_ = isTemplate ? format : nfe::TGeradorOpcoes().FormatoAlerta;
}

void TGeralConfNFe::setIdCSC(const QString& id)
{
    idCsc_ = platform::IntToStrZero(platform::parseInteger(id).value_or(0), 6);
}

int TWebServicesConf::UFCodigo() const
{
    return nfe::UFParaCodigo(uf_);
}

void TWebServicesConf::setUF(const QString& uf)
{
    if (const int code = nfe::UFParaCodigo(uf))
        uf_ = nfe::CUFToUF(code);
}

QString TArquivosConfNFe::PathSalvar() const
{
    return nativeFolder(pathSalvar_.isEmpty() ? platform::besideProgram(u"Docs"_s) : pathSalvar_);
}

QString TArquivosConfNFe::PathSchemas() const
{
    return nativeFolder(pathSchemas_.isEmpty() ? platform::besideProgram(u"Schemas"_s) : pathSchemas_);
}

void TArquivosConfNFe::setSepararPorMes(bool on)
{
    separarPorMes_ = on;
    separarPorDia_ &= on;
}

void TArquivosConfNFe::setSepararPorDia(bool on)
{
    separarPorDia_ = on;
    separarPorMes_ |= on;
}

void TArquivosConfNFe::fixLevels()
{
    if (!OrdenacaoPath.empty())
        return;
    const std::pair<TTagOrdenacaoPath, bool> switches[] = {
        {opCNPJ, SepararPorCNPJ},      {opIE, SepararPorIE},
        {opModelo, SepararPorModelo},  {opData, SepararPorAno || separarPorMes_},
        {opLiteral, AdicionarLiteral},
    };
    for (const auto& [level, isOn] : switches) {
        if (isOn)
            OrdenacaoPath.push_back(level);
    }
}

QStringList TArquivosConfNFe::dateLevels(DateTime date) const
{
    if (date.isZero())
        date = defaults.clock->now();
    QStringList levels;
    if (SepararPorAno)
        levels << date.format(u"yyyy");
    if (separarPorMes_)
        levels << date.format(SepararPorAno ? u"mm"_s : u"yyyymm"_s);
    if (separarPorDia_)
        levels << date.format(u"dd");
    return levels;
}

QString TArquivosConfNFe::GetPath(const QString& base, const QString& literal, const FileOwner& owner,
                                  const QString& modelName)
{
    QString folder = platform::isBlank(base) ? PathSalvar() : nativeFolder(base.trimmed());
    const auto descend = [&](const QString& level) { folder += level.isEmpty() ? level : level + u'/'; };
    const QString cnpj = platform::SomenteNumeros(owner.CNPJ);

    fixLevels();
    for (const TTagOrdenacaoPath level : OrdenacaoPath) {
        if (level == opCNPJ)
            descend(cnpj.isEmpty() ? platform::SomenteNumeros(defaults.certificateCnpj()) : cnpj);
        else if (level == opIE)
            descend(platform::SomenteNumeros(owner.IE));
        else if (level == opModelo)
            descend(modelName.isEmpty() ? defaults.modelName() : modelName);
        else if (level == opData)
            descend(dateLevels(owner.date).join(u'/'));
        else if (level == opLiteral && !folder.endsWith(literal + u'/'))
            descend(literal);
    }
    return made(folder);
}

QString TArquivosConfNFe::GetPathNFe(const FileOwner& owner, int model)
{
    bool isKnown = false;
    const nfe::TModeloDF kind = nfe::StrToModeloDF(QString::number(model), &isKnown);
    const QString name = model == 0 ? defaults.modelName() : isKnown ? nfe::ModeloDFToPrefixo(kind) : QString();
    return GetPath(PathNFe, name, owner, name);
}

QString TArquivosConfNFe::GetPathInu(const QString& CNPJ, const QString& IE)
{
    return GetPath(PathInu, u"Inu"_s, {CNPJ, IE});
}

QString TArquivosConfNFe::GetPathEvento(nfe::TTpEvento type, const FileOwner& owner)
{
    return withEventLevel(GetPath(PathEvento, u"Evento"_s, owner), type);
}

QString TArquivosConfNFe::GetPathDownload(const QString& name, const FileOwner& owner)
{
    return GetPath(downloadBase(name), u"Down"_s, owner);
}

QString TArquivosConfNFe::GetPathDownloadEvento(nfe::TTpEvento type, const QString& name, const FileOwner& owner)
{
    return withEventLevel(GetPath(downloadBase(name), u"Evento"_s, owner), type);
}

QString TArquivosConfNFe::withEventLevel(const QString& folder, nfe::TTpEvento type) const
{
    return AdicionarLiteral ? made(nativeFolder(folder + nfe::TpEventoToDescricao(type))) : folder;
}

QString TArquivosConfNFe::downloadBase(const QString& name) const
{
    const QString base = DownloadDFe.PathDownload.isEmpty() ? PathSalvar() : nativeFolder(DownloadDFe.PathDownload);
    if (!DownloadDFe.SepararPorNome)
        return base;
    return base + QString(name).removeIf([](QChar c) { return !c.isLetterOrNumber(); });
}

void TConfiguracoesNFe::Assign(const TConfiguracoesNFe& other)
{
    FolderDefaults own = Arquivos.defaults;
    *this = other;
    Arquivos.defaults = std::move(own);
}

nfe::TGeradorOpcoes TConfiguracoesNFe::writerOptions() const
{
    return {.IdentarXML = Geral.IdentarXML,
            .RetirarEspacos = Geral.RetirarEspacos,
            .RetirarAcentos = Geral.RetirarAcentos,
            .FormatoAlerta = Geral.FormatoAlerta(),
            .QuebraLinha = WebServices.QuebradeLinha};
}

} // namespace sefaz
