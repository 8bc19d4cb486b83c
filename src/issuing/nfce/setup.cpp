/*
 * Prepares the fiscal component from the station's settings and watches over the certificate's
 * expiry. `configureComponent` fills the general, service, certificate and file settings;
 * `ConfiguraNFCe` puts the checks for missing values before it, and the printout, mail, event
 * handlers, emission form and folders after it. The expiry check needs only the general and
 * certificate parts, so it can load the certificate without the full set-up. It leaves the date in
 * `g.fiscal.VencimentoCertificado`, from which the e-mail takes it, so the check has to run before
 * the mail is written.
 */
#include "issuing/nfce/setup.h"

#include "issuing/events.h"
#include "issuing/identity.h"
#include "issuing/mail.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printing/danfe/escpos_danfe.h"
#include "sefaz/component.h"
#include "station/log.h"
#include "station/tg.h"

namespace issuing {

using platform::isBlank;
using station::ConfiguracaoPDV;

namespace {

const QString documentsFolder = uR"(C:\Kelm\ZOZ\NFCe\RETORNO)"_s;
const QString exchangesFolder = uR"(C:\Kelm\ZOZ\NFCe\ENVIO)"_s;
const QString schemasFolder = uR"(C:\Kelm\ZOZ\SCHEMA)"_s;
// Used by `warnOfExpiry` as the distance from today within which the operator is told.
constexpr std::chrono::days warningPeriod{30};

sefaz::TSSLType sslTypeOf(int choice)
{
    using enum sefaz::TSSLType;
    // The configured choice is an index into this list, so its order must not change: 6 gives
    // `LT_TLSv1_2`. A value outside 0 to 7, such as -1 or 8, falls back to `LT_all`.
    constexpr std::array types = {LT_all, LT_SSHv2, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3};
    return choice >= 0 && choice < std::ssize(types) ? types[choice] : LT_all;
}

/// A wait below 1000 was meant as seconds.
int milliseconds(int wait)
{
    // 5 becomes 5000 and 999 becomes 999000, while 1000 stays 1000. Zero stays zero.
    return wait < 1000 ? wait * 1000 : wait;
}

// Shared by the full set-up and by `certificateExpiry`, so that the certificate is read through
// the same SSL library that the transmissions use.
void configureGeneral(sefaz::TGeralConfNFe& general, const station::ParametrosEstabelecimento& establishment)
{
    general.setSSLLib(sefaz::TSSLLib::libWinCrypt);
    general.setSSLXmlSignLib(sefaz::TSSLXmlSignLib::xsLibXml2);
    general.ForcarGerarTagRejeicao938 = nfe::fgtNunca;
    general.AtualizarXMLCancelado = false;
    general.setIdCSC(establishment.IdCSC);
    general.setCSC(establishment.TokenCSC);
    general.ModeloDF = nfe::moNFCe;
    general.VersaoDF = nfe::ve400;
    general.VersaoQRCode = nfe::veqr200;
    general.Salvar = true;
    general.ExibirErroSchema = true;
}

void configureServices(sefaz::TWebServicesConf& services, const ConfiguracaoPDV& config, const QString& uf)
{
    services.setUF(uf.trimmed());
    // Every value other than homologation selects production here. `ConfiguraNFCe` has refused an
    // unset environment by then; whoever calls `configureComponent` directly has to rule that out
    // first.
    services.Ambiente = config.emHomologacao() ? nfe::taHomologacao : nfe::taProducao;
    services.Visualizar = false;
    services.SSLType = sslTypeOf(config.ConfigSSL);
    services.PathAC = config.PastaAutoridades;
    services.ProxyHost = config.ProxyEndereco;
    services.ProxyPort = config.ProxyPorta;
    services.ProxyUser = config.ProxyUsuario;
    services.ProxyPass = config.ProxySenha;
    // Always taken as seconds: 30 gives 30000. The two waits below go through `milliseconds`
    // instead and may be configured in either unit.
    services.TimeOut = config.TimeOutNFCe * 1000;
    services.AjustaAguardaConsultaRet = config.Ajustar;
    services.AguardarConsultaRet = milliseconds(config.Aguardar);
    services.setTentativas(config.Tentativas);
    services.setIntervaloTentativas(milliseconds(config.Intervalo));
}

void configureCertificate(sefaz::TCertificadosConf& certificate, const ConfiguracaoPDV& config)
{
    certificate.setNumeroSerie(config.Estabelecimento.NumeroCertificado);
    // A blank password is not passed on, so the component keeps the one it has.
    if (!isBlank(config.Estabelecimento.SenhaCertificado))
        certificate.setSenha(config.Estabelecimento.SenhaCertificado);
    // This replaces the whole store, including its token module, so the module has to be set
    // afterwards.
    certificate.Store = {.folder = config.PastaCertificados};
    if (!isBlank(config.ModuloPKCS11))
        certificate.Store.tokenModule = config.ModuloPKCS11;
    certificate.VerificarValidade = config.VerificarDataCertificado;
}

void configureFiles(sefaz::TArquivosConfNFe& files, const ConfiguracaoPDV& config)
{
    // Notes, voidings and events share one root. The flags below decide the subfolders beneath it,
    // by CNPJ and by month but not by day or model. They are part of the path under which a saved
    // note is looked for again, so a change affects finding old notes as well as saving new ones.
    files.PathNFe = files.PathInu = files.PathEvento = documentsFolder;
    files.setPathSalvar(exchangesFolder);
    files.setPathSchemas(schemasFolder);
    files.IniServicos = config.TabelaServicos;
    files.Salvar = files.SalvarEvento = true;
    files.SepararPorCNPJ = files.EmissaoPathNFe = files.AdicionarLiteral = true;
    files.SepararPorModelo = false;
    files.setSepararPorDia(false);
    files.setSepararPorMes(true);
}

// Works on the station's own component, and overwrites its general and certificate settings with
// the current configuration before loading.
DateTime certificateExpiry(station::TG& g)
{
    configureGeneral(g.NFe.Configuracoes.Geral, g.config.Estabelecimento);
    configureCertificate(g.NFe.Configuracoes.Certificados, g.config);
    g.NFe.SSL.CarregarCertificado();
    return g.NFe.SSL.CertDataVenc();
}

QString warnOfExpiry(station::TG& g, DateTime expiry)
{
    // The date is stored before anything is sent, because `EnviaEmailCertificado` reads it from
    // there for the body.
    const QString date = g.fiscal.VencimentoCertificado = expiry.dateText();
    const QString& station = g.sessao.Identificador;
    if (g.clock.today() > expiry) {
        const QString title = u"*** CERTIFICADO DIGITAL VENCIDO NO CAIXA: %1***"_s.arg(station);
        g.prompts.ExibeMensagemSimples(u"ATENÇÃO !!! CERTIFICADO DIGITAL VENCIDO."_s);
        station::GravaLog(g, u"065 - ALERTA %1 DATA: %2"_s.arg(title, date));
        EnviaEmailCertificado(g, title);
    }
    // A certificate that expires exactly 30 days from today is still warned about; one day more
    // and nothing is returned. An expired one does not leave here either, so it also gets the
    // message and log entry below, and its date is returned.
    if (g.clock.today() + warningPeriod < expiry)
        return {};
    g.prompts.ExibeMensagemSimples(u"ATENÇÃO !!! O Certificado Digital é Válido até: "_s + date);
    station::GravaLog(g, u"065 - ALERTA *** CERTIFICADO DIGITAL VENCENDO EM: %1 CAIXA: %2"_s.arg(date, station));
    return date;
}

} // namespace

// The checks stop at the first gap, so the operator is told of one setting at a time and meets the
// next one on the following attempt. An empty result means that all four are set.
std::optional<MissingSetting> missingNFCeSetting(const ConfiguracaoPDV& config, const QString& establishment)
{
    const QString where = u" para o Estabelecimento: "_s + establishment;
    if (isBlank(config.Estabelecimento.TokenCSC))
        return {{u"O CSC do Token deve ser informado"_s + where, u"O CSC do Token não foi Configurado"_s + where}};
    if (isBlank(config.Estabelecimento.IdCSC))
        return {{u"O ID do Token deve ser informado"_s + where, u"O ID do Token não fo Configurado"_s + where}};
    // Not a test for blank: any value that is neither production nor homologation counts as
    // missing.
    if (config.Ambiente != ConfiguracaoPDV::producao && !config.emHomologacao())
        return {{u"Deve ser informado se a NFC-e será enviada em 1-Produção ou 2-Homologação"_s,
                 u"Tipo de ambiente não foi configurado. 1-Produção ou 2-Homologação"_s}};
    if (isBlank(config.Estabelecimento.NumeroCertificado))
        return {{u"O Número do Certificado deve ser informado"_s + where,
                 u"Número do Certificado não foi configurado"_s + where}};
    return std::nullopt;
}

// The screens' component and the contingency thread's get this same set-up. Both keep the component's check that a
// protocol's digest is the note's own: issuing takes a mismatch for another document's protocol (a duplicate at a
// send, a foreign note at a query) and never records it as this sale's. Both keep one folder layout, so that the
// thread finds, at the path that its own settings give, a note that the screens saved, and the other way round.
void configureComponent(sefaz::TPdvNFe& component, const ConfiguracaoPDV& config, const station::Emitente& emitente)
{
    sefaz::TConfiguracoesNFe& settings = component.Configuracoes;
    configureGeneral(settings.Geral, config.Estabelecimento);
    configureServices(settings.WebServices, config, emitente.UF);
    configureCertificate(settings.Certificados, config);
    configureFiles(settings.Arquivos, config);
}

void ConfiguraNFCe(station::TG& g, qint64 tipoEmissao)
{
    // Comes first, and a failure ends the set-up before `g.NFe` is touched. The same holds for a
    // missing setting below.
    if (!ConfiguraSAT(g))
        throw Abort();
    if (const std::optional<MissingSetting> missing = missingNFCeSetting(g.config, g.sessao.Estabelecimento)) {
        g.prompts.ExibeMensagemSimples(missing->message);
        station::GravaLog(g, u"001 - ERRO:  "_s + missing->logText);
        throw Abort();
    }

    configureComponent(g.NFe, g.config, g.emitente);
    g.NFe.setDANFE(&g.DANFeESCPOS);
    bindMail(g);
    bindNFeEvents(g);
    // Any other emission type leaves the component's present form as it is.
    if (tipoEmissao == emissaoNormal || tipoEmissao == emissaoOffLine)
        g.NFe.Configuracoes.Geral.FormaEmissao = tipoEmissao == emissaoNormal ? nfe::teNormal : nfe::teOffLine;
    g.fiscal.DescricaoAmbiente = g.config.emHomologacao() ? u"HOMOLOGAÇÃO"_s : u"PRODUÇÃO"_s;
    // The folders are written as Windows paths and go through `mapPath` before they are created.
    // The schema folder is not created here.
    for (const QString& folder : {documentsFolder, exchangesFolder})
        platform::makeFolder(platform::mapPath(folder));
}

// An empty result means that there is nothing to report. Otherwise the text is either a date or an
// error message, and the operator has already seen it. `force` runs the check even when the
// configuration has turned it off.
QString VerificaValidadeCertificado(station::TG& g, bool force)
{
    if (!force && !g.config.VerificarDataCertificado)
        return {};
    // Cleared before the certificate is read, so that a check that fails or finds no certificate
    // number does not leave the date of an earlier one.
    g.fiscal.VencimentoCertificado.clear();
    if (isBlank(g.config.Estabelecimento.NumeroCertificado))
        return {};
    try {
        return warnOfExpiry(g, certificateExpiry(g));
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagemSimples(error.message() + u" Verifique o Certificado."_s);
        return error.message();
    }
}

void EnviaEmailCertificado(station::TG& g, const QString& title)
{
    const QString& station = g.sessao.Identificador;
    // A title that the caller gives is used unchanged and so has to name the station itself, as
    // the one from `warnOfExpiry` does. Only the fallback adds it: with a blank subject, station
    // "001" ends the title in "CAIXA: 001".
    const QString usualTitle =
        platform::orIfBlank(g.config.EmailCertificado.Assunto, u"** CERTIFICADO VENCENDO ** "_s) + u" CAIXA: "_s +
        station;
    const QString body = u"**** VALIDADE DO CERTIFICADO **** \r\nDATA DE VENCTO: %1\r\nCAIXA: %2"_s.arg(
        g.fiscal.VencimentoCertificado, station);
    try {
        // When no e-mail comes back from the configuration, nothing is sent and nothing is logged.
        if (const auto email = ConfiguraEmailCertificado(g, platform::orIfBlank(title, usualTitle), {}, body))
            email->send();
    } catch (const platform::Error& error) {
        station::GravaLog(g, u"022 - AVISO: O e-mail de Vencto do Certificado não foi enviado. "_s + error.message());
    }
}

} // namespace issuing
