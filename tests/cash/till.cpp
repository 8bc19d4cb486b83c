/*
 * Seeds and reads back the data of the cash tests. Screens run through the operator `op`, while
 * sales, movements and the day's control row go through the station `g` that those screens are
 * opened with. Dates come from the shop's `clock`, so a stored sale falls on the day that
 * cashOfToday looks up.
 */
#include "till.h"

#include "cashier/cashier.h"
#include "data/sale/document_state.h"

namespace cash_tests {

using namespace data;

void Till::open(void (*opener)(station::TG&))
{
    op.start([this, opener] { opener(g); });
    cashier::authoriseCashScreen(op);
}

Venda Till::storeSale(const QString& number, Currency total, const std::function<void(Venda&)>& change)
{
    Venda sale;
    sale.set(VEN_CODIGO_EMPRESA, g.sessao.Empresa)
        .set(VEN_CODIGO_ESTAB, g.sessao.Estabelecimento)
        .set(VEN_NUMERO, number)
        .set(VEN_SERIE, g.sessao.Caixa)
        .set(VEN_DT_EMISSAO, clock.today())
        .set(VEN_HR_EMISSAO, DateTime(QTime(9, 30)))
        .set(VEN_NR_IF, g.sessao.Identificador)
        .set(VEN_TIPO, g.sessao.SAT ? u"SAT"_s : u"NFCE"_s)
        .set(VEN_VENDA_ENCERRADA, u"S"_s)
        .set(VEN_VENDA_CANCELADA, u"N"_s)
        .set(VEN_TPEMIS, emissaoNormal)
        .set(VEN_NR_PROTOCOLO, u"135270000000"_s + number)
        .set(VEN_A05_ID, u"352703000000000000006500100000"_s + number + u"1000000000"_s)
        .set(VEN_CODIGO_CLIENTE, u"099000"_s)
        .set(VEN_CODIGO_OPERADOR, demo::funcionario::operador.code)
        .set(VEN_VLR_ITENS, total)
        .set(VEN_VLR_TOTAL, total)
        .set(VEN_VLR_DINHEIRO, total);
    // Runs after the defaults and before the insert, so it can replace any column. The total
    // stands in VEN_VLR_DINHEIRO too, so a sale paid otherwise must change that column as well.
    if (change)
        change(sale);
    g.DM.write([&](Transaction& database) { database.insert(sale); });
    return sale;
}

std::vector<SangriaSuprimento> Till::storedMovements()
{
    return g.DM.read().select<SangriaSuprimento>({}, {SAN_DT_EMISSAO, SAN_TIPO, SAN_NUMERO_COO});
}

ControleValoresCaixa Till::cashOfToday()
{
    // Without a row for today the caller gets a blank one, not a failure.
    return g.DMXML.CDS_CONTROLAVALORESCAIXA.find(CVA_DT_MOVIMENTACAO == clock.today()).value_or(ControleValoresCaixa{});
}

void Till::snapshotAtBothEnds(const QString& name)
{
    op.snapshotAtBothEnds(name);
}

} // namespace cash_tests
