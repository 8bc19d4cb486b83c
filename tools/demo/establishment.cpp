/*
 * Writes the rows that say who the demo shop is and what it accepts. `insertShop` adds the
 * company, its establishment, the station, the card operators and the small lookup tables, while
 * `insertBackOffice` adds only the back office's limits to the store it is given. The rows are
 * tied together by the company and establishment codes from names.h, so those constants must be
 * used here and not repeated as literals.
 */
#include "authority/certificates.h"
#include "data/schema/back_office.h"
#include "data/schema/shop.h"
#include "data/store.h"
#include "demo/names.h"
#include "demo/rows.h"
#include "station/start.h"

namespace demo {
namespace {

const QString yes = u"S"_s;
const QString no = u"N"_s;

data::Estabelecimento establishment()
{
    // Serial number and password are both read from this object, so the row follows the
    // certificate when it changes.
    const authority::ClientCertificate certificate;
    data::Estabelecimento row;
    row.set(ESR_CODIGO_EMPRESA, empresa).set(ESR_CODIGO, estabelecimento).set(ESR_DESCRICAO, nomeDaLoja);
    row.set(ESR_CNPJ, cnpj).set(ESR_INSCRICAO_ESTADUAL, inscricaoEstadual).set(ESR_INSCRICAO_MUNICIPAL, u"12345678"_s);
    row.set(ESR_CNAE, u"4712100"_s).set(ESR_TELEFONE, u"11987654321"_s);
    row.set(ESR_ENDERECO, u"RUA DA MOOCA"_s).set(ESR_NRO, u"1500"_s).set(ESR_BAIRRO, u"MOOCA"_s);
    // City and state codes must agree: an IBGE city code starts with its state's code, here 35 in
    // 3550308. The same city is among those `insertSmallTables` adds, and `underIssqn` in
    // catalogue.cpp uses its code for services.
    row.set(ESR_CIDADE, u"SÃO PAULO"_s).set(ESR_CODIGO_CIDADE_IBGE, u"3550308"_s).set(ESR_CEP, u"03104000"_s);
    row.set(ESR_UF, u"SP"_s).set(ESR_CUF, u"35"_s).set(ESR_ALIQUOTA_ICMS_UF, 18_brl);
    row.set(ESR_CREGTRIB, u"1"_s).set(ESR_CREGTRIBISSQN, u"1"_s).set(ESR_INDRATISSQN, no);
    // These two belong together: the QR code of an NFC-e names the id and is hashed with the
    // token.
    row.set(ESR_ID_CSC, idCSC).set(ESR_NR_CSS, tokenCSC);
    row.set(ESR_NR_CERTIFICADO_DIGITAL, certificate.serial).set(ESR_SENHA_CERTIFICADO_DIGITAL, certificate.password);
    row.set(ESR_INFORMA_CODIGO_EAN, yes).set(ESR_VERIFICA_LIMITE_CLIENTE, yes).set(ESR_INFORMA_VENDEDOR_VENDA, no);
    row.set(ESR_INFORMA_DESCONTO, yes).set(ESR_LIMITE_DESCONTO_VAREJO, limiteDesconto);
    return row.set(ESR_CONTROLE_ENTREGAS, no).set(ESR_PERMITE_VENDA_PENDENTE, no);
}

void insertCardOperators(data::Store& database)
{
    // An empty `type` marks an operator that is not a card, as for `valeAlimentacao`; ADC_CARTAO
    // is derived from it below. The credit cards allow 6 instalments, the others 1.
    const struct {
        const Person& card;
        QString type, term, brand;
        qint64 instalments;
    } operators[] = {
        {cartao::visaCredito, u"CR"_s, u"030"_s, u"01"_s, 6}, {cartao::masterCredito, u"CR"_s, u"030"_s, u"02"_s, 6},
        {cartao::visaDebito, u"DV"_s, u"000"_s, u"01"_s, 1},  {cartao::eloDebito, u"DV"_s, u"000"_s, u"06"_s, 1},
        {cartao::valeAlimentacao, {}, u"030"_s, {}, 1},
    };
    for (const auto& [card, type, term, brand, instalments] : operators) {
        data::AdmCartao row;
        row.set(ADC_CODIGO, card.code).set(ADC_NOME, card.name).set(ADC_ATIVO, yes);
        row.set(ADC_CODIGO_ZEL, card.code).set(ADC_NOME_ZEL, card.name).set(ADC_CARTAO, data::yesNo(!type.isEmpty()));
        row.set(ADC_TIPO, type).set(ADC_PRAZO, term).set(ADC_NR_MAXIMO_PARCELAS, instalments).set(ADC_TBAND, brand);
        database.insert(row.set(ADC_CNPJ_ADMINISTRADORA, u"11444777000161"_s).set(ADC_CODIGO_SAT, u"999"_s));
    }
}

void insertSmallTables(data::Store& database)
{
    // One row serves all kinds of payment: each column holds the code of one kind, so the codes
    // must differ from each other.
    data::TipoDoc kinds;
    kinds.set(TIP_CODIGO, 1).set(TIP_CODIGO_DINHEIRO, u"01"_s).set(TIP_CODIGO_CH_VISTA, u"02"_s);
    kinds.set(TIP_CODIGO_CH_PRE, u"03"_s).set(TIP_CONTA_CORRENTE, u"06"_s).set(TIP_PROMISSORIA, u"07"_s);
    kinds.set(TIP_BOLETO, u"08"_s).set(TIP_VALE_FRETE, u"09"_s);
    database.insert(kinds.set(TIP_VLR_MAXIMO_DINHEIRO, limiteDinheiro));

    const std::pair<QString, QString> cities[] = {
        {u"3509502"_s, u"CAMPINAS"_s}, {u"3518800"_s, u"GUARULHOS"_s}, {u"3550308"_s, u"SÃO PAULO"_s}};
    // The state is fixed at 35 for the whole list, which holds because all three city codes begin
    // with 35. A city of another state would need its own.
    for (const auto& [code, name] : cities)
        database.insert(data::Cidade().set(CII_CODIGO_CIDADE, code).set(CII_CODIGO_UF, u"35"_s).set(CII_NOME, name));
}

} // namespace

void insertShop(data::Store& database)
{
    data::Empresa company;
    // The central database is given the path of the local one, so this shop has no separate
    // central database.
    company.set(EMP_CODIGO, empresa).set(EMP_NOME, nomeDaLoja).set(EMP_CAMINHO_BD_PDV_CENTRALIZADO, bancoLocal);
    database.insert(company.set(EMP_CAMINHO_BD_RETAGUARDA, bancoRetaguarda));
    database.insert(establishment());

    data::ImpFiscal station;
    station.set(IMP_CODIGO_EMPRESA, empresa).set(IMP_CODIGO_ESTAB, estabelecimento);
    // The station's key is the name of the computer, read when this runs, so shops made on two
    // machines can differ in this row.
    database.insert(
        station.set(IMP_CODIGO, station::computerName()).set(IMP_CODIGO_CAIXA, caixa).set(IMP_CRO, u"000000"_s));

    insertCardOperators(database);
    insertSmallTables(database);
}

void insertBackOffice(data::Store& database)
{
    data::ConfiguracaoRetaguarda limits;
    limits.set(CON_UGE_CODIGO_EMPRESA_MASTER, empresa).set(CON_SCR_VLR_MAXIMO_CHEQUE_CPF, 1500_brl);
    // The same 100 places that names.h gives for the venue of `ingresso`.
    database.insert(limits.set(CON_QTD_MAXIMA_PESSOAS, 100));
}

} // namespace demo
