/*
 * Exercises the data module against Firebird: schema upgrades, the transactions behind reads and
 * writes, generators, pending notes, database paths and admission tickets. The fixture's `answer`
 * replies to the module's questions, while `shown` and `logged` collect what it tells the user and
 * the log. A second `TDM` on the same station plays another connected user. Within a test the
 * order of calls matters, since each result depends on the state that the calls before it left.
 */
#include "back_office/back_office.h"
#include "checkout.h"
#include "data/admission.h"

using namespace data;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using MainModule = Checkout;

TEST_F(MainModule, AnUpgradeIsConfirmedWaitsForTheOthersAndKeepsTheRows)
{
    EXPECT_EQ(upgradeDatabase(*dm), Upgrade::Current);
    openFullSale();
    restart();
    // Takes away one object of each kind that an upgrade must put back: tables, an index, a
    // sequence and a column. The version table goes too, so no schema version is on record.
    dm->write([](Transaction& t) {
        for (const QString& sql :
             {u"DROP TABLE PDV_VERSAO"_s, u"DROP TABLE PDV_PLACA"_s, u"DROP INDEX IND_CLR_NOME"_s,
              u"DROP SEQUENCE GEN_PRE_NUMERO"_s, u"ALTER TABLE PDV_VENDA DROP VEN_NOTA_REJEITADA"_s})
            t.execute(sql);
    });
    // Nobody has said yes so far, so the upgrade is declined and the schema stays as it is for the
    // next attempts.
    EXPECT_EQ(upgradeDatabase(*dm), Upgrade::Declined);

    answer = true;
    // Consent is not enough while another connection is open: the upgrade reports `InUse` until
    // this one disconnects.
    TDM other({.station = [this] { return station; }});
    ASSERT_TRUE(other.VerificaConexaoBanco());
    EXPECT_EQ(upgradeDatabase(*dm), Upgrade::InUse);
    other.Desconecta_BD();

    EXPECT_EQ(upgradeDatabase(*dm), Upgrade::Done);
    EXPECT_EQ(upgradeDatabase(*dm), Upgrade::Current);
    // One entry in all: the declined and the blocked attempts, and the last call that found
    // nothing to do, leave none.
    EXPECT_THAT(logged, ElementsAre(Has(u"064 - Atualizou Banco Dados"_s)));
    // The sale was stored before its column was dropped, so this value comes from the default
    // given when the column was added again.
    EXPECT_EQ(storedSales().at(0).header[VEN_NOTA_REJEITADA], u"N"_s);
    EXPECT_EQ(dm->read().count<Placa>(), 0);
    // The dropped sequence starts afresh at 1, while the counter of sales, which was not dropped,
    // goes on after the open sale's number 1 and offers 2.
    EXPECT_EQ(dm->Valor_Gerador(GEN_PRE_NUMERO, GeneratorUse::Take), 1);
    EXPECT_EQ(dm->Valor_Gerador(GEN_VEN_CONTADOR), 2);
}

TEST_F(MainModule, AnUpgradeThatOnlyAddsIndexesMayWait)
{
    // Asks Firebird's own catalogue, so the count does not rest on what the upgrade says it did.
    const auto indexesPresent = [&] {
        qint64 present = 0;
        for (const Index& index : Venda::table().databaseIndexes)
            present +=
                qint64(dm->read().query(u"SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"_s, {index.name}).size());
        return present;
    };
    // Ends the shared read transaction as well; one that had read the sales table could keep its
    // indexes in use and stop the drops.
    dm->Desconecta_BD();
    dm->write([](Transaction& t) {
        for (const Index& index : Venda::table().databaseIndexes)
            t.execute(u"DROP INDEX "_s + index.name);
        // Records the required version, so the missing indexes are all that is left to upgrade.
        t.remove(Where<Versao>{});
        t.insert(Versao().set(VER_NUMERO, requiredSchemaVersion).set(VER_DT_ATUALIZACAO, DateTime(2027, 1, 1)));
    });
    ASSERT_EQ(indexesPresent(), 0);

    // Without consent, lacking indexes give `Deferred`, where the lacking tables and column of the
    // test above gave `Declined`. With consent but another user connected the answer is `Deferred`
    // again, now with a message.
    EXPECT_EQ(upgradeDatabase(*dm), Upgrade::Deferred);
    answer = true;
    TDM other({.station = [this] { return station; }});
    ASSERT_TRUE(other.VerificaConexaoBanco());
    EXPECT_EQ(upgradeDatabase(*dm), Upgrade::Deferred);
    EXPECT_THAT(shown, ElementsAre(Has(u"enquanto houver outros usuários conectados"_s)));
    other.Desconecta_BD();

    EXPECT_EQ(upgradeDatabase(*dm), Upgrade::Done);
    EXPECT_EQ(indexesPresent(), qint64(Venda::table().databaseIndexes.size()));
    EXPECT_EQ(upgradeDatabase(*dm), Upgrade::Current);
}

TEST_F(MainModule, ReadsShareOneTransactionUntilTheConnectionEndsAndSeeWhatAnotherConnectionCommits)
{
    // Firebird numbers its transactions, so equal numbers mean that two statements ran in the same
    // one.
    const QString currentTransaction = u"SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"_s;
    const auto transactionOfARead = [&] { return dm->read().queryValue(currentTransaction); };
    const auto transactionOfAWrite = [&] {
        Value written;
        dm->write([&](Transaction& t) { written = t.queryValue(currentTransaction); });
        return written;
    };
    TDM other({.station = [this] { return station; }});
    const Value kept = transactionOfARead();
    const qint64 companies = dm->read().count<Empresa>();
    other.write([](Transaction& t) { t.insert(Empresa().set(EMP_CODIGO, 77)); });
    // The shared transaction began before the other connection's commit and still sees the new
    // company. A snapshot transaction would go on counting the old rows.
    EXPECT_EQ(dm->read().count<Empresa>(), companies + 1);
    other.setGenerator(GEN_VEN_CONTADOR, 5);
    EXPECT_EQ(dm->Valor_Gerador(GEN_VEN_CONTADOR), 6);

    const Value written = transactionOfAWrite();
    // Every write has a transaction of its own, and none of them ends the one kept for reading.
    EXPECT_NE(written, kept);
    EXPECT_NE(transactionOfAWrite(), written);
    EXPECT_EQ(transactionOfARead(), kept);

    dm->Desconecta_BD();
    const Value afresh = transactionOfARead();
    EXPECT_NE(afresh, kept);
    EXPECT_EQ(transactionOfARead(), afresh);
}

TEST_F(MainModule, GeneratorsPeekTakeAndRestart)
{
    dm->setGenerator(GEN_VEN_CONTADOR, 120);
    // Peeking gives the next number and leaves the generator at 120, so the `Take` that follows
    // gets the same 121. `GiveBack` then steps back to 120.
    EXPECT_EQ(dm->Valor_Gerador(GEN_VEN_CONTADOR), 121);
    EXPECT_EQ(dm->Valor_Gerador(GEN_VEN_CONTADOR, GeneratorUse::Take), 121);
    EXPECT_EQ(dm->Valor_Gerador(GEN_VEN_CONTADOR, GeneratorUse::GiveBack), 120);
    // A generator's name becomes part of the statement's text, so one that would close the call
    // and add SQL must raise an error.
    EXPECT_THROW(dm->Valor_Gerador(u"X,1) FROM RDB$DATABASE --"_s), platform::Error);
}

TEST_F(MainModule, CountsThePendingNotesOfThisStation)
{
    int number = 0;
    // Each note gets a number of its own from the counter, and differs from the others by its age
    // and what the caller sets.
    const auto note = [&](int daysAgo) {
        return local->newHeader(QString::number(++number))
            .set(VEN_DT_EMISSAO, clock.today() - std::chrono::days(daysAgo));
    };
    const QString protocol = u"135"_s;
    // Pairs of notes stand on either side of each age limit: 30 and 31 days for those not sent, 7
    // and 8 for those with a protocol and `VEN_NR_CCF` filled. Another register's note, a voided
    // number and a plain authorised note must not count. That leaves two notes in the first
    // message and one in the second, three in total.
    dm->write([&](Transaction& t) {
        t.insert(note(0));
        t.insert(note(30));
        t.insert(note(31));
        t.insert(note(0).set(VEN_NR_IF, u"OUTRO"_s));
        t.insert(note(0).set(VEN_NR_PROTOCOLO_INUTILIZACAO, protocol));
        t.insert(note(0).set(VEN_NR_PROTOCOLO, protocol));
        t.insert(note(7).set(VEN_NR_PROTOCOLO, protocol).set(VEN_NR_CCF, u"9"_s));
        t.insert(note(8).set(VEN_NR_PROTOCOLO, protocol).set(VEN_NR_CCF, u"9"_s));
    });
    EXPECT_EQ(dm->Verifica_NFCe_Pendentes(true).value().total(), 3);
    EXPECT_THAT(shown, ElementsAre(Has(u"Existe(m) 2 NFC-e que foi(ram) EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ."_s),
                                   Has(u"Existe(m) 1 NFC-e que foi(ram) EMITIDA(S) em CONTINGÊNCIA"_s)));
}

TEST_F(MainModule, OffersADefaultForABlankPathAndRecordsTheLastNumber)
{
    dm->write([](Transaction& t) {
        t.insert(Empresa().set(EMP_CODIGO, 1).set(EMP_CAMINHO_BD_RETAGUARDA, u" srv:/bd/varesso.fdb "_s));
        t.insert(ImpFiscal().set(IMP_CODIGO_EMPRESA, 1).set(IMP_CODIGO_ESTAB, u"01"_s).set(IMP_CODIGO, u"CAIXA1"_s));
    });
    // The question about the blank path is not accepted yet, so the path stays empty. Once
    // `answer` is true, `beginCentral` can open the default that it offers.
    EXPECT_EQ(dm->Seleciona_Caminho_Retaguarda().central, QString());
    answer = true;
    EXPECT_EQ(dm->beginCentral().count<Empresa>(), 1);
    // The path was stored with a space at each end, and is handed out without them.
    EXPECT_EQ(dm->paths().backOffice, u"srv:/bd/varesso.fdb"_s);

    EXPECT_TRUE(dm->Atualiza_Ultima_NFCe(u"000123"_s));
    // The search ignores the spaces and the case: ` caixa1 ` finds `CAIXA1`. The last number is
    // kept in its `IMP_CRO`.
    EXPECT_EQ(dm->Seleciona_ImpFiscal(u" caixa1 "_s).at(0)[IMP_CRO], u"000123"_s);
}

TEST_F(MainModule, ASaleWithoutItsKeyIsRefused)
{
    // The register number supplies the series, which is part of a sale's key. The refusal must
    // come before any header reaches the local files.
    station.registerNumber.clear();
    EXPECT_THROW(openSale(), Abort);
    EXPECT_THAT(shown, ElementsAre(Has(u"VEN_SERIE"_s)));
    EXPECT_THAT(current().localHeaders(), IsEmpty());
}

TEST_F(MainModule, AdmissionTicketsStopAtTheVenuesCapacity)
{
    // With no back-office path the check aborts. With a path to a database that does not exist
    // yet, it returns false and tells the user.
    EXPECT_THROW(Verificar_Ingresso(*dm, 1_brl), Abort);
    const QString path = root.path(u"varesso.fdb"_s);
    dm->adoptPaths(Empresa().set(EMP_CAMINHO_BD_RETAGUARDA, path));
    EXPECT_FALSE(Verificar_Ingresso(*dm, 1_brl));
    EXPECT_THAT(shown, ElementsAre(Has(u"ALERTA 066"_s), Has(u"Erro ao realizar conexão"_s)));

    back_office::createDatabase(platform::firebird::Address::parse(path), station.login);
    Transaction backOffice = dm->beginBackOffice();
    backOffice.insert(ConfiguracaoRetaguarda().set(CON_UGE_CODIGO_EMPRESA_MASTER, 1).set(CON_QTD_MAXIMA_PESSOAS, 5));
    IngressoSite site;
    site.set(INS_CODIGO_EMPRESA_MASTER, 1).set(INS_CODIGO_EMPRESA, 1).set(INS_DT_VISITA, clock.today());
    // `site` is changed in place, so the second ticket repeats the company and the day, and
    // differs in its key and in being used.
    backOffice.insert(site.set(INS_PK_INGRESSO_SITE, 1));
    backOffice.insert(site.set(INS_PK_INGRESSO_SITE, 2).set(INS_UTILIZADO, u"S"_s));
    // The checks below work through transactions of their own, which would not see these rows
    // before the commit.
    backOffice.commit();

    const Venda sale = local->newHeader(u"000001"_s);
    Gerar_Ingresso(*dm, sale);
    EXPECT_EQ(Gerar_Ingresso(*dm, sale).value()[ING_NUMERO_INGRESSO], 2);
    // The figures fit a limit of 5: two tickets generated here, the one site ticket not yet used,
    // and 2 more make 5, while 3 more would make 6.
    EXPECT_TRUE(Verificar_Ingresso(*dm, 2_brl));
    EXPECT_FALSE(Verificar_Ingresso(*dm, 3_brl));
}

} // namespace
