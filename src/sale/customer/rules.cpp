/*
 * Finds the customer of a sale and decides whether its credit, status and plate let the sale go
 * on. A refusal for credit or status ends in `askRelease`, where the manager's password can
 * overrule it; the released code is kept in `g.venda.ClienteLiberado`, which
 * `VerificaLimiteCredito` reads so as not to ask again for each item. `customerFieldRefusal` and
 * `plateRefusal` only return the text of a refusal, for the caller to show.
 */
#include "sale/customer/rules.h"

#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "platform/text.h"
#include "station/access.h"
#include "station/log.h"
#include "station/tg.h"

namespace sale {
namespace {

// Only one customer is released at a time: a new release replaces the last, and a refused one
// clears it. `VerificaClienteBloqueado` does not read the release, so it asks on each call.
bool askRelease(station::TG& g, const data::Cliente& customer, const QString& item)
{
    if (!station::SolicitaSenhaGerente(g)) {
        g.venda.ClienteLiberado.clear();
        return false;
    }
    g.venda.ClienteLiberado = customer[CLR_CODIGO];
    station::GravaLog(g,
                      u"022 - AVISO: 023 - Liberou a Venda sem Saldo do Cliente, na Venda nº "_s + g.venda.NumeroCupom,
                      {.cliente = customer[CLR_CODIGO], .item = item});
    return true;
}

} // namespace

// Each failure has been shown by the time nothing is returned, so callers need no message of their
// own.
std::optional<data::Cliente> LocalizaCliente(station::TG& g, const QString& code)
{
    if (platform::isBlank(code)) {
        g.prompts.ExibeMensagem(u"O Código do Cliente deve ser informado."_s,
                                u"O Código do Cliente não foi informado."_s);
        return {};
    }
    const auto number = platform::parseInteger(code);
    if (!number) {
        g.prompts.ExibeMensagem(u"Código do Cliente inválido."_s, code);
        return {};
    }
    // Codes are stored with leading zeros: "12" is looked up as "000012".
    const QString padded = platform::IntToStrZero(*number, 6);
    if (auto customer = g.DMXML.CDS_CLIENTERESUMIDO.find(CLR_CODIGO == padded))
        return customer;
    if (padded == data::finalConsumerCode) {
        // A sale to the final consumer must work even when the local table has no row for it. The
        // columns not set here keep their defaults.
        return data::Cliente()
            .set(CLR_CODIGO, padded)
            .set(CLR_NOME, data::finalConsumerName)
            .set(CLR_ACEITA_PLACA_NAO_CADASTRADA, u"S"_s);
    }
    g.prompts.ExibeMensagem(u"Cliente não cadastrado"_s,
                            u"O Código informado não foi cadastrado, favor informar ao Administrador do Sistema."_s);
    return {};
}

bool isFinalConsumer(const data::Cliente& customer)
{
    return customer[CLR_CODIGO] == data::finalConsumerCode;
}

bool VerificaLimiteCredito(station::TG& g, const data::Cliente& customer, const PendingItem& pending)
{
    // A limit of zero means that no limit is checked, not that there is no credit.
    if (g.venda.ImportandoPreVenda || customer[CLR_VLR_LIMITE].isZero() || !g.config.VerificaLimiteCliente) {
        g.venda.ClienteLiberado = customer[CLR_CODIGO];
        return true;
    }
    const Currency total = Arredonda(g.DMXML.vendaAtual.header()[VEN_VLR_ITENS]) + Arredonda(pending.total);
    if (total.isZero() || isFinalConsumer(customer) || customer[CLR_CODIGO] == g.venda.ClienteLiberado)
        return true;
    // The station's copy of the balance lacks what its sales of an outage owe until they are sent.
    const Currency owed = customer[CLR_VLR_SALDO] + g.DMXML.vendaAtual.creditAwaitingRelease(customer[CLR_CODIGO]);
    // Reaching the limit exactly is allowed. With a limit of 100, a balance of 60, 10 awaiting
    // release, 20 in items and 10 pending, 70 + 30 passes; one cent more calls for the manager.
    if (owed + total <= customer[CLR_VLR_LIMITE])
        return true;
    g.prompts.ExibeMensagem(
        u"Venda não autorizada. O Cliente não possui saldo disponível. A Senha do Gerente deve ser informada."_s,
        u"Para regularizar a situação, entre em contado com o Gerente."_s);
    return askRelease(g, customer, pending.codigo);
}

bool VerificaClienteBloqueado(station::TG& g, const data::Cliente& customer)
{
    // "B" is blocked and "S" suspended; any other status passes.
    const bool isBlocked = customer[CLR_STATUS] == u"B";
    if (g.venda.ImportandoPreVenda || isFinalConsumer(customer) || !(isBlocked || customer[CLR_STATUS] == u"S"))
        return true;
    g.prompts.ExibeMensagem(isBlocked ? u"Venda não autorizada. Cliente Bloqueado."_s
                                      : u"Venda não autorizada. Cliente Suspenso."_s,
                            u"Para regularizar a situação, entre em contato com o Gerente."_s);
    return askRelease(g, customer, {});
}

bool VerificaInadimplente(station::TG& g, const QString& document)
{
    return g.DMXML.CDS_CLIENTEINAD.count(CLN_CNPJ_CIC == document) > 0;
}

std::optional<QString> VerificaPlaca(station::TG& g, const data::Cliente& customer, const QString& plate)
{
    // The final consumer has no registered plates to compare with, so any plate is accepted.
    if (isFinalConsumer(customer))
        return plate.trimmed();
    if (const auto row =
            g.DMXML.CDS_PLACA.find(PLA_CODIGO_CLIENTE == customer[CLR_CODIGO] && PLA_PLACA == plate.trimmed()))
        return (*row)[PLA_PLACA];
    g.prompts.ExibeMensagem(u"Placa não Cadastrada."_s);
    return {};
}

std::optional<QString> customerFieldRefusal(CustomerField field, const QString& text, const QString& customerCode)
{
    // Apart from the name, nothing is required of the final consumer. The name is required
    // whatever the code, so callers may pass an empty one for it.
    if (!platform::isBlank(text) || (field != CustomerField::Name && customerCode == data::finalConsumerCode))
        return std::nullopt;
    switch (field) {
    case CustomerField::Name:
        return u"O Nome do Cliente deve ser informado."_s;
    case CustomerField::Address:
        return u"O Endereço do Cliente deve ser informado."_s;
    case CustomerField::District:
        return u"O Bairro do Cliente deve ser informado."_s;
    case CustomerField::Cep:
        break;
    }
    return u"O CEP do Cliente deve ser informado."_s;
}

std::optional<QString> plateRefusal(const data::Cliente& customer, const QString& plate)
{
    // Only an explicit "N" makes the plate compulsory; a column left blank does not.
    if (customer[CLR_ACEITA_PLACA_NAO_CADASTRADA] == u"N" && platform::isBlank(plate))
        return u"A Placa deve ser informada."_s;
    return std::nullopt;
}

// A blank plate passes unverified, because requiring one is the task of `plateRefusal`, which has
// to be called as well. For a plate that is not registered, "N" gives nothing and any other value
// accepts it as typed, with `isVerified` false.
std::optional<CheckedPlate> checkedPlate(station::TG& g, const data::Cliente& customer, const QString& plate)
{
    if (platform::isBlank(plate))
        return CheckedPlate{plate};
    if (auto registered = VerificaPlaca(g, customer, plate))
        return CheckedPlate{*registered, true};
    if (customer[CLR_ACEITA_PLACA_NAO_CADASTRADA] == u"N")
        return std::nullopt;
    g.prompts.ExibeMensagem(u"Anote o número da placa para realizar o cadastro no VARESSOMAX"_s);
    return CheckedPlate{plate};
}

std::optional<QString> askCostCentre(station::TG& g, const QString& customerCode)
{
    const QString only = g.config.ClienteCentroCusto.trimmed();
    // With no customer configured, the question is asked for each one; otherwise only for the code
    // that matches exactly, leading zeros included.
    if (!g.config.InformaCentroCusto || !(only.isEmpty() || only == customerCode))
        return {};
    // Cancelling and confirming the four blanks come to the same: an empty text, which tells the
    // caller that the question was asked and not answered.
    const QString answer = g.prompts.input(u"Solicitação"_s, u"Digite o Centro de Custo do Cliente"_s, u"    "_s)
                               .value_or(QString())
                               .trimmed();
    if (answer.isEmpty())
        g.prompts.ExibeMensagem(u"O Centro de Custo do Cliente não foi informado."_s);
    return answer;
}

} // namespace sale
