#include "sale/payment/closing.h"

#include "data/sale/apportionment.h"
#include "data/sale/document_state.h"
#include "data/tdmxml.h"
#include "issuing/closing.h"
#include "issuing/document_rules.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "receipts/printer_setup.h"
#include "sale/customer/rules.h"
#include "sale/guards.h"
#include "sale/payment/instalments.h"
#include "sale/payment/tender.h"
#include "sale/tef/dialup_session.h"
#include "sale/tef/session.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/tef.h"
#include "station/tg.h"

#include <QScopedValueRollback>

namespace sale {
namespace {

/// Writes the choice into the header's card and ticket columns; an empty choice empties them.
void copySelectedCard(data::Venda& header, const CartaoSelecionado& card)
{
    header.set(VEN_OPERACAO_CARTAO, card.kind)
        .set(VEN_TIPO_CARTAO, platform::orIfBlank(card.cardName, card.otherName))
        .set(VEN_CODIGO_OP_CARTAO, card.operatorCode)
        .set(VEN_CODIGO_ADM_CARTAO, card.administratorCode)
        .set(VEN_WA05_CADMC, card.satCode)
        .set(VEN_NR_AUTORIZACAO_CARTAO, card.cardAuthorization)
        .set(VEN_NR_AUTORIZACAO_TICKET, card.otherAuthorization);
}

using enum PaymentField;

constexpr QStringView tefAnswered = u"Erro ao processar o retorno do TEF";

/// A card of a sale on credit is offered the operators of credit cards, one of a cash sale those of debit cards.
OperatorKind cardKindOf(const data::Venda& header)
{
    return kindOf(header) == SaleKind::Prazo ? OperatorKind::Credit : OperatorKind::Debit;
}

/// Above it, an NFC-e must name its customer.

/// One press of the closing key. A step that gives false has told the operator why, or was given up by the operator.
class Closing {
public:
    explicit Closing(Tender& tender)
        : tender_(tender), g_(tender.g), view_(tender.view), header_(tender.header), mode_(tender.rules().mode)
    {
    }

    bool mayStart();
    ClosingEnd run();

private:
    bool checkNumber();
    bool checkNotRunning();
    bool checkSingleDiscount();
    void scheduleDelivery();

    bool check();
    bool checkPeople();
    bool checkCredit();
    bool checkReceived();
    bool checkInstalments();
    bool reconcileCards();
    bool checkCardRules();

    bool collect();
    bool collectTicket();
    void recordSale();
    void requireNamedCustomer();
    bool collectCard();
    bool collectTef();
    /// The card or cheque through the dial-up managers.
    bool collectDialUp(ModoTEF modo, Currency valor);
    /// Undoes the cards of a closing that ends without a document, unless the document may yet come.
    void settleCardsWithoutDocument(bool announce);
    void confirmCards();
    bool collectCashCheque();
    void recordPayment();

    void issue();
    void complete();
    void reportFailure(const std::exception& error);

    void step(const station::Twin& text) { view_.RegistraLogVenda(text(g_)); }
    void announce(const QString& title, const QString& step);
    bool decline(const QString& message, PaymentFields focus = {});

    Tender& tender_;
    station::TG& g_;
    TenderView& view_;
    data::Venda& header_;
    const station::FiscalMode& mode_;
    CartaoSelecionado card_;
    /// Where a refusal leaves the operator, unless the station prefers a field.
    PaymentFields focus_;
    ClosingEnd end_ = ClosingEnd::Open;
    /// The managers' screen confirmed its transactions.
    bool dialUpConfirmed_ = false;
    /// The step that a failure from here on happened after, for its log line.
    QString context_;
    /// The payment's saves after a card's session, until the document's.
    std::optional<data::VendaAtual::HeldEdits> held_;
};

bool Closing::mayStart()
{
    const bool isIssued = tender_.isIssued();
    if (!isIssued && !(checkNumber() && VerificaDataVenda(g_)))
        return false;
    requireEnterReleased(g_, u"Tecle F12 para Finalizar o Cupom Fiscal."_s);
    if (!checkNotRunning() || (!isIssued && !mode_.isReady(g_)))
        return false;
    step(wording::closingStarts);
    if (tender_.isFrozen())
        return true;
    if (!checkSingleDiscount())
        return false;
    scheduleDelivery();
    return true;
}

ClosingEnd Closing::run()
{
    const QString title = tender_.title;
    try {
        const QScopedValueRollback closing(tender_.isClosing, true);
        if (mode_.rules().endsOneScreenMode)
            g_.ModoTelaUnica = false;
        if (const QString step = wording::checkingPaper(g_); !step.isEmpty())
            view_.RegistraLogVenda(step);
        station::TravarTecladoGeral(g_);
        view_.showTender();
        if (tender_.isFrozen() || (check() && collect())) {
            issue();
            complete();
        } else {
            settleCardsWithoutDocument(false);
        }
    } catch (const std::exception& error) {
        reportFailure(error);
    }
    station::DestravarTecladoGeral(g_);
    if (tender_.isOver)
        return ClosingEnd::Closed;
    tender_.title = title;
    view_.showTender();
    view_.focusFirstOf(focus_);
    view_.PosicionaFoco();
    return end_;
}

bool Closing::checkNumber()
{
    // Only the authority says that a number is taken.
    if (!g_.venda.NumeroDuplicadoSEFAZ)
        return true;
    decline(u"A Operação deve ser cancelada. Já existe outra NFC-e autorizada com esse número %1 na SEFAZ. Verifique a "
            "última NFC-e registrada na SEFAZ e ajuste a numeração no ZOZ. Menu=>Utilitário=>Alterar o Número da "
            "NFC-e"_s.arg(header_[VEN_NUMERO]));
    station::GravaLog(g_, u"001 - ERRO:  Já existe outra NFC-e autorizada com esse número na SEFAZ. "_s);
    return false;
}

bool Closing::checkNotRunning()
{
    if (!tender_.isClosing)
        return true;
    step(wording::repeatedKeyStep);
    g_.prompts.ExibeMensagem(u"Aguarde o processamento...."_s, wording::repeatedKey(g_));
    if (const QString line = wording::repeatedKeyLog(g_); !line.isEmpty())
        station::GravaLog(g_, line);
    return false;
}

bool Closing::checkSingleDiscount()
{
    if (!mode_.rules().refusesTwoDiscounts || !hasDiscount(header_) || !data::Verifica_Desconto_Itens(tender_.stored()))
        return true;
    header_.set(VEN_VLR_DESCONTO, {}).set(VEN_PERC_DESCONTO, {});
    tender_.CalculaValoresVenda();
    view_.focusFirstOf({Dinheiro});
    return decline(u"Não será permitido desconto para essa venda. Já foi informado desconto no produto."_s);
}

void Closing::scheduleDelivery()
{
    const auto awaitsDelivery = [](const data::ItemVenda& item) { return item[ITV_ENTREGUE].toUpper() == u"N"; };
    if (g_.config.Estabelecimento.ControleEntregas && header_[VEN_DT_EMISSAO] > header_[VEN_DT_PREVISTA_ENTREGA] &&
        std::ranges::any_of(tender_.stored().liveItems(), awaitsDelivery))
        view_.askDelivery();
}

bool Closing::check()
{
    return checkPeople() && checkCredit() && checkReceived() && checkInstalments() && reconcileCards();
}

bool Closing::checkPeople()
{
    if (data::isCourtesy(header_))
        return true;
    if (g_.config.InformaVendedor) {
        step(wording::checkingSalesperson);
        focus_ = {Vendedor};
        tender_.checkSalesperson();
        focus_.clear();
    }
    step(wording::checkingCustomer);
    return tender_.VerificaCpfCnpjCliente();
}

bool Closing::checkCredit()
{
    const SaleKind kind = kindOf(header_);
    if (!data::isCourtesy(header_))
        step(wording::checkingLimit);
    if (kind != SaleKind::Vista && !data::isCourtesy(header_)) {
        const auto customer = LocalizaCliente(g_, header_[VEN_CODIGO_CLIENTE]);
        if (!customer || !VerificaLimiteCredito(g_, *customer) || !VerificaClienteBloqueado(g_, *customer))
            return false;
    }
    const auto isTyped = [&](const InstalmentKind& deferred) { return !header_[columnOf(deferred.field)].isZero(); };
    if (kind == SaleKind::Prazo && !hasCard(header_) && std::ranges::none_of(instalmentKinds, isTyped)) {
        return decline(u"Para vender no CREDIÁRIO é necessário informar valores em pelo menos um dos campos: "
                       "Cheque Pré, Cartão TEF, Cartão POS, Boleto ou Promissória !"_s,
                       {ChPre});
    }
    return true;
}

bool Closing::checkReceived()
{
    step(wording::checkingCustomerData);
    tender_.ValidaCliente();
    if (!g_.venda.VendaCortesiaZerada && balanceOf(header_).received.isZero())
        return decline(wording::nothingReceived(g_));
    view_.RegistraLogVenda(u"Verifica os valores digitados"_s);
    if (!tender_.CalculaValoresVenda())
        return false;
    return balanceOf(header_).due.isZero() || decline(wording::tooLittleReceived(g_), {Dinheiro});
}

bool Closing::checkInstalments()
{
    return std::ranges::all_of(instalmentKinds, [&](const InstalmentKind& kind) {
        return VerificaValorParcelas(tender_.stored(), kind) || decline(kind.differs(g_), {kind.field});
    });
}

bool Closing::reconcileCards()
{
    if (!g_.config.PermiteMultiplosCartoes || VerificaValorMultiplosCartoes(tender_.stored()))
        return true;
    if (!g_.prompts.confirm(wording::dropCardsQuestion(g_), u"Confirmação"_s)) {
        focus_ = {CartaoPOS, CartaoPrazoPOS};
        return false;
    }
    const bool isOnline = g_.DM.VerificaConexaoBanco();
    if (isOnline)
        g_.DMXML.vendaAtual.archiveCards();
    tender_.save([](data::RegistroVenda& sale) { sale.cards.clear(); });
    station::GravaLog(g_,
                      u"%1 de: C:\\Kelm\\Pdv\\Bd\\MultiplosCartoes.cds .Para o Cupom Fiscal/Caixa/Data %2/%3/%4"_s.arg(
                          isOnline ? u"020 - Excluiu Tabela"_s : u"021 - Excluiu Registros da Tabela"_s,
                          header_[VEN_NUMERO], g_.sessao.Caixa, header_[VEN_DT_EMISSAO].dateText()));
    return true;
}

bool Closing::checkCardRules()
{
    if (hasCard(header_) && !header_[VEN_VLR_TROCO].isZero())
        return decline(wording::noChangeWithCard.toString(), {Cartao, CartaoPOS, CartaoPrazo, Dinheiro});
    if (tender_.rules().tef.isPresent && !g_.config.ChequeECartao && !header_[VEN_VLR_CARTAO].isZero() &&
        hasCheque(header_))
        return decline(u"Não é permitido múltiplas Formas de Pagamento TEF ( Cartão TEF + Cheque )"_s,
                       {Cartao, ChVista, ChPre});
    return true;
}

bool Closing::collect()
{
    if (!collectTicket() || !checkCardRules())
        return false;
    recordSale();
    requireNamedCustomer();
    // A card that a manager charged for an earlier attempt is settled through it, not forgotten.
    if (!station::TEFPelaBiblioteca(g_.config))
        liquidaCartoesArquivos(g_);
    view_.RegistraLogVenda(u"Cancelando TEF."_s);
    tender_.save(Cancelar_TEF);
    if (!collectCard() || !collectCashCheque())
        return false;
    // A card's session saved its own steps; the payment waits for the document's commit, before the send.
    held_.emplace(g_.DMXML.vendaAtual);
    recordPayment();
    return true;
}

bool Closing::collectTicket()
{
    if (header_[VEN_VLR_TICKET].isZero())
        return true;
    view_.RegistraLogVenda(u"Verifica Valor Ticket"_s);
    const CardOperators operators = listOperators(g_, OperatorKind::Ticket);
    const auto ticket = operators.empty() ? std::nullopt : view_.askOperator(OperatorKind::Ticket, operators);
    card_ = ticket.value_or(card_);
    return ticket.has_value();
}

void Closing::recordSale()
{
    step(wording::validatingCustomer);
    tender_.ValidaCliente();
    step(wording::savingSale);
    tender_.save();
    g_.DMXML.vendaAtual.keepSnapshot();
    if (!tender_.stored().instalments.empty())
        step(wording::savingInstalments);
    if (!tender_.stored().cards.empty())
        step(wording::savingCards);
}

void Closing::requireNamedCustomer()
{
    step(wording::documentStarts);
    const std::optional<Currency> largest = mode_.rules().largestAnonymousSale;
    if (largest && header_[VEN_VLR_TOTAL] > *largest && !issuing::hasCustomerDocument(header_))
        station::refuse(g_.prompts,
                        u"Para Vendas com Valor Maior que: R$ %1 .Os Dados do Cliente devem ser informados."_s.arg(
                            platform::formatDecimal(*largest)));
}

bool Closing::collectCard()
{
    if (!header_[VEN_VLR_CARTAO].isZero()) {
        view_.RegistraLogVenda(u"Verifica Valor Cartão TEF"_s);
        if (station::TEFPelaBiblioteca(g_.config))
            return collectTef();
        if (tender_.rules().tef.isPresent)
            return collectDialUp(ModoTEF::Cartao, header_[VEN_VLR_CARTAO]);
        return !issuing::liveTransactions(tender_.stored()).empty() ||
               decline(u"Não há transação aprovada para o valor do Cartão TEF."_s, {Cartao, CartaoPrazo});
    }
    if (header_[VEN_VLR_CARTAO_POS].isZero())
        return true;

    const bool takesSeveral = g_.config.PermiteMultiplosCartoes;
    view_.RegistraLogVenda(takesSeveral ? wording::checkingCards(g_) : u"Verifica Valor Cartão POS"_s);
    const OperatorKind kind = cardKindOf(header_);
    const CardOperators operators = listOperators(g_, kind);
    if (operators.empty())
        return false;
    auto chosen = takesSeveral ? view_.askCards(operators) : view_.askOperator(kind, operators);
    if (!chosen)
        return false;
    chosen->otherName = card_.otherName;
    chosen->otherAuthorization = card_.otherAuthorization;
    card_ = *chosen;
    return !takesSeveral || VerificaValorMultiplosCartoes(tender_.stored()) ||
           decline(wording::cardsDiffer(g_), {CartaoPOS, CartaoPrazoPOS});
}

bool Closing::collectTef()
{
    // The card's record, row, voucher and confirmation each find what came before them on disk. The database takes
    // it with the answer, as it takes the commit before the send.
    g_.DMXML.vendaAtual.saveHeldLocally();
    view_.RegistraLogVenda(u"Iniciou TEF DLL"_s);
    if (g_.config.ObrigatorioAutorizacaoTEF) {
        // The operator names the card's operator and its authorisation before the card is charged.
        view_.RegistraLogVenda(u"Verifica Valor Cartão TEF"_s);
        const OperatorKind kind = cardKindOf(header_);
        const CardOperators operators = listOperators(g_, kind);
        std::optional<CartaoSelecionado> chosen;
        if (!operators.empty())
            chosen = view_.askOperator(kind, operators);
        if (!chosen)
            return decline(u"O Tipo de Cartão não foi informado. Selecione outra Forma de Pagamento."_s,
                           {Cartao, CartaoPrazo});
        chosen->otherName = card_.otherName;
        chosen->otherAuthorization = card_.otherAuthorization;
        card_ = *chosen;
    }
    tender_.tef = std::make_unique<SessaoTEF>(g_, ModoTEF::Cartao);
    announce(u"TEF Acionado..."_s, u"TEF Acionado..."_s);
    station::DestravarTecladoGeral(g_);
    view_.runCard(*tender_.tef, header_[VEN_VLR_CARTAO]);
    context_ = tefAnswered.toString();
    station::TravarTecladoGeral(g_);
    // The screen may have put the rest in cash.
    const data::Venda& stored = tender_.stored().header;
    header_.set(VEN_VLR_DINHEIRO, stored[VEN_VLR_DINHEIRO]).set(VEN_VLR_CARTAO, stored[VEN_VLR_CARTAO]);
    if (!tender_.tef->tef.Inicializado(tef::gpCliSiTef)) {
        tender_.tef.reset();
        return decline(u"TEFD não inicializado."_s, {Cartao, CartaoPrazo});
    }
    if (tender_.tef->TEFConfirmado && !g_.config.ObrigatorioAutorizacaoTEF) {
        view_.RegistraLogVenda(u"Incluindo ADM. Cartão"_s);
        tender_.tef->registraAdministradora();
    }
    view_.RegistraLogVenda(u"Excluindo arquivos temporários do TEF"_s);
    if (tender_.tef->TEFConfirmado)
        return true;
    // Leaving the card screen without its confirmation leaves no card pending.
    tender_.tef->desfazCartoes();
    tender_.tef.reset();
    tender_.title = u"Forma de Pagamento"_s;
    end_ = ClosingEnd::CardsGivenUp;
    return false;
}

bool Closing::collectDialUp(ModoTEF modo, Currency valor)
{
    if (!tef::dialup::algumGerenciadorInstalado()) {
        tender_.title = u"Forma de Pagamento"_s;
        return false;
    }
    g_.DMXML.vendaAtual.saveHeld();
    view_.RegistraLogVenda(u"Iniciou TEF"_s);
    SessaoArquivosTEF sessao(g_, modo);
    sessao.passo = [this](const QString& texto) { view_.RegistraLogVenda(texto); };
    sessao.apagaCopiaAnterior();
    if (modo == ModoTEF::Cheque) {
        sessao.documentoCliente = header_[VEN_CNPJ_CIC].trimmed();
        sessao.tipoPessoa = TipoPessoaTEF(sessao.documentoCliente);
    }
    station::DestravarTecladoGeral(g_);
    announce(u"TEF Acionado..."_s, u"TEF Acionado..."_s);
    view_.runDialUp(sessao, valor);
    context_ = tefAnswered.toString();
    station::TravarTecladoGeral(g_);
    // The screen may have put the rest in cash.
    const data::Venda& stored = tender_.stored().header;
    header_.set(VEN_VLR_DINHEIRO, stored[VEN_VLR_DINHEIRO]).set(VEN_VLR_CARTAO, stored[VEN_VLR_CARTAO]);
    // The registered administrator names the sale's card, for the document.
    if (sessao.administradora) {
        card_.administratorCode = (*sessao.administradora)[ADC_CODIGO];
        card_.satCode = (*sessao.administradora)[ADC_CODIGO_SAT];
    }
    view_.RegistraLogVenda(u"Excluindo arquivos temporários do TEF"_s);
    sessao.excluiArquivosTemporarios();
    dialUpConfirmed_ = sessao.TEFConfirmado;
    if (dialUpConfirmed_)
        return true;
    tender_.title = u"Forma de Pagamento"_s;
    end_ = ClosingEnd::CardsGivenUp;
    return false;
}

void Closing::settleCardsWithoutDocument(bool announce)
{
    // What the closing recorded is on disk before a card is undone, as it was when the card's session ended.
    try {
        g_.DMXML.vendaAtual.saveHeld();
    } catch (const platform::Error& error) {
        station::GravaLog(g_, u"011 - ERRO no Cupom Fiscal:  "_s + error.message());
    }
    if (!station::TEFPelaBiblioteca(g_.config) && !tender_.isIssued() &&
        data::cardFate(data::documentState(tender_.stored().header)) != data::CardFate::Keep) {
        // A manager's card was confirmed at its approval: without its document it is cancelled.
        try {
            liquidaCartoesArquivos(g_);
        } catch (const Abort&) {
        }
        tender_.reload();
        if (dialUpConfirmed_) {
            header_.set(VEN_TEF, u"N"_s);
            tender_.save();
        }
    }
    if (!tender_.tef || tender_.isIssued())
        return;
    const auto fate = data::cardFate(data::documentState(tender_.stored().header));
    if (fate == data::CardFate::Keep)
        return;
    if (announce && mode_.rules().announcesUndoneCards) {
        const QString warning = u"Atenção !!! Ocorreu um Erro ao Enviar a NFC-e. A Transação TEF será CANCELADA. "
                                u"Realize os ajustes necessários na NFC-e e Informe os Dados do Cartão Novamente..."_s;
        station::GravaLog(g_, u"011 - ERRO no Cupom Fiscal:  "_s + warning);
        tender_.tef->desfazCartoes(warning);
    } else {
        tender_.tef->desfazCartoes();
    }
    tender_.tef.reset();
    try {
        tender_.reload();
        header_.set(VEN_TEF, u"N"_s);
        tender_.save();
    } catch (const platform::Error& error) {
        // The cards are undone; the header says so once it can be written, before the next card.
        station::GravaLog(g_, u"004 - ERRO TEF: "_s + error.message());
    }
}

void Closing::confirmCards()
{
    if (tender_.tef) {
        // The NFC-e's vouchers print in the quick form from here on, whatever the station set.
        if (mode_.rules().printsCardVouchersQuickly)
            g_.config.ImpressaoRapidaTEF = true;
        announce(wording::printingVouchersTitle(g_), wording::printingVouchers(g_));
        tender_.tef->confirmaEImprime();
        tender_.tef.reset();
        return;
    }
    // A closing resumed after the card screen was gone: its cards wait in their backups. The managers' cards were
    // confirmed at their approval; our records of this sale's go now that it holds them, and only those.
    station::AcertaCartoesDaVenda(g_);
}

bool Closing::collectCashCheque()
{
    if (!header_[VEN_VLR_CARTAO].isZero() || !hasCheque(header_))
        return true;
    if (g_.config.TefParaCheque && !station::TEFPelaBiblioteca(g_.config) &&
        (tef::dialup::gerenciadorInstalado(tef::dialup::TefDisc) ||
         tef::dialup::gerenciadorInstalado(tef::dialup::TefDial)))
        return collectDialUp(ModoTEF::Cheque, header_[VEN_VLR_CH_VISTA] + header_[VEN_VLR_CH_PRE]);
    return header_[VEN_VLR_CH_VISTA].isZero() || !g_.config.InformaDadosChVista || view_.askCashCheque() ||
           decline(u"Os Dados do Cheque a Vista devem ser informados."_s);
}

/// All of it before the document, so that a sale found issued after a crash lacks nothing.
void Closing::recordPayment()
{
    copySelectedCard(header_, card_);
    const bool tefConfirmado = (tender_.tef && tender_.tef->TEFConfirmado) || dialUpConfirmed_;
    header_.set(VEN_TEF, tefConfirmado ? u"S"_s : u"N"_s);
    if (tefConfirmado && tender_.tef && !tender_.tef->parcelas.trimmed().isEmpty())
        header_.set(VEN_NR_PARCELAS, tender_.tef->parcelas.toInt());
    else
        header_.set(VEN_NR_PARCELAS, card_.instalments);
    tender_.save([&](data::RegistroVenda& sale) {
        // What an earlier attempt collected for a means of payment that has since been taken out.
        if (header_[VEN_VLR_CH_VISTA].isZero())
            replaceInstalments(sale, chequeVista, {});
        if (header_[VEN_VLR_CARTAO_POS].isZero())
            sale.cards.clear();
        if (mode_.rules().apportionsBeforeIssuing)
            data::RateiaDescontoAcrescimo(sale);
        // In the same commit, rather than in one of the document's own just after.
        issuing::readyHeader(sale);
    });
    step(wording::paying);
}

void Closing::issue()
{
    if (tender_.isIssued())
        return;
    if (station::TEFPelaBiblioteca(g_.config))
        announce(wording::issuingWithCardLibraryTitle(g_), wording::issuingWithCardLibrary(g_));
    else
        announce(wording::issuingTitle(g_), u"Finaliza o Cupom"_s);
    station::TravarTecladoGeral(g_);
    // A resumed closing has collected nothing. The header names the ticket, unless it names a card.
    const bool namesCard = !header_[VEN_CODIGO_ADM_CARTAO].isEmpty();
    g_.fiscalMode().issue(g_, {.tipoVale = namesCard ? card_.otherName : header_[VEN_TIPO_CARTAO],
                               .comandasAgrupadas = g_.venda.ComandasAgrupadas});
    // Issued or not, the sale may now have another number.
    tender_.reload();
    if (!tender_.isIssued())
        station::refuse(g_.prompts, wording::notIssued(g_));
}

void Closing::complete()
{
    step(wording::savingSale);
    mode_.noteIssued(g_, header_[VEN_NUMERO]);
    confirmCards();

    view_.RegistraLogVenda(u"Aciona a Gaveta"_s);
    receipts::AbreGaveta(g_, true);

    announce(u"Aguarde... Atualizando a Retaguarda."_s, u"Atualiza Retaguarda...."_s);
    tender_.isOver = true;
    g_.venda.Troco = header_[VEN_VLR_TROCO];
    // The screen is free for the next sale while the database takes this one; this window may be gone by then.
    g_.DMXML.releaseAside([&g = g_](data::Delivery delivery) {
        if (delivery != data::Delivery::Stored && g.config.MostrarMensagens)
            station::GravaLog(g, u"Erro na Função Atualiza Retaguarda...."_s);
    });
}

void Closing::reportFailure(const std::exception& error)
{
    const QString reason = messageOf(error);
    view_.RegistraLogVenda(u"Erro ao Finalizar Cupom. "_s + context_ + u' ' + reason);
    station::GravaLog(g_, context_.isEmpty() ? wording::failureLog(g_).arg(header_[VEN_NUMERO], g_.sessao.Caixa, reason)
                                             : wording::failureInStepLog(g_).arg(
                                                   context_, header_[VEN_NUMERO], g_.sessao.Caixa,
                                                   header_[VEN_DT_EMISSAO].dateText(), header_[VEN_TEF], reason));

    const bool isIssued = tender_.isIssued();
    // Once issued the cards stay: the next F12 confirms them.
    settleCardsWithoutDocument(true);
    if (!isIssued && dynamic_cast<const Abort*>(&error))
        return;
    g_.prompts.ExibeMensagem(
        u"Erro ao Processar Fechamento do Cupom Fiscal.  Clique em \"Ver Detalhes\" e anote a mensagem do Suporte!"_s,
        reason);
    // An issued document stands: nothing cancels it here, and the next F12 completes the sale, so the operator is
    // told that rather than that the coupon will be cancelled.
    if (isIssued)
        g_.prompts.ExibeMensagem(u"O Cupom Fiscal foi emitido. Tecle F12 para concluir a venda."_s);
}

void Closing::announce(const QString& title, const QString& step)
{
    tender_.title = title;
    view_.showTender();
    view_.RegistraLogVenda(step);
}

bool Closing::decline(const QString& message, PaymentFields focus)
{
    focus_ = std::move(focus);
    g_.prompts.ExibeMensagem(message);
    return false;
}

} // namespace

ClosingEnd closeSale(Tender& tender)
{
    if (tender.isOver)
        return ClosingEnd::Closed;
    Closing closing(tender);
    return closing.mayStart() ? closing.run() : ClosingEnd::Open;
}

void cancelFromPayment(Tender& tender)
{
    station::TG& g = tender.g;
    requireEnterReleased(g, u"Tecle F9 para Cancelar o Cupom Fiscal!"_s);
    if (tender.isClosing)
        return;
    if (tender.isIssued())
        station::refuse(g.prompts, u"O Cupom Fiscal foi emitido e não pode ser cancelado nesta tela. "
                                   "Tecle F12 para concluir a venda."_s);
    if (g.config.SenhaCancelamentoVenda && !station::SolicitaSenhaGerente(g))
        return;
    if (tender.accepts(Vendedor))
        tender.checkSalesperson();
    if (!g.prompts.confirm(wording::cancelQuestion(g).arg(tender.header[VEN_NUMERO]), u"Confirmação"_s))
        return;

    tender.view.RegistraLogVenda(wording::cancelling(g));
    tender.isOver = g.fiscalMode().cancel(g);
    if (tender.isOver)
        return;
    tender.reload();
    g.prompts.ExibeMensagem(u"Erro ao tentar cancelar o Cupom Fiscal."_s);
}

} // namespace sale
