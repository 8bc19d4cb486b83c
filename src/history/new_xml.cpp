#include "history/new_xml.h"

#include "data/admission.h"
#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "data/sale/registro_venda.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "history/cancellation.h"
#include "history/xml_tools.h"
#include "issuing/identity.h"
#include "issuing/nfce/issue.h"
#include "issuing/nfce/setup.h"
#include "platform/text.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

namespace history {

using namespace data;
using station::TG;

namespace {

void plain(TG& g, const QString& text)
{
    g.prompts.ExibeMensagemSimples(text);
    throw Abort();
}

/// What the document needs of the establishment and the settings, each with its message.
void requireEmitter(TG& g)
{
    issuing::ConfiguraSAT(g);
    const std::pair<QString, QString> required[] = {
        {g.emitente.CNPJ, u"CNPJ do Estabelecimento deve ser informado no Varesso."_s},
        {g.emitente.IE, u"Inscrição Estadual do Estabelecimento deve ser informada no Varesso."_s},
        {g.emitente.UF, u"Sigla da UF do Estabelecimento deve ser informada no Varesso."_s},
        {g.emitente.CodigoMunicipio, u"Código da Cidade do IBGE do Estabelecimento deve ser informado no Varesso."_s},
        {g.config.EmailCertificado.User,
         u"Os dados do e-mail do Certificado devem ser informados. Verifique as configurações."_s},
        {g.config.EmailContingencia.User,
         u"Os dados do e-mail da NFC-e de Contingência devem ser informados. Verifique as configurações."_s},
        {g.config.Email.User,
         u"Os dados do e-mail do Resumo de Caixa devem ser informados. Verifique as configurações."_s},
    };
    for (const auto& [value, message] : required) {
        if (value.trimmed().isEmpty())
            plain(g, message);
    }
}

/// The back office holds the tickets that an earlier issue of the sale made: a new set would be a second valid one.
bool holdsTickets(TG& g, const Venda& row)
{
    if (!g.config.vendeIngressos())
        return false;
    try {
        const std::optional<std::vector<Ingresso>> tickets = Ingressos_Nao_Utilizados(g.DM, row);
        return !tickets || !tickets->empty();
    } catch (const DatabaseError&) {
        return true;
    }
}

/// After a new document that does not stand: what the authority may hold stands, for a query to settle; otherwise the
/// row comes back whole, as it was before, closed, with its XML, paths, protocol and rejection mark.
[[noreturn]] void giveUp(TG& g, const RegistroVenda& before)
{
    VendaAtual& resumed = g.DMXML.vendaAtual;
    try {
        if (isOutcomeUnknown(documentState(resumed.header())))
            resumed.requireStored();
        if (!resumed.dropResumed())
            g.DM.write([&](Transaction& t) { Incluir_Venda(t, before); });
    } catch (const DatabaseError& error) {
        // The local files keep the sale, which the next start settles.
        station::GravaLog(g, u"001 - ERRO:  "_s + error.message(), {.cupom = before.header[VEN_NUMERO]});
    }
    g.prompts.ExibeMensagem(u"A NFC-e não foi Finalizada Corretamente."_s);
    throw Abort();
}

/// What may not be issued again: a pre-sale, a note cancelled, voided, in doubt or replaced by its copy; and nothing
/// while a sale is in the local files, or in a one-screen start.
void requireRegenerable(TG& g, const Venda& row)
{
    if (tookSeriesOfCancelled(row))
        plain(g, u"Geração de XML não disponível para Documento com Série igual a: P"_s);
    if (holdsCancellation(row))
        plain(g, u"NFC-e selecionada, foi Cancelada. Protocolo de cancelamento: "_s + row[VEN_A06_CHCANC]);
    if (holdsVoiding(row))
        plain(g, u"NFC-e selecionada, foi Inutilizada. Protocolo de inutilização: "_s +
                     row[VEN_NR_PROTOCOLO_INUTILIZACAO]);
    const DocumentState state = documentState(row);
    if (isOutcomeUnknown(state) || state == DocumentState::CancellationAsked)
        plain(g, u"A NFC-e %1-%2 aguarda a resposta da SEFAZ. Realize a Consulta da NFC-e antes."_s.arg(
                     row[VEN_NUMERO], row[VEN_SERIE]));
    // Its off-line copy is the sale's document now; the contingency pass voids or cancels this attempt.
    if (state == DocumentState::Replaced || state == DocumentState::ReplacedAuthorised ||
        state == DocumentState::ReplacedSetAside)
        plain(g, u"A NFC-e %1-%2 foi substituída pela NFC-e %3, emitida em contingência. Gere o XML da NFC-e %3."_s.arg(
                     row[VEN_NUMERO], row[VEN_SERIE], copyNumberOf(row)));
    // A one-screen start has no sale screen whose files the sale could borrow.
    if (g.ModoTelaUnica)
        plain(g, u"A Geração de um Novo XML não está disponível nesta tela. Utilize a Consulta NFC-e do Menu."_s);
    requireStored(g, row);
    if (g.DMXML.vendaAtual.exists() || !g.DMXML.vendaAtual.localHeaders().empty())
        plain(g,
              u"Existe uma venda em andamento neste caixa. Conclua-a na tela de venda antes de gerar um novo XML."_s);
}

/// The emitter's identity and settings, the homologation's warning, and the database.
void prepareIssue(TG& g, const Venda& row)
{
    requireEmitter(g);
    if (g.config.Ambiente == 2) {
        g.prompts.ExibeMensagemSimples(u"Atenção !!! Você está em AMBIENTE DE HOMOLOGAÇÃO.."_s);
        station::GravaLog(
            g,
            u"022 - AVISO:   NFC-e EMITIDO EM HOMOLOGAÇÃO - FUNÇÃO GERAR XML TELA DE CONSULTA NFCe %1/%2"_s.arg(
                row[VEN_NUMERO], row[VEN_SERIE]),
            {.cliente = row[VEN_CODIGO_CLIENTE], .cupom = row[VEN_NUMERO]});
    }
    {
        const station::Waiting waiting(g.prompts, u"Aguarde..."_s);
        g.DMXML.VerificaConexao();
    }
}

/// A note whose items were all cancelled is said so and logged; the document's own checks then refuse it.
void warnOfNoItems(TG& g, const RegistroVenda& sale)
{
    if (std::ranges::any_of(sale.items, [](const ItemVenda& item) { return item[ITV_CANCELADO] != u"S"; }))
        return;
    const QString text = u"NFC-e sem Itens da Venda"_s;
    g.prompts.ExibeMensagemSimples(text);
    const Venda& header = sale.header;
    station::GravaLog(g,
                      u"012 - ERRO no CF-e: Erro ao Gerar Itens da Venda para o CF-e: %1/%2/%3 .%4"_s.arg(
                          header[VEN_NUMERO], header[VEN_SERIE], header[VEN_NR_SERIE_IMPRESSORA_FISCAL], text),
                      {.cupom = header[VEN_NUMERO]});
}

} // namespace

bool GerarNovoXML(TG& g, const Venda& selected)
{
    const std::optional<Venda> found = g.DM.read().find(selected.sameKey());
    if (!found)
        plain(g, u"NFCe: %1 não encontrada para realizar o processamento."_s.arg(selected[VEN_NUMERO]));
    const Venda row = *found;
    requireRegenerable(g, row);
    if (!g.prompts.confirm(
            u"Confirma a Geração de um Novo XML para NFC-e número: %1-%2 ?"_s.arg(row[VEN_NUMERO], row[VEN_SERIE]),
            u"Confirmação"_s))
        throw Abort();
    if (!station::SolicitaSenhaGerente(g))
        throw Abort();
    // The row as it stands comes back, should the new document fail; the items keep their new NCM.
    const Venda header = g.DM.read().find(row.sameKey()).value_or(row);
    AtualizarNCMCEST(g, row);

    prepareIssue(g, row);
    Transaction reading = g.DM.read();
    RegistroVenda before = Seleciona_Venda(reading, header);
    before.header = header;
    warnOfNoItems(g, before);
    RegistroVenda resumed = before;
    changes::reopened(resumed.header);
    g.DMXML.vendaAtual.resume(resumed);
    g.venda.NumeroCupom = row[VEN_NUMERO];

    bool isIssued = false;
    try {
        g.fiscalMode().configureStored(g, row[VEN_TPEMIS]);
        isIssued = issuing::GeraNFCe(g, {.enviar = true, .manterHora = true, .ingressos = !holdsTickets(g, row)});
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagem(error.message());
    } catch (const Abort&) {
    }
    if (!isIssued)
        giveUp(g, before);
    g.DMXML.vendaAtual.requireStored();
    if (g.DMXML.Atualiza_Retaguarda() != Delivery::Stored)
        plain(g, u"Erro na Função Atualiza Retaguarda...."_s);
    g.prompts.ExibeMensagemSimples(u"XML Gerado com Sucesso. Favor realizar a Consulta para Atualizar o XML e "
                                   "Protocolos."_s);
    return true;
}

} // namespace history
