/*
 * Opens a sale in stages, each of which may end the attempt by throwing `Abort`: station checks,
 * connection and local sales, numbering, operator. `AbreVenda` runs them in that order and then
 * either takes over the unfinished sale it found or begins a new one. The stages pass results
 * through the `Checkout` and the shared `TG`, where the sale in progress, the session and the
 * settings live. The checkout is marked open once a sale exists, and the last checks run on that
 * open sale. `startSale` wraps this with the emitter check before and the receipt printer after.
 */
#include "sale/flow/opening.h"

#include "data/sale/document_state.h"
#include "data/schema/upgrade.h"
#include "data/tdmxml.h"
#include "issuing/identity.h"
#include "issuing/nfce/issue.h"
#include "issuing/numbering.h"
#include "issuing/status.h"
#include "platform/documents.h"
#include "platform/text.h"
#include "printing/pos_printer.h"
#include "sale/checkout.h"
#include "sale/customer/rules.h"
#include "sale/flow/sat_device.h"
#include "sale/guards.h"
#include "sale/mode.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

namespace sale {

using platform::IntToStrZero;
using platform::isBlank;
using station::refuse;

namespace {

QString opening(const Checkout& checkout, const QString& step)
{
    return u"Abrindo "_s + documentOf(checkout.g) + u'.' + step;
}

// Records the failure as a step and throws. It shows no prompt itself, so it suits failures whose
// callee is expected to do the talking or that need only a trace; a refusal the operator must read
// goes through `refuse`.
[[noreturn]] void stop(const Checkout& checkout, const QString& step)
{
    checkout.step(u"001 - ERRO:  "_s + step);
    throw Abort();
}

// Checks run from the database path to the mail settings, and the first one that fails ends the
// opening, so the operator meets one missing setting at a time.
void requireNFCeStation(station::TG& g)
{
    if (isBlank(g.DM.paths().central))
        refuse(g.prompts, u"O Caminho do Banco de Dados Centralizado do ZOZ, deve ser informado no Varesso."_s);
    if (!issuing::VerificaDataUltimaVenda(g) || !issuing::ConfiguraSAT(g))
        throw Abort();

    const auto mailOf = [](const QString& subject) {
        return u"Os dados do e-mail %1 devem ser informados. Verifique as configurações."_s.arg(subject);
    };
    // The order of this table is the order in which gaps are reported: with both the IE and the UF
    // blank, the message is about the IE.
    const std::pair<QString, QString> required[] = {
        {g.emitente.CNPJ, u"CNPJ do Estabelecimento deve ser informado no Varesso."_s},
        {g.emitente.IE, u"Inscrição Estadual do Estabelecimento deve ser informada no Varesso."_s},
        {g.emitente.UF, u"Sigla da UF do Estabelecimento deve ser informada no Varesso."_s},
        {g.emitente.CodigoMunicipio, u"Código da Cidade do IBGE do Estabelecimento deve ser informado no Varesso."_s},
        {g.config.EmailCertificado.User, mailOf(u"do Certificado"_s)},
        {g.config.EmailContingencia.User, mailOf(u"da NFC-e de Contingência"_s)},
        {g.config.Email.User, mailOf(u"do Resumo de Caixa"_s)},
    };
    for (const auto& [value, message] : required) {
        if (isBlank(value))
            refuse(g.prompts, message);
    }
}

// A mode that names the station by its device has to get a good status from that device; the other
// modes check their settings instead. Disk space and the cash limit apply to both.
void requireStation(Checkout& checkout)
{
    station::TG& g = checkout.g;
    if (!g.fiscalMode().rules().namesStationByDevice)
        requireNFCeStation(g);
    else if (!ConsultaStatusSAT(checkout))
        throw Abort();

    checkout.step(u"Abrindo Cupom. Verificando Espaço do HD."_s);
    if (!station::VerificaEspacoDisco(g))
        stop(checkout, u" Abrindo Cupom. Ao Verificando Espaço do HD..."_s);
    // The flag is read after `checkCashLimit` has run, and neither happens when the setting is
    // off, so reaching the limit then does not block a sale here.
    if (g.config.BloquearVendaSangriaPendente) {
        checkCashLimit(checkout);
        if (checkout.LimiteSangriaAtingido)
            refuse(g.prompts, u"Favor Realizar Sangria antes de Prosseguir."_s);
    }
}

/// Also sends the finished sales that are still only local, so that the numbering sees them.
void readLocalSales(Checkout& checkout)
{
    station::TG& g = checkout.g;
    data::VendaAtual& sale = g.DMXML.vendaAtual;
    checkout.step(opening(checkout, u" Inicia a verificação de Conexão com BD."_s));
    // Only `Unusable` ends the opening. Any other answer lets the sale go on with what is held
    // locally.
    if (g.DMXML.VerificaConexao(data::Refresh::WhenDue) == data::Connectivity::Unusable)
        throw Abort();
    checkout.step(opening(checkout, u" Conexão com BD realizado com SUCESSO."_s));

    checkout.step(opening(checkout, u" Verifica se a última venda foi finalizada."_s));
    if (!sale.XML_Venda_Ler())
        stop(checkout, opening(checkout, u" Abrindo tabela CDS_VENDA."_s));
    checkout.step(opening(checkout, u" Abrindo tabela CDS_VENDA."_s));
    const std::vector<data::Venda> headers = sale.localHeaders();
    for (const data::Venda& header : headers) {
        // Catches a computer clock that was set back. With today at 10 March, a local sale of this
        // register dated 11 March refuses the opening, while one of 10 March passes at any hour
        // because the time is dropped. Sales of other registers do not count.
        if (header[VEN_SERIE] != g.sessao.Caixa || header[VEN_DT_EMISSAO].dateOnly() <= g.clock.today())
            continue;
        const QString refusal = u"A Venda não poderá ser realizada. "_s;
        const QString reason = u"A Data de Emissão informada, está menor que a Data da última venda realizada no dia "
                               "%1, favor alterar a Data do seu Micro"_s.arg(header[VEN_DT_EMISSAO].dateText());
        checkout.step(u"001 - ERRO:  "_s + opening(checkout, u"  "_s + refusal + reason));
        refuse(g.prompts, refusal, reason + u'.');
    }
    // A release under way holds the only finished sale, which the database has already.
    if (!g.DMXML.isReleasing() &&
        std::ranges::any_of(headers, [](const data::Venda& header) { return data::isFinished(header); }))
        g.DMXML.Atualiza_Retaguarda();
}

// The flag goes up before the call and comes down only after success, so it stays true both when
// the result is empty and when the call itself throws.
void levelNumbering(Checkout& checkout)
{
    checkout.isNumberingRefused = true;
    if (issuing::SincronizaNumeracaoNFCe(checkout.g).isEmpty())
        throw Abort();
    checkout.isNumberingRefused = false;
}

// Settles the customer's document for a new sale. A given one wins; otherwise the operator is
// asked, if the setting says so, and a dismissed prompt counts as blank.
QString openingDocument(const Checkout& checkout, const QString& given)
{
    station::TG& g = checkout.g;
    const QString typed = isBlank(given) && g.config.InformaCpfCnpjAbertura
                              ? g.prompts.input(u"Informe o CNPJ/CPF do Cliente"_s, u"CNPJ/CPF:"_s).value_or(QString())
                              : given;
    // A blank document skips this test, since whether blank is allowed is a separate setting,
    // tested next. Something typed must be valid even where the document is optional.
    if (!isBlank(typed) && !platform::ValidaCPFCNPJ(typed)) {
        checkout.step(u"001 - ERRO:   CNPJ/CPF inválido. Abrindo Cupom.. "_s);
        refuse(g.prompts, u"CNPJ/CPF inválido"_s);
    }
    if (isBlank(typed) && g.config.ExigirCpfCnpjValidoAbertura) {
        checkout.step(u"001 - ERRO:   O CNPJ/CPF do Cliente deve ser informado.. "_s);
        refuse(g.prompts, u"O CNPJ/CPF do Cliente deve ser informado"_s);
    }
    // The reduction comes after validation, which therefore sees the text as it was typed,
    // punctuation included.
    return platform::SomenteNumeros(typed);
}

void warnOfHomologation(station::TG& g, const QString& number)
{
    if (!g.fiscalMode().rules().warnsOfHomologation || !g.config.emHomologacao())
        return;
    g.prompts.ExibeMensagem(u"Atenção !!! Você está em AMBIENTE DE HOMOLOGAÇÃO.."_s);
    station::GravaLog(g, u"022 - AVISO: NFC-e EMITIDO EM HOMOLOGAÇÃO: "_s + number + u'/' + g.sessao.Caixa,
                      {.cupom = number});
}

/// The number to use, given the last one that this register issued.
QString afterLastIssued(station::TG& g, const QString& number)
{
    // Without a last number there is nothing to compare with, so the proposed number stands.
    if (isBlank(g.sessao.CRO))
        return number;
    const qint64 last = platform::toInteger(g.sessao.CRO);
    const qint64 next = platform::toInteger(number);
    // Three cases follow. With 120 as the last number issued, a proposed 119 is refused, 121 is
    // used as it is, and 120 collides, so the operator is asked whether to move on to 121.
    if (next < last) {
        refuse(g.prompts,
               u"Atenção !!! O Número da Última NFC-e Emitida %1 está Maior que o Número da Próxima NFC-e %2. A Venda "
               "não podera ser realizada. Favor verificar, Utilitário=>Alterar o Número da NFC-e."_s.arg(g.sessao.CRO,
                                                                                                         number));
    }
    const QString question =
        u"Ocorreu uma problema na sequência de numeração da NFC-e. O Número será ajustado para: %1 Confirma ?"_s;
    // The order of the test matters: a number already ahead returns before the question is ever
    // shown. An operator who declines also keeps the proposed number.
    if (next > last || !g.prompts.confirm(question.arg(next + 1), u"Confirmação"_s))
        return number;

    // The generator receives the colliding number and the sale takes the one after it: for 120,
    // the generator is set to 120 and 121 is returned.
    g.DM.setGenerator(data::GEN_VEN_CONTADOR, next);
    const QString adjusted = IntToStrZero(next + 1, 6);
    station::GravaLog(g, u"022 - AVISO:  Númeração da NFC-e Inicializada pelo ZOZ NFC-e para: "_s + adjusted,
                      {.cupom = adjusted});
    g.prompts.ExibeMensagem(
        u"Ajuste da Númeração da NFC-e para o Caixa: %1 Máquina: %2 realizada com Sucesso. Proxíma "
        "NFC-e será gerada com o número: %3"_s.arg(g.sessao.Caixa, g.sessao.Identificador, adjusted));
    return adjusted;
}

// The document is asked for before the screen is cleared, so an invalid or missing CPF/CNPJ throws
// before a number is taken or a header is made. The clearing must leave `CpfCnpjAbertura` alone,
// because the header takes it further down.
void beginSale(Checkout& checkout, const QString& cpfCnpj)
{
    station::TG& g = checkout.g;
    g.venda.VendaRecuperada = false;
    g.venda.CpfCnpjAbertura = openingDocument(checkout, cpfCnpj);
    LimpaTelaVenda(checkout);

    QString number = g.DMXML.vendaAtual.nextNumber();
    warnOfHomologation(g, number);
    checkout.step(opening(checkout, {}));
    // Runs in every mode, but a false answer stops the sale only where the register does the
    // numbering. It precedes `afterLastIssued`, which works with the session's data.
    const bool isKnown = station::NumeroCaixa(g);
    if (g.fiscalMode().rules().numbersByRegister) {
        if (!isKnown)
            throw Abort();
        number = afterLastIssued(g, number);
    }
    // Created after the numbering is settled, since `afterLastIssued` may have replaced the
    // number.
    data::Venda header = g.DMXML.newHeader(number);
    if (!g.venda.CpfCnpjAbertura.isEmpty())
        header.set(VEN_CNPJ_CIC, g.venda.CpfCnpjAbertura);
    g.DMXML.vendaAtual.begin(header);
    // Read back from the stored header, so the number on display is the one the sale really holds.
    g.venda.NumeroCupom = g.DMXML.vendaAtual.header()[VEN_NUMERO];
}

// Resumes the stored sale without creating anything: number and customer come from its header. The
// screen is cleared first, because the running values and the item list are rebuilt from the
// stored items afterwards.
void takeOver(Checkout& checkout)
{
    station::TG& g = checkout.g;
    LimpaTelaVenda(checkout);
    const data::Venda header = g.DMXML.vendaAtual.header();
    const QString number = g.venda.NumeroCupom = header[VEN_NUMERO];
    warnOfHomologation(g, number);

    const QString advice = u"O Cupom deverá ser Cancelado ou Finalizado agora."_s;
    const QString unfinished = number + u" não foi encerrado corretamente. "_s;
    checkout.step(u"001 - ERRO:   O "_s + documentOf(g) + u": "_s + unfinished + advice + u" Abrindo Cupom.."_s);
    g.prompts.ExibeMensagem(u"O Cupom número: "_s + unfinished, advice);
    LocalizaCliente(g, header[VEN_CODIGO_CLIENTE]);

    // These running values are not read from the header, so they are gathered again from the live
    // items. A one-cent promotion item of 5.00 with a discount of 4.99 adds 0.01.
    for (const data::ItemVenda& item : g.DMXML.vendaAtual.sale().liveItems()) {
        if (item[ITV_PROMOCAO_UM_CENTAVO] == u"S")
            g.venda.AcumuladoUmCentavo += (item[ITV_VLR_TOTAL] - item[ITV_VLR_DESCONTO]).abs();
        // A tip item counts as the sale's own only when the sale has no pre-sale number; in a sale
        // that came from a pre-sale it leaves the flag untouched.
        if (header[VEN_NUMERO_PREVENDA] == 0 && item[ITV_CODIGO] == g.config.Estabelecimento.ProdutoGorjeta)
            checkout.hasOwnTip = true;
    }
    checkout.view.AtualizaListaItens(listedItems(g));
}

} // namespace

void AbreVenda(Checkout& checkout, const QString& cpfCnpj)
{
    station::TG& g = checkout.g;
    requireStation(checkout);
    readLocalSales(checkout);
    // Asked after `readLocalSales`, which has read the last sale by then, and kept in a variable
    // because `beginSale` would change the answer.
    const bool isUnfinished = g.DMXML.vendaAtual.isOpen();
    // An unfinished sale already carries its number, so the numbering is levelled for new sales
    // alone.
    if (!isUnfinished && g.fiscalMode().rules().numbersByRegister)
        levelNumbering(checkout);
    checkout.step(u"Abrindo Cupom. Verificando Logotipo da Empresa.."_s);
    // A comanda being imported does not ask for the operator again, even with the setting on.
    if (g.config.AcionaOperadorCadaCupom && !g.venda.ImportandoComanda && !station::SolicitaOperador(g))
        stop(checkout, u" Abrindo Cupom. Não informou Operador."_s);

    if (isUnfinished)
        takeOver(checkout);
    else
        beginSale(checkout, cpfCnpj);
    // Set before the check below, so that if the check throws, the checkout still reports the sale
    // that now exists, and the operator can act on it.
    checkout.state = Checkout::State::Open;
    requireUnissuedSale(checkout);
    checkout.step(opening(checkout, u" Atualiza Rodape."_s));
    checkout.step(opening(checkout, u" Cupom Aberto com SUCESSO "_s + g.venda.NumeroCupom));
    // A courtesy whose state is not that of an offline copy was left half finished. It stays open,
    // but from here on it can only be cancelled.
    if (const data::Venda& header = g.DMXML.vendaAtual.header();
        data::isCourtesy(header) && !data::isOfflineCopy(data::documentState(header))) {
        checkout.mayOnlyCancel = true;
        g.prompts.ExibeMensagem(u"A Venda não foi finalizada corretamente. Favor cancelar o Cupom."_s);
    }
}

void startSale(Checkout& checkout)
{
    station::TG& g = checkout.g;
    const bool needsEmitter = g.fiscalMode().rules().needsEmitterInSettings;
    if (needsEmitter && isBlank(g.emitente.CNPJ))
        refuse(g.prompts, u"CNPJ do Estabelecimento deve ser informado. Execute o ConfiguraCaixa"_s);
    if (needsEmitter && isBlank(g.emitente.IE))
        refuse(g.prompts, u"Inscrição Estadual do Estabelecimento deve ser informada. Execute o ConfiguraCaixa"_s);
    // Comes before `AbreVenda`, so a refusal here leaves no sale behind.
    requireEnterReleased(g, u"Tecle F5 para Iniciar o %1."_s.arg(documentOf(g)));
    AbreVenda(checkout);

    // Nothing to start when receipts are printed as pages through Fortes or the printer is already
    // active.
    if ((g.fiscalMode().rules().printsOnPagesUnderFortes && g.config.UsarFortes) || g.PosPrinter.Ativo())
        return;
    // Only the printer's start is inside the `try`. Errors from the opening above still reach the
    // caller, while the sale is already open at this point.
    try {
        g.PosPrinter.Ativar();
    } catch (const platform::Error& error) {
        // The sale goes on: printing the receipt tries again, and tells the operator.
        checkout.step(u"001 - ERRO:  "_s + error.message());
    }
}

} // namespace sale
