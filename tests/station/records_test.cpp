/*
 * Checks the two records that a station keeps on disk as well as in the database: its log and the
 * running amount of cash in the drawer. Lines and amounts are written through GravaLog and
 * AtualizaControlaValores, then read back after a transfer, a restart or a change of day. The
 * failure tests wreck the local tables and expect a message and a false result, not an exception.
 */
#include "platform/files.h"
#include "platform/paths.h"
#include "servers/firebird_server.h"
#include "shop/shop.h"
#include "station/cash_control.h"
#include "station/log.h"

using namespace station;
using testing::Contains;
using testing::ElementsAre;

namespace {

/// Puts a plain file where the folder of the local tables was.
void wreckLocalTables()
{
    // With a plain file under that name, no table can be opened or created inside it. Tests close
    // the table they mean to break first, since an open file could go on taking writes.
    const QString folder = platform::mapPath(u"C:\\Kelm\\Pdv\\Bd"_s);
    QDir(folder).removeRecursively();
    platform::writeFile(folder, "x");
}

} // namespace

TEST(Log, ALineSaysWhoWhereAndWhen)
{
    shop::Shop s;
    s.g.venda.NumeroCupom = u"000042"_s;
    s.g.sessao.Gerente.Codigo = u"ADM"_s;
    s.g.sessao.Identificador = u"PDV1"_s;
    EXPECT_TRUE(GravaLog(s.g, u"022 - AVISO: d'água"_s, {.cliente = u"000001"_s, .item = u"0000000012"_s}));
    // The line's own cupom replaces the session's 000042, and without comEstacao the text gets no
    // register or user.
    EXPECT_TRUE(GravaLog(s.g, u"sem estação"_s, {.item = u"S01"_s, .cupom = u"000007"_s, .comEstacao = false}));

    EXPECT_THAT(s.log(), ElementsAre(u"10:00:00 - 022 - AVISO: d'água .Caixa: PDV1 Usuário: MARIA SOUZA"_s,
                                     u"10:00:00 - sem estação"_s));
    s.g.DMXML.Atualiza_Retaguarda();
    // The transfer empties the local table, so the columns are read from the database.
    EXPECT_EQ(s.g.DMXML.CDS_LOG.count(), 0);
    QStringList columns;
    for (const data::Log& line : s.g.DM.read().select<data::Log>({}, {LOG_IDENTIFICADOR})) {
        columns << QStringList{line[LOG_DATA].dateText(), line[LOG_SERIE],          line[LOG_NUMERO_CUPOM],
                               line[LOG_CODIGO_ITEM],     line[LOG_CODIGO_CLIENTE], line[LOG_CODIGO_OPERADOR],
                               line[LOG_CODIGO_GERENTE]}
                       .join(u'|');
    }
    // A product's code loses its leading zeros, 0000000012 becoming 12, while the service code S01
    // stays whole. A customer not given leaves an empty column.
    EXPECT_THAT(columns,
                ElementsAre(u"05/03/2027|001|000042|12|000001|01|ADM"_s, u"05/03/2027|001|000007|S01||01|ADM"_s));
}

TEST(Log, LinesWrittenOffLineReachTheDatabaseOnce)
{
    shop::Shop s({.onServer = true});
    s.server->stop();
    EXPECT_TRUE(GravaLog(s.g, u"linha um"_s));
    EXPECT_TRUE(GravaLog(s.g, u"linha dois"_s));
    s.server->start();
    // The new station knows only the local file, so the lines must have been on disk. log() covers
    // the file and the database, so a line sent but not removed would appear twice.
    s.restart();
    s.g.DMXML.Atualiza_Retaguarda();
    EXPECT_THAT(s.log().filter(u"linha "_s), ElementsAre(Has(u"linha um"_s), Has(u"linha dois"_s)));
}

TEST(Log, AFailureIsShownAndNotThrown)
{
    shop::Shop s;
    // Both ways out are cut: this path leads to no database, and the local table is closed and its
    // folder gone.
    s.g.config.CaminhoBanco = u"C:\\outro.fdb"_s;
    s.g.DMXML.CDS_LOG.file.close();
    wreckLocalTables();
    s.prompts.expectMessage(u"Não foi possível gerar o Log do Sistema. "_s);
    EXPECT_FALSE(GravaLog(s.g, u"perdida"_s));
}

TEST(CashControl, AddsUpTheDayAlsoAcrossARestartAndStartsTheNextAtZero)
{
    shop::Shop s;
    // The sales are not passed to AtualizaControlaValores, which has to find them itself. They
    // come to 180, so 180 + 50 - 120 leaves the 110 expected after the restart.
    for (const Currency quantity : {10_brl, 8_brl}) {
        s.sell(demo::produto::arroz, quantity);
        s.g.DMXML.vendaAtual.edit([](data::RegistroVenda& sale) {
            sale.header.set(VEN_VLR_DINHEIRO, sale.itemsTotal()).set(VEN_VENDA_ENCERRADA, u"S"_s);
        });
        s.g.DMXML.Atualiza_Retaguarda();
    }
    EXPECT_TRUE(AtualizaControlaValores(s.g, {.Suprimento = 50_brl}));
    EXPECT_TRUE(AtualizaControlaValores(s.g, {.Sangria = 120_brl}));
    s.restart();
    EXPECT_TRUE(AtualizaControlaValores(s.g));
    EXPECT_EQ(s.g.CaixaValorMaximo, 110_brl);

    // On the next day the 110 is dropped: 0 - 80 gives -80, and a negative amount is allowed.
    s.advance(std::chrono::hours(24));
    EXPECT_TRUE(AtualizaControlaValores(s.g, {.Movimentacao = -80_brl}));
    EXPECT_EQ(s.g.CaixaValorMaximo, -80_brl);
}

TEST(CashControl, AFailureIsReportedAndKeepsTheLastAmount)
{
    shop::Shop s;
    AtualizaControlaValores(s.g, {.Suprimento = 50_brl});
    s.g.DMXML.CDS_CONTROLAVALORESCAIXA.file.close();
    wreckLocalTables();
    s.prompts.expectMessage(u"Não foi possível gerar o arquivo para Controlar os Valores do Caixa."_s);
    EXPECT_FALSE(AtualizaControlaValores(s.g, {.Sangria = 10_brl}));
    // The failed withdrawal of 10 must not leave 40 in memory.
    EXPECT_EQ(s.g.CaixaValorMaximo, 50_brl);
    EXPECT_THAT(s.log(), Contains(Has(u"006 - ERRO ao Gerar XML: "_s)));
}
