/*
 * Runs the upkeep operations on a real database, with the embedded engine and through a server:
 * the full maintenance cycle, validation, the write mode, indexes and the history row. Results are
 * read back with queries, so a success message alone does not pass a test. Damage is made by
 * writing into the database file itself.
 */
#include "maintenance/operations/upkeep.h"
#include "shop.h"

#include <ibase.h>

namespace maintenance {
namespace {

using testing::IsEmpty;

struct Upkeep : ShopOnEitherEngine {
    // The base constructor has already chosen the engine, so the database is created through the
    // right one.
    Upkeep() { createDatabase(); }

    /// Spoils the last data page of the file, which holds rows of VENDA.
    void corrupt()
    {
        constexpr char DataPage = 5;
        const int pageSize = ask(u"SELECT MON$PAGE_SIZE FROM MON$DATABASE"_s).toInt();
        QFile file(job.settings.database().path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        // Starts at the last page and steps back until the first byte of a page, its type, is that
        // of a data page. With 8192-byte pages and 100 of them the search starts at 811008. It
        // relies on there being such a page, as the filled table ensures.
        qsizetype page = bytes.size() - pageSize;
        while (bytes[page] != DataPage)
            page -= pageSize;
        file.seek(page);
        file.write(QByteArray(pageSize, 0));
    }

    // One entry for each column of an index, as name:column, so an index on two columns appears
    // twice.
    QString indexes(IndexFilter filter)
    {
        QStringList names;
        for (const QStringList& row : Buscar_Indices(job, filter))
            names << row[1] + u':' + row[2];
        return names.join(u' ');
    }
};

INSTANTIATE_TEST_SUITE_P(, Upkeep, testing::Bool(), Upkeep::engineName);

TEST_P(Upkeep, TheCycleKeepsEveryRowEvenWithMetadataOnly)
{
    // With this option a backup holds no rows. The cycle replaces the database with what it
    // restores, so it must not follow the option here.
    job.settings.backupOptions |= isc_spb_bkp_metadata_only;
    job.settings.CaminhoAdicionalBackups = root.path();
    Realizar_Manutencao_GDB(job);

    EXPECT_EQ(console.takeTold(), u"Manutenção Realizada com Sucesso!"_s) << console.page;
    EXPECT_EQ(rows(), Rows);
    EXPECT_EQ(history(), u"MANUTENCAO"_s);
    EXPECT_EQ(rows(besideDatabase(u"MANUTENCAOBD_ANTERIOR_121220201530.FDB"_s)), Rows);
    // The cycle's own backup is not copied to the additional folder.
    EXPECT_THAT(namesIn(root.path(), u"*.GBK"_s), IsEmpty());
}

TEST_P(Upkeep, ValidationFindsCorruptionAndTheCycleMayStopThere)
{
    validateOnRequest(job);
    EXPECT_EQ(console.takeTold(), u"Validação do Banco de Dados Executado com Sucesso!"_s) << console.page;
    EXPECT_EQ(history(), u"VALIDACAO"_s);

    corrupt();
    // Answers no when asked whether to go on after the failed validation. The empty backup folder
    // below shows that the cycle stopped before its backup.
    console.answer = false;
    Realizar_Manutencao_GDB(job);
    EXPECT_THAT(console.takeTold(), Has(u"Deseja tentar realizar a Manutenção ?\nOperação Cancelada!"_s));
    EXPECT_THAT(console.page,
                testing::AllOf(Has(u"FALHA NA REALIZAÇÃO DA VALIDAÇÃO"_s), testing::Not(Has(u"SUCESSO"_s))));
    EXPECT_THAT(namesIn(inBackups(), u"*"_s), IsEmpty());
}

TEST_P(Upkeep, TheWriteModeReallyChanges)
{
    for (const auto& [mode, forced] : {std::pair{WriteMode::Assincronico, u"0"_s}, {WriteMode::Sincronico, u"1"_s}}) {
        changeWriteMode(job, mode);
        EXPECT_EQ(console.takeTold(), u"Modo de Escrita alterado com Sucesso!"_s);
        EXPECT_EQ(ask(u"SELECT MON$FORCED_WRITES FROM MON$DATABASE"_s), forced);
    }
    EXPECT_EQ(history(), u"ALTEROU MODO ESCRITA,ALTEROU MODO ESCRITA"_s);
}

TEST_P(Upkeep, AKeyIndexIsReportedAndTheRestAreDeactivated)
{
    const QString all = u"IX_CAIXA:CAIXA IX_CAIXA:NUMERO PK_VENDA:NUMERO ix texto:TEXTO"_s;
    EXPECT_EQ(indexes(IndexFilter::Ativos), all);
    EXPECT_EQ(indexes(IndexFilter::Inativos), QString());

    // The key's index cannot be deactivated. It is named twice but reported once, and its failure
    // does not stop the two after it.
    Alterar_Indice(job, {u"PK_VENDA"_s, u"PK_VENDA"_s, u"IX_CAIXA"_s, u"ix texto"_s}, IndexState::Inactive);
    EXPECT_THAT(console.told, testing::ElementsAre(Has(u"Erro Atualização do Índice: "_s)));
    EXPECT_EQ(indexes(IndexFilter::Ativos), u"PK_VENDA:NUMERO"_s);
    EXPECT_EQ(indexes(IndexFilter::Todos), all);

    Alterar_Indice(job, {u"IX_CAIXA"_s}, IndexState::Active);
    EXPECT_EQ(indexes(IndexFilter::Inativos), u"ix texto:TEXTO"_s);
}

TEST_P(Upkeep, TheHistoryRowFollowsTheSettings)
{
    HistoryTable& table = job.settings.history;
    Gerar_Registro_Log(job, u"A"_s);
    // Moves the time to a TIMESTAMP column and gives a user that is not a number; the row is
    // written with user 0. With no user at all, nothing is written and nothing is logged.
    table.CampoHora = u"MOMENTO"_s;
    table.CodigoUsuario = u"gerente"_s;
    Gerar_Registro_Log(job, u"B"_s);
    table.CodigoUsuario.clear();
    Gerar_Registro_Log(job, u"C"_s);
    EXPECT_EQ(console.page, QString());

    table.CodigoUsuario = u"1"_s;
    // A column name that is not a plain name is logged as a failure, and row D is not written.
    table.CampoCodigo = u"CODIGO /* */"_s;
    Gerar_Registro_Log(job, u"D"_s);
    EXPECT_THAT(console.page, Has(u"FALHA DURANTE TENTATIVA DE REGISTRAR O LOG DE OPERACOES:"_s));
    // Each entry is code, text and user, then date and time: 1A7 is row 1, text A, user 7. Row B
    // has no HORA, so MOMENTO is shown, where a time without a day falls on 1899-12-30.
    EXPECT_EQ(ask(u"SELECT LIST(CODIGO || TEXTO || USUARIO || ' ' || DIA || ' ' || COALESCE(HORA || '', MOMENTO || ''))"
                  " FROM HISTORICO"_s),
              u"1A7 2020-12-12 15:30:00.0000,2B0 2020-12-12 1899-12-30 15:30:00.0000"_s);
}

} // namespace
} // namespace maintenance
