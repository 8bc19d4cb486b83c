/*
 * Keeps the sale's TEF rows in step with the cards that the library holds pending. The library has
 * to be taken over in `prepara` before a card is charged. Each approved card then gets its row in
 * the local sale, and the closing ends by confirming and printing the pending cards together or by
 * undoing them together. After `prepara`, failures are caught where they happen and logged, and
 * become a false result, a message or a payment that simply goes on.
 */
#include "sale/tef/session.h"

#include "data/card_operators.h"
#include "data/tdmxml.h"
#include "receipts/tef_voucher.h"
#include "sale/payment/values.h"
#include "station/log.h"
#include "station/tg.h"

namespace sale {

// `tef` is built on `host`, so `host` has to stay declared before it.
SessaoTEF::SessaoTEF(station::TG& g, ModoTEF modo) : g(g), modo(modo), host(g), tef(host, g.clock)
{
    // Answers success without printing anything; the paper comes from `imprimeVia`, one copy at a
    // time.
    host.imprime = [] { return true; };
    host.imprimeVia = [&g](tef::TPdvTEFDTipoRelatorio, int via, const QStringList& imagem) {
        return receipts::ImprimeViaTEFTela(g, via, imagem);
    };
    host.impressora.subtotal = [] { return Currency(); };
    // Captures `this`, which stays valid because the session can be neither copied nor assigned.
    host.rastro = [this](const QString& linha) { tef.TEFCliSiTef().GravaLog(linha); };
}

SessaoTEF::~SessaoTEF() = default;

void SessaoTEF::prepara()
{
    // One component at a time may hold the library.
    g.PdvTEFD.DesInicializar(tef::gpCliSiTef);
    // Nothing is caught here: a failure to configure or start leaves through the caller.
    station::ConfiguraTEF(g, tef);
    host.impressora.estado = tef::TPdvTEFDImpressoraVirtual::Estado::Venda;
    station::InicializaTEF(g, tef);
}

bool SessaoTEF::gravaTransacao(Currency valor)
{
    const tef::TPdvTEFDResp& resposta = tef.Resp();
    data::VendaAtual& venda = g.DMXML.vendaAtual;
    try {
        // A blank administrator name falls back on the network: a name of spaces with `Rede` "ABC
        // " registers "ABC". This comes before the row, which takes the administrator it returns.
        const auto administradora = data::Registra_AdmCartao(
            g.DMXML, g.DM,
            resposta.NomeAdministradora.trimmed().isEmpty() ? resposta.Rede.trimmed() : resposta.NomeAdministradora,
            resposta.Rede, resposta.Credito, resposta.NFCeSAT.Bandeira, resposta.NFCeSAT.CNPJCredenciadora);
        const data::TransacaoTEF linha = linhaTEF(venda.header(), resposta, valor, administradora, g.clock.now());
        // On disk before the card is confirmed; the database takes the row with the sale's next save that reaches it,
        // the answer's at the latest, as it takes the closing's other saves.
        venda.editLocally([&](data::RegistroVenda& sale) { sale.tef.push_back(linha); });
        // Set after the row is stored, so a card whose row failed does not change the sale's
        // instalments.
        parcelas = QString::number(resposta.QtdParcelas);
        return true;
    } catch (const platform::Error& error) {
        const QString numero = venda.header()[VEN_NUMERO];
        station::GravaLog(g, u"004 - ERRO TEF:  Erro ao Incluir Registros na tabela PDV_TEF. Cupom "_s + numero + u' ' +
                                 error.message());
        // Undoes the other pending cards too, not just the one whose row failed.
        desfazCartoes(u"Erro ao Incluir Registros na tabela PDV_TEF. Cupom "_s + numero + u" ."_s + error.message());
        return false;
    }
}

void SessaoTEF::registraAdministradora()
{
    const tef::TPdvTEFDResp& resposta = tef.Resp();
    try {
        // The screen's row registered it with the brand and the CNPJ already; this finds it by name.
        data::Registra_AdmCartao(g.DMXML, g.DM, resposta.NomeAdministradora, resposta.Rede, true,
                                 resposta.NFCeSAT.Bandeira, resposta.NFCeSAT.CNPJCredenciadora);
    } catch (const platform::Error& error) {
        const data::Venda& venda = g.DMXML.vendaAtual.header();
        station::GravaLog(g, u"011 - ERRO no Cupom Fiscal: Erro ao Gravar O NOME DA REDE/ADMINISTRADORA NAS TABELAS "
                             u"CORRESPONDENTES o Cupom Fiscal/Caixa/Impressora Fiscal: "_s +
                                 venda[VEN_NUMERO] + u'/' + venda[VEN_SERIE] + u'/' +
                                 venda[VEN_NR_SERIE_IMPRESSORA_FISCAL] + u" ."_s + error.message());
    }
}

void SessaoTEF::desfazCartoes(const QString& motivo)
{
    // Read before the cancellation, which may change the list; the message below depends on it.
    const bool havia = !tef.RespostasPendentes().empty();
    try {
        tef.CancelarTransacoesPendentes();
    } catch (const tef::EPdvTEFErro& error) {
        // The failure does not stop the undoing: the flag is still cleared and the rows are still
        // marked.
        station::GravaLog(g, u"004 - ERRO TEF: "_s + error.message());
    }
    TEFConfirmado = false;
    data::VendaAtual& venda = g.DMXML.vendaAtual;
    QString falha;
    try {
        if (venda.exists())
            venda.edit([](data::RegistroVenda& sale) { Cancelar_TEF(sale); });
    } catch (const platform::Error& error) {
        // The library has undone them all the same; the next closing marks the rows before it charges again.
        station::GravaLog(g, u"004 - ERRO TEF: "_s + error.message());
        falha = error.message();
    }
    // Without `motivo` the undoing is silent, but a failure to mark the rows is still shown after
    // it.
    if (!motivo.isEmpty())
        g.prompts.ExibeMensagem(motivo, havia ? u"As transações TEF da venda foram desfeitas."_s : QString());
    if (!falha.isEmpty())
        g.prompts.ExibeMensagem(falha);
}

bool SessaoTEF::confirmaEImprime()
{
    bool confirmou = true;
    try {
        tef.ConfirmarTransacoesPendentes(false);
    } catch (const tef::EPdvTEFErro& error) {
        station::GravaLog(g, u"004 - ERRO TEF: "_s + error.message());
        g.prompts.ExibeMensagem(error.message());
        confirmou = false;
    }
    // Both components get the number of copies even when the confirmation failed, so this stays
    // before the return.
    tef.setNumVias(g.config.TefNumeroVias);
    g.PdvTEFD.setNumVias(g.config.TefNumeroVias);
    if (!confirmou)
        return false;
    try {
        tef.ImprimirTransacoesPendentes();
    } catch (const tef::EPdvTEFErro& error) {
        station::GravaLog(g, u"004 - ERRO TEF: "_s + error.message());
        g.prompts.setInputLocked(false);
    }
    // True even when printing failed: the cards are confirmed by then, and missing paper does not
    // take the payment back.
    return true;
}

} // namespace sale
