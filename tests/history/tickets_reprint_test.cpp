/*
 * Checks that reprinting a sale from the history also reprints its gate tickets, once through the
 * NFC-e path and once through the SAT coupon path. Both tests store the same three tickets against
 * a sale, queue a manager's password before the call that asks for it, and read what was printed.
 * Paper from the sale itself is taken beforehand, so the checks see the reprint alone.
 */
#include "authorised_sale.h"
#include "data/schema/back_office.h"
#include "data/tdm.h"
#include "history/sat/sat_documents.h"
#include "history/xml_tools.h"
#include "sat_sale.h"

namespace {

using data::Venda;
using testing::Not;

/// Tickets 501 and 502 of `sale` wait at the gate in the back office's database; 503 has passed it.
void storeTickets(station::TG& g, const Venda& sale)
{
    data::Transaction backOffice = g.DM.beginBackOffice();
    const DateTime day = sale[VEN_DT_EMISSAO];
    for (const int number : {501, 502, 503}) {
        data::Ingresso ticket;
        // The ticket is tied to its sale by company, establishment, printer, coupon number and
        // date, all copied from the row. The establishment is text in the sale and a number here,
        // so 01 becomes 1.
        ticket.set(ING_NUMERO_INGRESSO, number)
            .set(ING_CODIGO_EMPRESA_MASTER, sale[VEN_CODIGO_EMPRESA])
            .set(ING_CODIGO_EMPRESA, sale[VEN_CODIGO_ESTAB].toLongLong())
            .set(ING_CUPOM_NR_SERIE_EQUIPAMENTO, sale[VEN_NR_SERIE_IMPRESSORA_FISCAL])
            .set(ING_CUPOM_NUMERO, sale[VEN_NUMERO])
            .set(ING_CUPOM_DATA, day)
            .set(ING_DT_MOVIMENTO, day)
            .set(ING_CODIGO_USUARIO_INC, sale[VEN_CODIGO_OPERADOR])
            .set(ING_DT_INCLUSAO, day)
            .set(ING_HR_INCLUSAO, sale[VEN_HR_EMISSAO]);
        if (number == 503)
            ticket.set(ING_HR_ENTRADA, sale[VEN_HR_EMISSAO]);
        backOffice.insert(ticket);
    }
    backOffice.commit();
}

// The headings are counted as well as the barcodes, so a third ticket fails the check even if it
// carries an unexpected number.
void expectUnusedTickets(const QString& printed)
{
    EXPECT_EQ(printed.count(u"I N G R E S S O"_s), 2) << printed;
    EXPECT_THAT(printed, Has(u"[barcode 501]"_s));
    EXPECT_THAT(printed, Has(u"[barcode 502]"_s));
    EXPECT_THAT(printed, Not(Has(u"[barcode 503]"_s)));
}

TEST(TicketReprint, TheNoteReprintsOnlyTheTicketsThatHaveNotPassedTheGate)
{
    shop::Shop shop;
    station::TG& g = shop.g;
    sellAuthorised(shop, 5);
    shop.takePrinted();
    g.config.ImprimeEtiquetaCatracaNaImpressora = true;
    const Venda row = g.DM.read().find(VEN_NUMERO == u"000005"_s).value();
    // The password is asked for even when there is no ticket to print. The first call uses this
    // one up before it aborts, so the second call needs its own.
    shop.prompts.expectManager({demo::usuario::gerente.password});
    shop.prompts.expectPlainMessage(u"Não existe Ingresso para Reimpressão.."_s);
    EXPECT_THROW(history::ImprimirNFCe(g, row), Abort);
    EXPECT_THAT(shop.takePrinted(), Not(Has(u"I N G R E S S O"_s)));

    storeTickets(g, row);
    shop.prompts.expectManager({demo::usuario::gerente.password});
    history::ImprimirNFCe(g, row);
    expectUnusedTickets(shop.takePrinted());
}

TEST(TicketReprint, TheCouponReprintsOnlyTheTicketsThatHaveNotPassedTheGate)
{
    SatShop shop;
    station::TG& g = shop.g;
    const Venda row = shop.sellSat();
    shop.takePrinted();
    g.config.ImprimeEtiquetaCatracaNaImpressora = true;
    storeTickets(g, row);
    shop.prompts.expectManager({demo::usuario::gerente.password});
    history::ImprimirCFe(g, row, history::ExtratoCFe::Completo);
    const QString printed = shop.takePrinted();
    expectUnusedTickets(printed);
    EXPECT_THAT(printed, Has(u"ARROZ"_s)) << "the coupon's first item";

    // A refused password prints the coupon alone.
    shop.prompts.expectManager({u"errada"_s});
    shop.prompts.allowMessage(u"SENHA INCORRETA"_s);
    shop.prompts.allowMessage(u"Senha inválida"_s);
    EXPECT_THROW(history::ImprimirCFe(g, row, history::ExtratoCFe::Resumido), Abort);
    // The tickets are still stored and 501 and 502 still unused, so the zero comes from the
    // refused password and not from a lack of tickets.
    EXPECT_EQ(shop.takePrinted().count(u"I N G R E S S O"_s), 0);
}

} // namespace
