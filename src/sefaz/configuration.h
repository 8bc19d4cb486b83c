// The settings of one fiscal-document component. Paths may be drive paths; those that come back are native.
#pragma once

#include "nfe/codes/document.h"
#include "nfe/codes/services.h"
#include "nfe/time_zone.h"
#include "nfe/xml/element_writer.h"
#include "sefaz/security/ssl_settings.h"

#include <functional>
#include <vector>

namespace platform {
class IniFile;
}

namespace sefaz {

class TGeralConfNFe : public SslLibraries {
public:
    nfe::TTipoEmissao FormaEmissao = nfe::teNormal;
    nfe::TModeloDF ModeloDF = nfe::moNFe;
    nfe::TVersaoDF VersaoDF = nfe::ve400;
    nfe::TVersaoQrCode VersaoQRCode = nfe::veqr200;
    /// Saves the request and the answer of every exchange in `PathSalvar`.
    bool Salvar = true;
    bool ExibirErroSchema = true;
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    /// Never applies to XML that is signed.
    bool IdentarXML = false;
    /// Refuses a protocol whose digest is not the document's.
    bool ValidarDigest = true;
    /// A query that finds the document cancelled puts the cancellation's protocol into its XML.
    bool AtualizarXMLCancelado = false;
    bool CamposFatObrigatorios = true;
    nfe::TForcarGeracaoTag ForcarGerarTagRejeicao938 = nfe::fgtNunca;
    nfe::TForcarGeracaoTag ForcarGerarTagRejeicao906 = nfe::fgtNunca;

    int ModeloDFCodigo() const { return nfe::ModeloDFToStr(ModeloDF).toInt(); }

    const QString& FormatoAlerta() const { return formatoAlerta_; }
    /// A text without any placeholder gives the default.
    void setFormatoAlerta(const QString& format);
    const QString& IdCSC() const { return idCsc_; }
    /// Kept as six digits; what is no number gives zeros.
    void setIdCSC(const QString& id);
    const QString& CSC() const { return csc_; }
    void setCSC(const QString& code) { csc_ = code.trimmed(); }

private:
    QString formatoAlerta_ = nfe::TGeradorOpcoes().FormatoAlerta;
    QString idCsc_;
    QString csc_;
};

class TWebServicesConf : public ConnectionSettings {
public:
    nfe::TTipoAmbiente Ambiente = nfe::taHomologacao;
    /// Shows each answer that no log handler took, through `TPdvNFe::OnVisualizar`.
    bool Visualizar = false;
    /// Saves the SOAP envelopes too.
    bool Salvar = false;
    /// Milliseconds before the first receipt query.
    int AguardarConsultaRet = 0;
    /// Lets the status service set `AguardarConsultaRet` to the authority's average time.
    bool AjustaAguardaConsultaRet = false;
    QString QuebradeLinha = u"|"_s;
    nfe::TTimeZoneConf TimeZoneConf;
    /// The text of the services table, when it is to come from neither `IniServicos` nor the program.
    QString Params;
    QString ResourceName = u"PdvNFeServicos"_s;

    const QString& UF() const { return uf_; }
    int UFCodigo() const;
    /// Ignores what is not a state.
    void setUF(const QString& uf);
    /// Receipt queries after the first.
    int Tentativas() const { return tentativas_; }
    void setTentativas(int count) { tentativas_ = count < 1 ? 5 : count; }
    int IntervaloTentativas() const { return intervaloTentativas_; }
    void setIntervaloTentativas(int milliseconds) { intervaloTentativas_ = std::max(milliseconds, 1000); }

private:
    QString uf_ = u"SP"_s;
    int tentativas_ = 5;
    int intervaloTentativas_ = 1000;
};

enum class TTagOrdenacaoPath { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

struct TDownloadConf {
    QString PathDownload;
    bool SepararPorNome = false;
};

/// Whose file it is and of when. A blank CNPJ stands for the certificate's, and the zero date for today.
struct FileOwner {
    QString CNPJ, IE;
    DateTime date;
};

/// What the folder rules ask of the component that owns the settings.
struct FolderDefaults {
    std::function<QString()> certificateCnpj = [] { return QString(); };
    std::function<QString()> modelName = [] { return u"NFe"_s; };
    const platform::Clock* clock = &platform::systemClock();
};

class TArquivosConfNFe {
public:
    /// Keeps the XML files of documents, events and voidings.
    bool Salvar = true;
    /// Keeps the events that the distribution service brings.
    bool SalvarEvento = false;
    bool SalvarApenasNFeProcessadas = false;
    bool AdicionarLiteral = false;
    bool SepararPorCNPJ = false;
    bool SepararPorIE = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    /// Date folders follow the emission date rather than today's.
    bool EmissaoPathNFe = false;
    bool NormatizarMunicipios = false;
    /// Empty stands for `PathSalvar`.
    QString PathNFe, PathInu, PathEvento;
    QString PathArquivoMunicipios;
    /// Replaces the built-in services table when it exists. Empty stands for "PdvNFeServicos.ini" beside the program.
    QString IniServicos;
    TDownloadConf DownloadDFe;
    /// The folder levels. When empty, the first folder asked for fixes them from the switches.
    std::vector<TTagOrdenacaoPath> OrdenacaoPath;
    FolderDefaults defaults;

    /// Both end in "/", and are "Docs" and "Schemas" beside the program until set.
    QString PathSalvar() const;
    QString PathSchemas() const;
    void setPathSalvar(const QString& folder) { pathSalvar_ = folder.trimmed(); }
    void setPathSchemas(const QString& folder) { pathSchemas_ = folder.trimmed(); }

    /// There are day folders only inside month folders, so each switch moves the other when it must.
    bool SepararPorMes() const { return separarPorMes_; }
    bool SepararPorDia() const { return separarPorDia_; }
    void setSepararPorMes(bool on);
    void setSepararPorDia(bool on);

    /// Each of these makes the folder when it is missing, or throws a `Failure::FileWrite`, and ends it in "/".
    QString GetPath(const QString& base, const QString& literal, const FileOwner& = {}, const QString& modelName = {});
    /// Model 0 stands for the component's.
    QString GetPathNFe(const FileOwner& = {}, int model = 0);
    QString GetPathInu(const QString& CNPJ = {}, const QString& IE = {});
    QString GetPathEvento(nfe::TTpEvento, const FileOwner& = {});
    QString GetPathDownload(const QString& name, const FileOwner& = {});
    QString GetPathDownloadEvento(nfe::TTpEvento, const QString& name, const FileOwner& = {});

private:
    void fixLevels();
    QStringList dateLevels(DateTime date) const;
    QString withEventLevel(const QString& folder, nfe::TTpEvento) const;
    QString downloadBase(const QString& name) const;

    QString pathSalvar_, pathSchemas_;
    bool separarPorMes_ = false;
    bool separarPorDia_ = false;
};

struct TRespTecConf {
    int IdCSRT = 0;
    QString CSRT;
};

struct TConfiguracoesNFe {
    TGeralConfNFe Geral;
    TWebServicesConf WebServices;
    TCertificadosConf Certificados;
    TArquivosConfNFe Arquivos;
    TRespTecConf RespTec;
    QString SecaoINI = u"NFe"_s;

    /// Takes the other's settings and stays with its own component.
    void Assign(const TConfiguracoesNFe& other);
    /// A key that is absent leaves its setting as it is.
    void LerIni(const platform::IniFile&);
    /// Passwords, the PFX, the CSC and the CSRT are written under the station's key.
    void GravarIni(platform::IniFile&) const;

    /// The options of every service message.
    nfe::TGeradorOpcoes writerOptions() const;
};

} // namespace sefaz
