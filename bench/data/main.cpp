// A save must not grow with the sale, nor a refresh of the local products with the size of the catalogue.
#include "data/local/word_index.h"
#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "demo/shop.h"
#include "figures/figures.h"
#include "platform/text.h"
#include "stores/stores.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

using namespace data;
using demo::produto::generated;

// Accepts the three statuses that mean success, DONE and ROW being those of a step. The message is
// the connection's latest one, so the check has to follow the call directly, before another call
// on the same file.
void require(sqlite3* file, int status)
{
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(file));
}

void run(sqlite3* file, const QString& sql)
{
    require(file, sqlite3_exec(file, qUtf8Printable(sql), nullptr, nullptr, nullptr));
}

// Binds one value in the form that loadCatalogue's columns expect: text as UTF-8, and amounts,
// moments and numbers as 64-bit integers. A double passes through Currency first, so it is stored
// on the same scale as an amount. Null is tested before the kinds because the last branch converts
// whatever is left to an integer.
void bind(sqlite3* file, sqlite3_stmt* insert, int index, const Value& value)
{
    namespace firebird = platform::firebird;
    int status = SQLITE_OK;
    if (firebird::isNull(value))
        status = sqlite3_bind_null(insert, index);
    else if (const auto* text = std::get_if<QString>(&value)) {
        const QByteArray bytes = text->toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because this buffer is
        // gone before the statement is stepped.
        status = sqlite3_bind_text(insert, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    } else if (const auto* bytes = std::get_if<QByteArray>(&value))
        status = sqlite3_bind_blob(insert, index, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
    else if (const auto* number = std::get_if<Currency>(&value))
        status = sqlite3_bind_int64(insert, index, number->raw());
    else if (const auto* moment = std::get_if<DateTime>(&value))
        status = sqlite3_bind_int64(insert, index, moment->raw());
    else if (const auto* real = std::get_if<double>(&value))
        status = sqlite3_bind_int64(insert, index, Currency::fromDouble(*real).raw());
    else
        status = sqlite3_bind_int64(insert, index, firebird::asInteger(value));
    require(file, status);
}

/// The least that a rebuild must do: the rows read in one query and inserted into a new file with the same indexes,
/// in one synced transaction.
void loadCatalogue(TDM& dm, const QString& path)
{
    const Table& table = Produto::table();
    sqlite3* file = nullptr;
    require(file, sqlite3_open(qUtf8Printable(path), &file));
    // Closes the file on a normal return and also when a later step throws.
    const auto close = qScopeGuard([&] { sqlite3_close_v2(file); });
    // The function must exist on this connection before a statement that names it runs. SQLite
    // accepts a function inside an index only if it is declared deterministic.
    require(file, sqlite3_create_function(
                      file, accentFreeFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                      [](sqlite3_context* context, int, sqlite3_value** arguments) {
                          // A NULL argument arrives as a null pointer, which fromUtf8 reads as an
                          // empty string.
                          const QByteArray text =
                              platform::removeAccents(
                                  QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]))))
                                  .toUtf8();
                          sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                      },
                      nullptr, nullptr));
    // A new file has nothing to roll back to; the commit still syncs it.
    run(file, u"PRAGMA journal_mode = MEMORY"_s);
    run(file, u"BEGIN"_s);
    // Text and memo columns compare without regard to ASCII case; the others are declared INTEGER,
    // to match what bind stores for amounts and dates.
    run(file, table.creation([](const ColumnInfo& column) {
        const bool isText = column.kind == ColumnKind::Text || column.kind == ColumnKind::Memo;
        return column.sqlName() + (isText ? u" TEXT COLLATE NOCASE"_s : u" INTEGER"_s);
    }));
    // One question mark for each column, so three columns would give ?,?,?. The INSERT names no
    // columns, which makes the order of the table's columns the order of the values.
    const QStringList places(qsizetype(table.columns.size()), u"?"_s);
    sqlite3_stmt* insert = nullptr;
    require(file,
            sqlite3_prepare_v2(file, qUtf8Printable(u"INSERT INTO %1 VALUES (%2)"_s.arg(table.name, places.join(u','))),
                               -1, &insert, nullptr));
    dm.read().scan(table, {}, {}, 0, [&](Record& row) {
        // SQLite counts parameters from 1, the row's values count from 0.
        for (qsizetype i = 0; i < row.values().size(); ++i)
            bind(file, insert, int(i + 1), row.values()[i]);
        require(file, sqlite3_step(insert));
        // A stepped statement must be reset before it takes new values; otherwise the next bind
        // fails.
        sqlite3_reset(insert);
    });
    sqlite3_finalize(insert);
    // Indexes are created after the rows, so each is built in one pass instead of being updated at
    // every insert.
    for (const Index& index : table.indexes)
        run(file, table.creation(index));
    for (const Index& index : table.wordIndexes) {
        for (const QString& statement : wordIndexCreation(table, index))
            run(file, statement);
    }
    run(file, u"COMMIT"_s);
}

void measureRefresh(TDM& dm, TDMXML& local, const QString& scratch)
{
    const auto refresh = [&] { return figures::millisecondsOf([&] { local.VerificaConexao(Refresh::WhenDue); }); };
    std::vector<double> rebuilds, loads;
    for (int round = 0; round < 3; ++round) {
        // An emptied stamp makes the next refresh take the whole catalogue again. Rebuild and load
        // alternate within a round, so a passing load on the machine touches both.
        local.CDS_ITENS.file.setStamp(Produto::table(), {});
        rebuilds.push_back(refresh());
        // Each round writes a file of its own, as creating the table would fail in one that
        // already has it. Its removal stays outside the timing.
        const QString path = scratch + u"/load%1.cds"_s.arg(round);
        loads.push_back(figures::millisecondsOf([&] { loadCatalogue(dm, path); }));
        QFile::remove(path);
    }
    figures::print("catalogue_rebuild_ms", figures::median(rebuilds));
    figures::print("catalogue_load_ms", figures::median(loads));
    figures::print("catalogue_rebuild_over_load", figures::median(rebuilds) / figures::median(loads));

    // The upper bound is exclusive: 0 selects no product, 1 only the first generated one, and 1000
    // those from 0 to 999.
    for (const int changed : {0, 1, 1000}) {
        std::vector<double> times;
        for (int round = 0; round < 5; ++round) {
            // Adding 0,01 each time gives every round a real change to fetch. The write itself is
            // not timed.
            dm.write([&](Transaction& transaction) {
                transaction.update(ITR_CODIGO_EMPRESA == demo::empresa && ITR_CODIGO_ESTAB == demo::estabelecimento &&
                                       ITR_CODIGO >= generated(0).code && ITR_CODIGO < generated(changed).code,
                                   {ITR_VLR_VENDA.plus(0.01_brl)});
            });
            times.push_back(refresh());
        }
        figures::print("catalogue_refresh_" + std::to_string(changed) + "_changed_ms", figures::median(times));
    }
}

void measureSale(TDMXML& local)
{
    VendaAtual& sale = local.vendaAtual;
    // Throws if the product is not found, before any sale begins.
    const Produto product = local.product(generated(0).code).value();
    std::vector<double> early, late, sending;
    for (int round = 0; round < 7; ++round) {
        sale.begin(local.newHeader(sale.nextNumber()));
        for (int item = 1; item <= 502; ++item) {
            const double time = figures::millisecondsOf([&] { sale.saveItem(newItem(sale.header(), product, 1_brl)); });
            // Items 3 to 7 count as early and 498 to 502 as late, which is why the loop runs to
            // 502. Seven rounds give 35 times for each group.
            if (std::abs(item - 5) <= 2)
                early.push_back(time);
            if (std::abs(item - 500) <= 2)
                late.push_back(time);
        }
        // The sale is closed through a changed copy of its header before the sending is timed.
        sale.saveHeader(Venda(sale.header()).set(VEN_VENDA_ENCERRADA, u"S"_s));
        sending.push_back(figures::millisecondsOf([&] { local.Atualiza_Retaguarda(); }));
    }
    figures::print("item_save_5th_ms", figures::median(early));
    figures::print("item_save_500th_over_5th", figures::median(late) / figures::median(early));
    figures::print("sending_500_items_ms", figures::median(sending));
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    const QTemporaryDir root;
    qputenv("ZOZ_ROOT", root.path().toUtf8());
    demo::createShop(demo::largeShop);
    // The local data works on dm, so dm is declared first and outlives it.
    TDM dm(stores::registerOne());
    TDMXML local(dm);
    measureRefresh(dm, local, root.path());
    measureSale(local);
}
