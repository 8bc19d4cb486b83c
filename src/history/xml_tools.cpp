#include "history/xml_tools.h"

#include "data/sale/document_state.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "history/cancellation.h"
#include "history/new_xml.h"
#include "history/tickets_reprint.h"
#include "history/xml_files.h"
#include "issuing/nfce/setup.h"
#include "nfe/access_key.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printing/danfe/escpos_danfe.h"
#include "receipts/printer_setup.h"
#include "sefaz/component.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

#include <QDir>
#include <QFileInfo>

namespace history {

using namespace data;
using station::TG;

namespace {

const QString selectNote = u"O NFc-e deve ser selecionado."_s;

void plain(TG& g, const QString& text)
{
    g.prompts.ExibeMensagemSimples(text);
    throw Abort();
}

void refusePreSale(TG& g, const Venda& row, const QString& what = u"Opção não disponível"_s)
{
    if (tookSeriesOfCancelled(row))
        plain(g, what + u" para Documento com Série igual a: P"_s);
}

Venda storedRow(TG& g, const Venda& selected)
{
    return g.DM.read().find(selected.sameKey()).value_or(selected);
}

QString savingFolder(TG& g)
{
    QString folder = platform::mapPath(g.NFe.Configuracoes.Arquivos.PathSalvar());
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString nfeFolder(TG& g)
{
    return platform::mapPath(g.NFe.Configuracoes.Arquivos.PathNFe);
}

void requireDatabase(TG& g, const QString& text)
{
    if (!station::VerificaConexaoBanco(g))
        plain(g, text);
}

/// A note that the authority holds, or may hold, keeps the XML that it knows.
void requireNotAtAuthority(TG& g, const Venda& row, bool refuseAuthorised)
{
    const DocumentState state = documentState(row);
    if (isOutcomeUnknown(state) || state == DocumentState::CancellationAsked)
        plain(g, u"A NFC-e %1-%2 aguarda a resposta da SEFAZ. Realize a Consulta da NFC-e antes."_s.arg(
                     row[VEN_NUMERO], row[VEN_SERIE]));
    if (refuseAuthorised && (holdsAuthorisation(row) || isCancelled(state)))
        plain(g, u"A NFC-e %1-%2 já foi autorizada, cancelada ou inutilizada pela SEFAZ, e seu XML não pode ser "
                 "alterado."_s.arg(row[VEN_NUMERO], row[VEN_SERIE]));
}

station::LogDetails logOf(const Venda& row)
{
    return {.cliente = row[VEN_CODIGO_CLIENTE], .cupom = row[VEN_NUMERO]};
}

/// The stored XML written to its extraction file, named by `fileKey` (of `fileKeyOf`), loaded, signed and validated
/// again; its signed text.
QString signedAgain(TG& g, const Venda& row, const QString& fileKey)
{
    g.fiscalMode().configureStored(g, row[VEN_TPEMIS]);
    const QString file = savingFolder(g) + u"CFe_EXTRAIDO_BD_GERADO_"_s + fileKey + u".xml"_s;
    platform::makeFolder(QFileInfo(file).path());
    platform::writeFile(file, row[VEN_XML_GERADO]);
    g.NFe.NotasFiscais.Clear();
    try {
        g.NFe.NotasFiscais.LoadFromFile(file);
    } catch (const platform::Error&) {
        // Signing says what is wrong with it.
    }
    const QString id = g.NFe.NotasFiscais.empty() ? QString() : g.NFe.NotasFiscais.Items(0).NumID();
    const auto fail = [&](const QString& step, const QString& logged, const platform::Error& error) {
        station::GravaLog(
            g,
            u"001 - ERRO:   Ao %1 a NFC-e número: %2 chave: %3 %4"_s.arg(logged, row[VEN_NUMERO], id, error.message()),
            logOf(row));
        plain(g, u"Erro ao %1 a NFC-e: %2 %3"_s.arg(step, row[VEN_NUMERO], error.message()));
    };
    try {
        if (g.NFe.NotasFiscais.empty())
            throw platform::Error(u"XML da NFC-e não pôde ser carregado: "_s + file);
        g.NFe.NotasFiscais.Assinar();
    } catch (const platform::Error& error) {
        fail(u"Assinar"_s, u"Assinar"_s, error);
    }
    try {
        g.NFe.NotasFiscais.Validar();
    } catch (const platform::Error& error) {
        fail(u"Validar"_s, u"Validar"_s, error);
    }
    return g.NFe.NotasFiscais.Items(0).XMLDocumento();
}

} // namespace

void ExtrairXML(TG& g, const Venda& selected, XmlGuardado which)
{
    const Venda row = storedRow(g, selected);
    refusePreSale(g, row);
    const bool received = which == XmlGuardado::Recebido;
    const QByteArray xml = received ? row[VEN_XML_RECEBIDO] : row[VEN_XML_GERADO];
    const QString key = row[VEN_A05_ID].trimmed();
    if (xml.trimmed().isEmpty() || key.isEmpty())
        plain(g, u"Não existe XML do NFC-e selecionado."_s);
    const QString fileKey = fileKeyOf(g, row);
    if (!g.prompts.confirm(u"A NFc-e: %1 será Extraído. Confirma ?"_s.arg(row[VEN_NUMERO]), u"Confirmação"_s))
        throw Abort();
    const QString file = savingFolder(g) + (received ? u"CFe_EXTRAIDO_BD_RECEBIDO_"_s : u"CFe_EXTRAIDO_BD_GERADO_"_s) +
                         fileKey + u".xml"_s;
    platform::makeFolder(QFileInfo(file).path());
    platform::writeFile(file, xml);
    g.prompts.ExibeMensagemSimples(u"XML extraído com sucesso em: "_s + file);
}

Venda AtualizarCaminhoXML(TG& g, const Venda& selected, const std::vector<Venda>& listed, XmlGuardado which)
{
    if (!station::SolicitaSenhaGerente(g))
        throw Abort();
    refusePreSale(g, selected, u"Atualização não disponível"_s);
    const bool received = which == XmlGuardado::Recebido;
    const std::optional<QString> file = g.prompts.pickFile(
        received ? u"Selecione o XML da NFC-e Recebido da SEFAZ"_s : u"Selecione o XML da NFC-e Enviado para SEFAZ"_s,
        nfeFolder(g), u"Arquivos NFCE (*-nfe.XML *-nfe.xml);;Arquivos XML (*.XML *.xml);;Todos os Arquivos (*)"_s);
    if (!file || !QFileInfo::exists(*file))
        plain(g, u"Caminho ou Arquivo XML não encontrado"_s);
    QString key, text;
    try {
        g.NFe.NotasFiscais.Clear();
        if (g.NFe.NotasFiscais.LoadFromFile(*file)) {
            key = g.NFe.NotasFiscais.Items(0).NumID();
            text = g.NFe.NotasFiscais.Items(0).XMLDocumento();
        }
    } catch (const platform::Error&) {
        // An unreadable file matches no note, and is refused below.
    }
    const auto found = std::ranges::find_if(
        listed, [&](const Venda& row) { return !key.isEmpty() && row[VEN_A05_ID].trimmed() == key; });
    if (found == listed.end())
        plain(g, u"Não existe NFC-e correspondente ao XML selecionado. Chave: "_s + key);
    const Venda row = storedRow(g, *found);
    requireStored(g, row);
    Changes<Venda> changes{(received ? VEN_CAMINHO_XML_RECEBIDO : VEN_CAMINHO_XML_GERADO).to(*file)};
    if ((received ? row[VEN_XML_RECEBIDO] : row[VEN_XML_GERADO]).trimmed().isEmpty())
        changes.push_back((received ? VEN_XML_RECEBIDO : VEN_XML_GERADO).to(text.toUtf8()));
    try {
        g.DM.write([&](Transaction& t) { t.update(row.sameKey(), changes); });
    } catch (const platform::Error& error) {
        plain(g, error.message());
    }
    g.prompts.ExibeMensagemSimples(u"Caminho do XML atualizado com sucesso: "_s + *file);
    station::GravaLog(g, u"022 - AVISO:  Usuário Incluiu MANUALMENTE o Caminho/Arquivo XML "_s + *file, logOf(row));
    return row;
}

void AssinarXML(TG& g, const Venda& selected)
{
    requireDatabase(g, u"Não foi possível Assinar o XML. Não existe conexão com o Banco de Dados."_s);
    if (!station::NumeroCaixa(g) || !station::SolicitaSenhaGerente(g))
        throw Abort();
    const Venda row = storedRow(g, selected);
    refusePreSale(g, row);
    const QString key = row[VEN_A05_ID].trimmed();
    if (row[VEN_XML_GERADO].trimmed().isEmpty() || key.isEmpty())
        plain(g, u"Não existe XML do NFC-e selecionado."_s);
    requireStored(g, row);
    requireNotAtAuthority(g, row, true);
    const QString fileKey = fileKeyOf(g, row);
    if (!g.prompts.confirm(u"A NFc-e: %1 será Assinada. Confirma ?"_s.arg(row[VEN_NUMERO]), u"Confirmação"_s))
        throw Abort();
    const QString signedXml = signedAgain(g, row, fileKey);
    if (!signedXml.trimmed().isEmpty()) {
        try {
            g.DM.write([&](Transaction& t) { t.update(row.sameKey(), {VEN_XML_RECEBIDO.to(signedXml.toUtf8())}); });
        } catch (const platform::Error& error) {
            plain(g, u"O XML assinado não foi gravado: "_s + error.message());
        }
    }
    g.prompts.ExibeMensagemSimples(
        u"Assinatura Realizada com Sucesso. Realize a Consulta da NFC-e para Atualizar o Protocolo."_s);
}

int codigoNumerico(const Venda& row)
{
    if (const auto stored = platform::parseInteger(row[VEN_NR_MD5_TXT].trimmed()))
        return int(*stored);
    return row[VEN_DT_EMISSAO].format(u"ddmmyyyy").toInt();
}

void GerarChaveAcesso(TG& g, const Venda& selected)
{
    requireDatabase(g, u"Não foi possível Gerar Chave para NFc-e. Não existe conexão com o Banco de Dados."_s);
    if (!station::NumeroCaixa(g) || !station::SolicitaSenhaGerente(g))
        throw Abort();
    const Venda row = storedRow(g, selected);
    refusePreSale(g, row);
    if (holdsProtocol(row))
        plain(g, u"Já existe Protocolo de Autorização para o Registro selecionado."_s);
    if (holdsCancellation(row))
        plain(g, u"Já existe Protocolo de Cancelamento para o Registro selecionado."_s);
    if (holdsVoiding(row))
        plain(g, u"Já existe Protocolo de Inutilização para o Registro selecionado."_s);
    requireStored(g, row);
    requireNotAtAuthority(g, row, false);
    const QString key = nfe::GerarChaveAcesso({.cUF = int(row[VEN_B02_CUF]),
                                               .dEmi = row[VEN_DT_EMISSAO],
                                               .CNPJCPF = platform::SomenteNumeros(row[VEN_C02_CNPJ]),
                                               .serie = int(platform::parseInteger(row[VEN_SERIE]).value_or(0)),
                                               .nNF = int(platform::parseInteger(row[VEN_NUMERO]).value_or(0)),
                                               .tpEmis = int(row[VEN_TPEMIS] == 0 ? 1 : row[VEN_TPEMIS]),
                                               .cNF = codigoNumerico(row),
                                               .mod = 65});
    if (key.isEmpty())
        plain(g, u"Erro ao Gerar a Chave de Acesso para o Registro selecionado."_s);
    if (!g.prompts.confirm(
            u"Confirma a Geração da Chave de Acesso para NFC-e número: %1-%2"_s.arg(row[VEN_NUMERO], row[VEN_SERIE]),
            u"Confirmação"_s))
        throw Abort();
    Changes<Venda> changes{VEN_A05_ID.to(key), VEN_EXPORTOU_RETAGUARDA.to(u"N"_s)};
    if (row[VEN_NR_MD5_TXT].trimmed().isEmpty())
        changes.push_back(VEN_NR_MD5_TXT.to(row[VEN_DT_EMISSAO].format(u"ddmmyyyy")));
    try {
        g.DM.write([&](Transaction& t) { t.update(row.sameKey(), changes); });
    } catch (const platform::Error& error) {
        plain(g, u"Falha durante a tentativa de Geração da Chave de Acesso.\r\n"_s + error.message());
    }
    station::GravaLog(g, u"022 - AVISO: Chave de Acesso Gerada Manualmente para essa NFC-e: "_s + row[VEN_NUMERO],
                      logOf(row));
}

void AtualizarNCMCEST(TG& g, const Venda& row)
{
    g.DM.write([&](Transaction& t) {
        for (const ItemVenda& item :
             t.select(ITV_CODIGO_EMPRESA == row[VEN_CODIGO_EMPRESA] && ITV_CODIGO_ESTAB == row[VEN_CODIGO_ESTAB] &&
                      ITV_NUMERO_CUPOM == row[VEN_NUMERO] && ITV_SERIE_CUPOM == row[VEN_SERIE] &&
                      ITV_DT_HR_CUPOM == row[VEN_DT_EMISSAO])) {
            const std::optional<Produto> product =
                t.find(ITR_CODIGO_EMPRESA == row[VEN_CODIGO_EMPRESA] && ITR_CODIGO_ESTAB == row[VEN_CODIGO_ESTAB] &&
                       ITR_CODIGO == item[ITV_CODIGO]);
            if (product)
                t.update(item.sameKey(),
                         {ITV_I05_NCM.to((*product)[ITR_I05_NCM]), ITV_I05W_CEST.to((*product)[ITR_I05W_CEST])});
        }
    });
}

void ImprimirNFCe(TG& g, const Venda& selected)
{
    const Venda row = storedRow(g, selected);
    refusePreSale(g, row);
    g.fiscalMode().configureStored(g, row[VEN_TPEMIS]);
    QString file = CaminhoXMLNFCe(g, row);
    if (file.isEmpty() || !QFileInfo::exists(platform::mapPath(file)))
        file = SelecionarXMLNFCe(g, row);
    if (file.isEmpty()) {
        QString folder = nfeFolder(g);
        const std::optional<QString> picked = g.prompts.pickFile(
            u"Selecione o CF-e"_s, QFileInfo(QDir::cleanPath(folder)).path(), u"Arquivo XML (*.xml)"_s);
        if (!picked || picked->trimmed().isEmpty())
            return;
        file = *picked;
    }
    try {
        g.DANFeESCPOS.ViaDoConsumidor = true;
        g.fiscalMode().reprint(g, platform::mapPath(file), station::Reprint::Full);
        if (g.config.UsarFortes) {
            g.NFe.NotasFiscais.ImprimirPDF();
            return;
        }
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagem(u"Erro ao Imprimir o CF-e"_s, error.message());
        return;
    }
    const nfe::TNFe& note = g.NFe.NotasFiscais.Items(0).NFe;
    if (!note.det.empty())
        ReimprimirIngressos(g, row, {note.det[0].prod.xProd, Currency::fromDouble(note.det[0].prod.vUnCom)});
}

std::vector<FerramentaXML> ferramentasXML()
{
    const QString extract = u"Extrair XML"_s, repoint = u"Atualizar Caminho do XML"_s,
                  admin = u"Funções Administrativas"_s, selectNFCe = u"A NFC-e deve ser selecionada"_s;
    using Rows = const std::vector<Venda>&;
    return {
        {extract,
         u"Recebido da SEFAZ"_s,
         false,
         {selectNote, selectNote},
         [](TG& g, const Venda& row, Rows) {
             return ExtrairXML(g, row, XmlGuardado::Recebido), std::optional<Venda>();
         }},
        {extract,
         u"Enviado para SEFAZ"_s,
         false,
         {selectNote, selectNote},
         [](TG& g, const Venda& row, Rows) {
             return ExtrairXML(g, row, XmlGuardado::Enviado), std::optional<Venda>();
         }},
        {repoint,
         u"Recebido SEFAZ"_s,
         false,
         {selectNFCe},
         [](TG& g, const Venda& row, Rows listed) {
             return std::optional(AtualizarCaminhoXML(g, row, listed, XmlGuardado::Recebido));
         },
         Volta::MesmaChave},
        {repoint,
         u"Enviado SEFAZ"_s,
         false,
         {selectNFCe},
         [](TG& g, const Venda& row, Rows listed) {
             return std::optional(AtualizarCaminhoXML(g, row, listed, XmlGuardado::Enviado));
         },
         Volta::MesmaChave},
        {{},
         u"Gerar Novo XML"_s,
         false,
         {selectNFCe},
         [](TG& g, const Venda& row, Rows) { return GerarNovoXML(g, row) ? std::optional(row) : std::nullopt; }},
        {admin,
         u"Assinar XML"_s,
         true,
         {selectNote, selectNote},
         [](TG& g, const Venda& row, Rows) { return AssinarXML(g, row), std::optional(row); }},
        {admin,
         u"Gerar Chave de Acesso"_s,
         true,
         {u"Selecione a NFC-e que será Gerada a Chave."_s, u"Não existe NFC-e selecionada. "_s, true, true},
         [](TG& g, const Venda& row, Rows) { return GerarChaveAcesso(g, row), std::optional(row); }},
    };
}

} // namespace history
