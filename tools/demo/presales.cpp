/*
 * Writes the open orders of the demo shop in two forms. insertPreSale stores one pre-sale in the
 * central database as item rows, grid rows and a header, and insertPreSales calls it for the three
 * fixed ones. insertComandas fills the back office instead: first the items, services and SAIDA
 * rows that orders refer to, then the orders themselves. In both forms a header follows its lines,
 * because its totals are summed while they are written. The caller owns the transaction and
 * commits it.
 */
#include "data/schema/back_office.h"
#include "data/schema/pre_sales.h"
#include "data/store.h"
#include "demo/names.h"
#include "demo/rows.h"

namespace demo {
namespace {

using Line = PreSaleLine;

} // namespace

// Stores one pre-sale under its number and the date part of day, the two values that its item,
// grid and header rows share. Quantities are Currency values like prices, so 2_brl as a quantity
// means two units.
void insertPreSale(data::Store& central, DateTime day, const PreSaleOf& preSale)
{
    const auto& [number, shown, kind, printed, customer, lines, discount] = preSale;
    Currency items;
    // The order number starts at 1 and rises once for each line, after the line's grid rows are
    // written, so that those rows carry the number of their own line.
    for (int order = 1; const Line& line : lines) {
        const Currency total = line.product.price.times(line.quantity, 2);
        items += total;
        data::ItemPreVenda item;
        central.insert(item.set(ITP_CODIGO_EMPRESA, empresa)
                           .set(ITP_CODIGO_ESTAB, estabelecimento)
                           .set(ITP_NR_PREVENDA, number)
                           .set(ITP_DT_EMISSAO, day.dateOnly())
                           .set(ITP_CODIGO_ITEM, line.product.code)
                           .set(ITP_NR_ORDEM, order)
                           .set(ITP_QTD, line.quantity)
                           .set(ITP_VLR_UNITARIO, line.product.price)
                           .set(ITP_VLR_TOTAL, total)
                           .set(ITP_ENTREGUE, u"S"_s)
                           .set(ITP_CANCELADO, u"N"_s)
                           .set(ITP_PREVENDA_DAV, number));
        // A line without a grid writes no rows here. The sizes should add up to the line's
        // quantity, as 2 of M and 3 of G do for the 5 shirts of pre-sale 123; nothing in this loop
        // compares them.
        for (const auto& [numeracao, quantity] : line.grid) {
            data::GradeItemPreVenda row;
            central.insert(row.set(GIP_CODIGO_EMPRESA, empresa)
                               .set(GIP_CODIGO_ESTAB, estabelecimento)
                               .set(GIP_NR_PREVENDA, number)
                               .set(GIP_DT_EMISSAO, day.dateOnly())
                               .set(GIP_CODIGO_ITEM, line.product.code)
                               .set(GIP_NR_ORDEM, order)
                               .set(GIP_NUMERACAO, numeracao)
                               .set(GIP_QTD, quantity));
        }
        ++order;
    }
    data::PreVenda header;
    // The header carries two numbers: PRE_NUMERO is the one its lines point to, and
    // PRE_NUMERO_PREVENDA_DAV the one shown, such as 1 and 123. The discount is taken off here
    // alone, so the item rows keep their full totals.
    central.insert(header.set(PRE_CODIGO_EMPRESA, empresa)
                       .set(PRE_CODIGO_ESTAB, estabelecimento)
                       .set(PRE_NUMERO, number)
                       .set(PRE_DT_EMISSAO, day.dateOnly())
                       .set(PRE_HR_EMISSAO, DateTime(QTime(9, 30)))
                       .set(PRE_CODIGO_VENDEDOR, funcionario::vendedor.code)
                       .set(PRE_CODIGO_OPERADOR, funcionario::vendedor.code)
                       .set(PRE_CODIGO_CLIENTE, customer.code)
                       .set(PRE_NOME_CLIENTE, customer.name)
                       .set(PRE_CNPJ_CIC_CLIENTE, customer.document)
                       .set(PRE_VLR_DESCONTO, discount)
                       .set(PRE_VLR_ITENS, items)
                       .set(PRE_VLR_TOTAL, items - discount)
                       .set(PRE_TIPO_REGISTRO, kind)
                       .set(PRE_NUMERO_PREVENDA_DAV, shown)
                       .set(PRE_IMPRIMIU, printed)
                       .set(PRE_CONFIRMOU_IMPRESSAO, printed == u"S" ? u"N"_s : u"S"_s)
                       .set(PRE_CORTESIA, u"N"_s)
                       .set(PRE_TICKET, u"N"_s)
                       .set(PRE_OBSERVACAO, u"ENTREGAR NA PORTA DOS FUNDOS"_s));
}

namespace {

// One back office order, filled by position in insertComandas, so the order of the fields matters.
// Its lines hold references to products, not copies, and the lookup of item keys depends on that.
struct Order {
    qint64 key;
    QString comanda;
    bool isCourtesy;
    std::vector<Line> lines;
    /// Hours of the service by the hour, 12, on the order's SAIDA.
    Currency hours = {};
    // Key of the SAIDA row that the order belongs to, or 0 for none. The order with key 7 leaves
    // it at 0 and gets 70 when its header is written.
    qint64 saida = 0;
    Currency discount = {};
};

// Used both as the code of the service row and as the reference to it in the order and SAIDA
// lines, so these agree.
constexpr qint64 hourlyService = 12;

} // namespace

// The three cover a line with a grid, a pre-sale already printed (124) and one of kind DAV (200).
void insertPreSales(data::Store& central, DateTime day)
{
    insertPreSale(central, day,
                  {1,
                   123,
                   u"PRV"_s,
                   u"N"_s,
                   cliente::padaria,
                   {{produto::arroz, 2_brl},
                    {produto::feijao, 1_brl},
                    {produto::camiseta, 5_brl, {{u"M"_s, 2_brl}, {u"G"_s, 3_brl}}}},
                   5_brl});
    insertPreSale(central, day,
                  {2, 124, u"PRV"_s, u"S"_s, cliente::padaria, {{produto::cafe, 1_brl}, {produto::leite, 6_brl}}, {}});
    insertPreSale(
        central, day,
        {3, 200, u"DAV"_s, u"N"_s, cliente::padaria, {{produto::azeite, 1_brl}, {produto::suco, 2_brl}}, 1_brl});
}

// Rows that others refer to are written first, under fixed keys which the orders below repeat by
// hand. Changing a key here means changing it there too.
void insertComandas(data::Store& backOffice, DateTime day)
{
    // Gives each product its back office key. An order may sell only products listed here, since
    // its lines find their key in this table.
    const std::pair<qint64, const Product*> products[] = {
        {1, &produto::refrigerante}, {2, &produto::pizza}, {3, &produto::cerveja}, {4, &produto::suco}};
    for (const auto& [key, product] : products) {
        data::ItemRetaguarda item;
        backOffice.insert(item.set(ITE_PK_ITEM, key)
                              .set(ITE_CODIGO_ALTERNATIVO, product->code)
                              .set(ITE_DESCRICAO, product->description));
    }
    data::Unidade unit;
    backOffice.insert(unit.set(UNI_PK_UNIDADE, 1).set(UNI_CODIGO, u"UN"_s));
    data::ItemEmpresa inShop;
    backOffice.insert(inShop.set(IEM_PK_ITEMEMPRESA, 1).set(IEM_CODIGO_UNIDADE, 1));
    data::EmpresaRetaguarda company;
    backOffice.insert(company.set(empresa_retaguarda::EMP_CODIGO, empresa)
                          .set(empresa_retaguarda::EMP_SFT_FLAG_HORA_CALC_QTDE_PED, u"S"_s));
    data::ClienteRetaguarda customer;
    backOffice.insert(customer.set(CLI_CODIGO, 99000).set(CLI_NOME, u"CONSUMIDOR FINAL"_s));
    data::Saida taken;
    // SAIDA 70 links a table to an order: table row 5 points to it, the courtesy row points to
    // table row 5, and the header of order 7 names 70.
    backOffice.insert(taken.set(SAI_PK_SAIDA, 70));
    data::MesaRestauranteSaida table;
    backOffice.insert(table.set(MRS_PK_MESARESTAURANTE_SAIDA, 5).set(MRS_FK_SAIDA, 70));
    data::MesaRestauranteCortesia courtesyRow;
    backOffice.insert(courtesyRow.set(MSC_PK_MESARESTAURANTE_CORTESIA, 1).set(MSC_CODIGO_MESARESTAURANTESAIDA, 5));
    data::Servico parking;
    backOffice.insert(parking.set(SER_CODIGO, hourlyService)
                          .set(SER_ABREVIATURA, u"ESTACIONAMENTO"_s)
                          .set(SER_CALC_HORA_QTDE_PEDIDO, u"S"_s));
    // The car of comanda 50 left at noon; that of comanda 51 is still parked.
    for (const auto& [saida, end] : {std::pair{71, DateTime(day.date(), QTime(12, 0))}, {72, DateTime()}}) {
        data::Saida rented;
        backOffice.insert(rented.set(SAI_PK_SAIDA, saida));
        data::ItemSaida line;
        // There is one line for each SAIDA, so the same number can serve as the key of both.
        // Parking starts at 10:00 for both cars, which gives comanda 50 the two hours that its
        // order charges.
        line.set(ISA_PK_ITEMSAIDA, saida)
            .set(ISA_CODIGO_SAIDA, saida)
            .set(ISA_CODIGO_SERVICO, hourlyService)
            .set(ISA_LOCACAO_HR_INICIO, DateTime(day.date(), QTime(10, 0)));
        // For the car still parked the column is left unset instead of being given an empty time.
        if (!end.isZero())
            line.set(ISA_LOCACAO_HR_TERMINO, end);
        backOffice.insert(line);
    }

    // The values after the lines are hours, SAIDA and discount. Comanda 50 has two hours on SAIDA
    // 71 and a discount of 5; comanda 51 has no products at all, only one hour on SAIDA 72.
    const std::vector<Order> orders = {
        {7, u"7"_s, false, {{produto::refrigerante, 2_brl}, {produto::pizza, 1_brl}}},
        {12, u"12"_s, false, {{produto::cerveja, 4_brl}}},
        {30, u"30"_s, false, {{produto::suco, 1_brl}, {produto::pizza, 1_brl}}},
        {40, u"40"_s, true, {{produto::suco, 1_brl}}},
        {41, u"41"_s, true, {{produto::refrigerante, 1_brl}}},
        {42, u"42"_s, true, {{produto::cerveja, 2_brl}}},
        {50, u"50"_s, false, {{produto::pizza, 1_brl}, {produto::suco, 2_brl}}, 2_brl, 71, 5_brl},
        {51, u"51"_s, false, {}, 1_brl, 72},
    };
    // Compares addresses, not codes, so it needs the very product object that the table points to.
    // The result is dereferenced without a check for a product that is not there.
    const auto keyOf = [&](const Product& product) {
        return std::ranges::find(products, &product, &std::pair<qint64, const Product*>::second)->first;
    };
    // Primary key of the item rows, counted on across all orders, while the position restarts at 1
    // in each. Orders 7 to 42 use keys 1 to 8, order 50 uses 9 to 11 and order 51 uses 12.
    qint64 line = 1;
    for (const Order& order : orders) {
        Currency total;
        for (int position = 1; const Line& sold : order.lines) {
            const Currency value = sold.product.price.times(sold.quantity, 2);
            total += value;
            data::ItemPedidoRetaguarda item;
            backOffice.insert(item.set(IPV_PK_ITEMPREVENDA, line++)
                                  .set(IPV_CODIGO_EMPRESA_MASTER, empresa)
                                  .set(IPV_CODIGO_EMPRESA, 1)
                                  .set(IPV_CODIGO_PREVENDA, order.key)
                                  .set(IPV_CODIGO_ITEM, keyOf(sold.product))
                                  .set(IPV_CODIGO_ITEMEMPRESA, 1)
                                  .set(IPV_NRO_ORDEM, position++)
                                  .set(IPV_ENTREGUE, u"S"_s)
                                  .set(IPV_VLR_UNITARIO, sold.product.price)
                                  .set(IPV_QTD, sold.quantity)
                                  .set(IPV_VLR_TOTAL, value)
                                  .set(IPV_CANCELADO, u"N"_s));
        }
        Currency services;
        // Hours become one more line after the products, with a service code and no item code:
        // position 3 for comanda 50, which has two products, and position 1 for comanda 51, which
        // has none.
        if (order.hours > Currency()) {
            services = produto::estacionamento.price.times(order.hours, 2);
            data::ItemPedidoRetaguarda item;
            backOffice.insert(item.set(IPV_PK_ITEMPREVENDA, line++)
                                  .set(IPV_CODIGO_EMPRESA_MASTER, empresa)
                                  .set(IPV_CODIGO_EMPRESA, 1)
                                  .set(IPV_CODIGO_PREVENDA, order.key)
                                  .set(IPV_CODIGO_SERVICO, hourlyService)
                                  .set(IPV_NRO_ORDEM, static_cast<qint64>(order.lines.size()) + 1)
                                  .set(IPV_ENTREGUE, u"S"_s)
                                  .set(IPV_VLR_UNITARIO, produto::estacionamento.price)
                                  .set(IPV_QTD, order.hours)
                                  .set(IPV_VLR_TOTAL, services)
                                  .set(IPV_CANCELADO, u"N"_s));
        }
        data::PedidoRetaguarda header;
        // Products and services are kept as separate sums, and the discount comes off both
        // together. The number is the key plus 5000, so comanda 50 is order 5050.
        backOffice.insert(header.set(PVE_PK_PREVENDA, order.key)
                              .set(PVE_CODIGO_EMPRESA_MASTER, empresa)
                              .set(PVE_CODIGO_EMPRESA, 1)
                              .set(PVE_CODIGO_CLIENTE, 99000)
                              .set(PVE_CODIGO_VENDEDOR, 2)
                              .set(PVE_NUMERO, 5000 + order.key)
                              .set(PVE_DT_EMISSAO, day.dateOnly())
                              .set(PVE_HR_EMISSAO, DateTime(QTime(12, 15)))
                              .set(PVE_VLR_PRODUTO, total)
                              .set(PVE_VLR_SERVICO, services)
                              .set(PVE_VLR_DESCONTO, order.discount)
                              .set(PVE_VLR_TOTAL, total + services - order.discount)
                              .set(PVE_NOME_CLIENTE, u"CONSUMIDOR FINAL"_s)
                              .set(PVE_CODIGO_SAIDA, order.key == 7 ? 70 : order.saida)
                              .set(PVE_COMANDA, order.comanda)
                              .set(PVE_CORTESIA, order.isCourtesy ? u"S"_s : u"N"_s));
    }
}

} // namespace demo
