#include "sweep/books.h"

#include "data/schema/customers.h"
#include "data/schema/products.h"
#include "data/schema/records.h"
#include "demo/names.h"
#include "demo/stand_ins.h"
#include "platform/firebird/connection.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "sweep/purchase.h"
#include "sweep/scenarios.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <functional>
#include <map>

namespace sweep {
namespace {

namespace firebird = platform::firebird;

/// The authority's numbers that the books keep: more than a shift draws.
constexpr int numbersKept = 32;

// The path as the station knows it; mapPath turns it into the real folder wherever it is used
// here.
const QString localFolder = u"C:\\Kelm\\Pdv\\Bd"_s;

template <class R, class T>
QString nameOf(data::Column<R, T> column)
{
    return column.info().sqlName();
}

// Fills the row by position: value 0 goes to column 0, and so on. The query must therefore select
// the table's columnList as it stands.
template <class R>
R rowOf(const firebird::Values& values)
{
    R row;
    for (size_t column = 0; column < values.size(); ++column)
        row.setValue(int(column), values[column]);
    return row;
}

/// The whole table, or the rows that `condition` takes, in the database.
template <class R>
std::vector<R> rowsIn(firebird::Transaction& database, const QString& condition = {},
                      const firebird::Values& parameters = {}, const QString& order = {})
{
    const data::Table& table = R::table();
    // The condition and the order are pasted in as SQL, while values travel separately as
    // parameters for the condition's question marks.
    QString sql = u"SELECT %1 FROM %2"_s.arg(table.columnList, table.name);
    if (!condition.isEmpty())
        sql += u" WHERE "_s + condition;
    if (!order.isEmpty())
        sql += u" ORDER BY "_s + order;
    std::vector<R> rows;
    for (const firebird::Values& values : database.query(sql, parameters))
        rows.push_back(rowOf<R>(values));
    return rows;
}

/// An SQLite file of the station's own disk.
class LocalTable {
public:
    /// A table that was never written has no file yet, and no rows.
    explicit LocalTable(const QString& name)
    {
        const QString path = QDir(platform::mapPath(localFolder)).filePath(name + u".cds"_s);
        if (!QFileInfo::exists(path))
            return;
        // Read-only also means that SQLite creates no file, so looking at a table cannot make it
        // seem to have been written.
        if (sqlite3_open_v2(qUtf8Printable(path), &connection_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw platform::Error(u"the local file %1 cannot be read"_s.arg(path));
    }
    // Closing a null connection does nothing, which covers the table that has no file.
    ~LocalTable() { sqlite3_close_v2(connection_); }
    LocalTable(const LocalTable&) = delete;
    LocalTable& operator=(const LocalTable&) = delete;

    /// Numbers and moments are kept as integers, a decimal in ten-thousandths and a moment in milliseconds.
    template <class R>
    std::vector<R> rows()
    {
        if (!connection_)
            return {};
        const data::Table& table = R::table();
        sqlite3_stmt* statement = nullptr;
        const QString sql = u"SELECT %1 FROM %2 ORDER BY rowid"_s.arg(table.columnList, table.name);
        if (sqlite3_prepare_v2(connection_, qUtf8Printable(sql), -1, &statement, nullptr) != SQLITE_OK)
            throw platform::Error(u"the local table %1 cannot be read"_s.arg(table.name));
        // Finalizes the statement on each way out, also when building a row throws.
        const auto finish = qScopeGuard([&] { sqlite3_finalize(statement); });
        std::vector<R> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            firebird::Values values;
            for (int column = 0; column < int(table.columns.size()); ++column)
                values.push_back(valueOf(statement, column, table.columns[column].kind));
            rows.push_back(rowOf<R>(values));
        }
        return rows;
    }

private:
    // Turns a stored value into the kind that the schema gives its column, since SQLite itself
    // knows no decimals or moments. A Decimal stored as 12500 becomes 1.25, and a Timestamp stored
    // as 1000 is one second from the zero moment.
    static firebird::Value valueOf(sqlite3_stmt* statement, int column, data::ColumnKind kind)
    {
        // Has to come first: SQLite reads a NULL as the number 0 or as no text, and the difference
        // would be lost.
        if (sqlite3_column_type(statement, column) == SQLITE_NULL)
            return firebird::Null();
        const qint64 number = sqlite3_column_int64(statement, column);
        switch (kind) {
        case data::ColumnKind::Integer:
        case data::ColumnKind::BigInteger:
            return number;
        case data::ColumnKind::Decimal:
            return Currency::fromRaw(number);
        case data::ColumnKind::Timestamp:
            return DateTime::fromRaw(number);
        case data::ColumnKind::Bytes:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                              sqlite3_column_bytes(statement, column));
        case data::ColumnKind::Text:
        case data::ColumnKind::Memo:
            // Both text kinds leave the switch and are read as UTF-8 below.
            break;
        }
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
    }

    sqlite3* connection_ = nullptr;
};

/// The rows of a sale hang from its header by company, establishment, number, series and day.
template <class R>
void hang(std::vector<SaleBook>& sales, std::vector<R> SaleBook::*member, const std::vector<R>& rows,
          data::Column<R, qint64> company, data::Column<R, QString> establishment, data::Column<R, QString> number,
          data::Column<R, QString> series, data::Column<R, DateTime> day)
{
    // Compares every row with every sale, and `member` says which of the sale's lists takes it. A
    // row that fits no header is left out, and one that fits two headers goes to both, so a
    // doubled sale shows its rows twice. Within a list the rows keep the order in which they were
    // read.
    for (const R& row : rows) {
        for (SaleBook& sale : sales) {
            const data::Venda& header = sale.header;
            if (row[company] == header[VEN_CODIGO_EMPRESA] && row[establishment] == header[VEN_CODIGO_ESTAB] &&
                row[number] == header[VEN_NUMERO] && row[series] == header[VEN_SERIE] &&
                row[day] == header[VEN_DT_EMISSAO])
                (sale.*member).push_back(row);
        }
    }
}

// The headers come first because hang() only adds to sales already in the list. Each table of rows
// is then read once, whole, and shared out among them.
std::vector<SaleBook> salesIn(firebird::Transaction& database)
{
    std::vector<SaleBook> sales;
    for (const data::Venda& header : rowsIn<data::Venda>(database, {}, {}, nameOf(VEN_IDENTIFICADOR)))
        sales.push_back({.header = header});
    hang(sales, &SaleBook::items, rowsIn<data::ItemVenda>(database), ITV_CODIGO_EMPRESA, ITV_CODIGO_ESTAB,
         ITV_NUMERO_CUPOM, ITV_SERIE_CUPOM, ITV_DT_HR_CUPOM);
    hang(sales, &SaleBook::grid, rowsIn<data::GradeItemVenda>(database), GIV_CODIGO_EMPRESA, GIV_CODIGO_ESTAB,
         GIV_NUMERO_CUPOM, GIV_SERIE_CUPOM, GIV_DT_HR_CUPOM);
    hang(sales, &SaleBook::instalments, rowsIn<data::ParcelaVenda>(database), PAR_CODIGO_EMPRESA, PAR_CODIGO_ESTAB,
         PAR_NUMERO_VENDA, PAR_SERIE_VENDA, PAR_DT_VENDA);
    hang(sales, &SaleBook::cards, rowsIn<data::MultiploCartao>(database), MCA_CODIGO_EMPRESA, MCA_CODIGO_ESTAB,
         MCA_NUMERO_VENDA, MCA_SERIE_VENDA, MCA_DT_VENDA);
    hang(sales, &SaleBook::tef, rowsIn<data::TransacaoTEF>(database), TEF_CODIGO_EMPRESA, TEF_CODIGO_ESTAB,
         TEF_NUMERO_VENDA, TEF_SERIE_VENDA, TEF_DT_VENDA);
    return sales;
}

// Serves both to recognise a withdrawal seen before and as the text in the books. The judge takes
// what follows the first space as the value, so the separator must stay.
QString withdrawalOf(const data::SangriaSuprimento& movement)
{
    return movement[SAN_NUMERO_COO] + u' ' + platform::formatDecimal(movement[SAN_VALOR]);
}

void readStation(Books& books)
{
    firebird::Connection connection(books.shop.station, books.shop.login);
    firebird::Transaction database = connection.begin(firebird::Access::ReadOnly);
    books.sales = salesIn(database);
    // By code, so that the judge can subtract what was sold from the stock before and compare
    // product by product.
    for (const data::Produto& product : rowsIn<data::Produto>(database))
        books.stock[product[ITR_CODIGO]] = product[ITR_SALDO];
    // Without a row for this customer the loop does not run and the balance stays at its initial
    // value.
    for (const data::Cliente& customer :
         rowsIn<data::Cliente>(database, nameOf(CLR_CODIGO) + u" = ?"_s, {purchase::customer.code}))
        books.balance = customer[CLR_VLR_SALDO];
    std::vector<data::SangriaSuprimento> movements = rowsIn<data::SangriaSuprimento>(database);
    // The local rows go after the database's. The judge reads the last withdrawal as the newest,
    // so a movement still waiting in the local file has to end up there.
    std::ranges::copy(LocalTable(u"SangriaSuprimento"_s).rows<data::SangriaSuprimento>(),
                      std::back_inserter(movements));
    for (const data::SangriaSuprimento& movement : movements) {
        // Other kinds of movement are passed over, and a withdrawal found in both places is taken
        // once, by its number and value.
        if (movement[SAN_TIPO] == u"SAN" && !books.withdrawals.contains(withdrawalOf(movement)))
            books.withdrawals += withdrawalOf(movement);
    }
    // A line waits in the local file until a delivery sends it; one sent before a crash could remove it is in both.
    std::map<QString, QString> lines;
    // Keyed by identifier, so a line held in both places counts once; the database's text, read
    // second, replaces the local one. The map also hands the lines over sorted by identifier,
    // whichever place they came from.
    for (const data::Log& line : LocalTable(u"Log"_s).rows<data::Log>())
        lines[line[LOG_IDENTIFICADOR]] = line[LOG_OPERACAO_REALIZADA].simplified();
    // Lines without an identifier are left out, as they would all fall on the same key. A NULL one
    // goes too, because comparing it with '' is not true in SQL.
    for (const data::Log& line : rowsIn<data::Log>(database, nameOf(LOG_IDENTIFICADOR) + u" <> ''"_s))
        lines[line[LOG_IDENTIFICADOR]] = line[LOG_OPERACAO_REALIZADA].simplified();
    for (const auto& [identifier, text] : lines)
        books.log += text;
}

void readLocalFiles(Books& books)
{
    // Adds up all the rows of the cash control, so the totals span every day that the file holds.
    for (const data::ControleValoresCaixa& day : LocalTable(u"ControlaValores"_s).rows<data::ControleValoresCaixa>()) {
        books.cash += day[CVA_VLR_MOVIMENTACAO];
        books.withdrawn += day[CVA_VLR_SANGRIA];
    }
    books.localSales = LocalTable(u"Venda"_s).rows<data::Venda>();
    const QDir folder(platform::mapPath(localFolder));
    books.damagedFiles = folder.entryList({u"*.danificado_*"_s});
    for (const QString& table : folder.entryList({u"*.cds"_s})) {
        // Removes the four characters of ".cds": "Venda.cds" is compared with "Venda.bac" and
        // reported as "Venda".
        const QString copy = table.chopped(4) + u".bac"_s;
        // A missing copy counts as stale. The rows are compared and not the bytes, since two
        // SQLite files can hold the same rows in differently laid out pages.
        if (!folder.exists(copy) || rowsOf(folder.filePath(table)) != rowsOf(folder.filePath(copy)))
            books.staleCopies += table.chopped(4);
    }
}

void readCentral(Books& books)
{
    firebird::Connection connection(books.shop.central, books.shop.login);
    firebird::Transaction central = connection.begin(firebird::Access::ReadOnly);
    // Taken whole, without a filter, so that the judge can count the rows of a pre-sale and notice
    // a doubled one.
    books.preSales = rowsIn<data::PreVenda>(central, {}, {}, nameOf(PRE_NUMERO));
}

void readBackOffice(Books& books)
{
    firebird::Connection connection(books.shop.backOffice, books.shop.login);
    firebird::Transaction backOffice = connection.begin(firebird::Access::ReadOnly);
    books.tickets =
        firebird::asInteger(backOffice.queryValue(u"SELECT COUNT(*) FROM %1"_s.arg(data::Ingresso::table().name)));
    books.orders = rowsIn<data::PedidoRetaguarda>(backOffice, {}, {}, nameOf(PVE_PK_PREVENDA));
    for (const data::PedidoRetaguarda& order : books.orders) {
        const auto tables =
            rowsIn<data::MesaRestauranteSaida>(backOffice, nameOf(MRS_FK_SAIDA) + u" = ?"_s, {order[PVE_CODIGO_SAIDA]});
        // An order without an exit code or without a table row gets no entry, which the judge
        // reads as having no table to close; false means that there is one still open. A closing
        // date in the first row is what counts as closed.
        if (order[PVE_CODIGO_SAIDA] != 0 && !tables.empty())
            books.closedTables[order[PVE_PK_PREVENDA]] = !tables.front().isNull(MRS_DATA_FECHAMENTO);
    }
}

void readStandIns(Books& books, const demo::StandIns& standIns)
{
    books.notes = standIns.authority.documents();
    books.events = standIns.authority.requests(authority::Service::Event);
    // Number 1 lands at index 0, and the judge looks up number n at n - 1, so the loop must start
    // at 1 and skip none.
    for (int number = 1; number <= numbersKept; ++number)
        books.numbers.push_back(standIns.authority.stateOf(demo::caixa.toInt(), number));
    books.coupons = standIns.device.coupons();
    books.cards = standIns.network.transactions();
    // Each manager keeps its ledger in a folder of its own name on the station's drive C; the name
    // is stored with each card to tell the managers apart.
    for (const QString& name : dialUpManagers) {
        for (const dialup_manager::Transaction& card : dialup_manager::readLedger(platform::mapPath(u"C:\\"_s + name)))
            books.managerCards.push_back({name, card});
    }
}

} // namespace

// An item counts as live unless its flag is exactly "S", so an empty flag is live too. The order
// is kept, as the judge compares the product codes in sequence.
std::vector<data::ItemVenda> SaleBook::liveItems() const
{
    std::vector<data::ItemVenda> live;
    std::ranges::copy_if(items, std::back_inserter(live),
                         [](const data::ItemVenda& item) { return item[ITV_CANCELADO] != u"S"; });
    return live;
}

Books readBooks(const Shop& shop, const demo::StandIns* standIns)
{
    // The shop has to be in place before the readers run, because they take their addresses and
    // login from it.
    Books books{.shop = shop};
    readStation(books);
    readLocalFiles(books);
    readCentral(books);
    readBackOffice(books);
    if (standIns)
        readStandIns(books, *standIns);
    return books;
}

QString rowsOf(const QString& path)
{
    sqlite3* connection = nullptr;
    // Set before the file is opened, because SQLite usually hands out a connection even when
    // opening fails, and that one must be closed too.
    const auto close = qScopeGuard([&] { sqlite3_close_v2(connection); });
    if (sqlite3_open_v2(qUtf8Printable(path), &connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return u"unreadable"_s;
    QString rows;
    // Runs one query and gives each row to `visit`. A query that cannot be prepared leaves its own
    // text in the result and the rest goes on. A file that is no database is often noticed here
    // and not at opening, since SQLite reads its content late.
    const auto query = [&](const QString& sql, const std::function<void(sqlite3_stmt*)>& visit) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(connection, qUtf8Printable(sql), -1, &statement, nullptr) != SQLITE_OK)
            return void(rows += u"unreadable "_s + sql);
        while (sqlite3_step(statement) == SQLITE_ROW)
            visit(statement);
        sqlite3_finalize(statement);
    };
    const auto text = [](sqlite3_stmt* statement, int column) {
        // A NULL gives a null pointer, which becomes an empty string, so it shows as an empty
        // field.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
    };
    QStringList tables;
    // Sorted by name, so that two files with the same tables give the same text even if these were
    // created in another order.
    query(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s,
          [&](sqlite3_stmt* statement) { tables += text(statement, 0); });
    for (const QString& table : tables) {
        // The columns are whatever the file has, with no schema consulted. A row of 7 and "abc"
        // becomes "7|abc|" and a line end.
        query(u"SELECT * FROM \"%1\" ORDER BY rowid"_s.arg(table), [&](sqlite3_stmt* statement) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                rows += text(statement, column) + u'|';
            rows += u'\n';
        });
    }
    return rows;
}

} // namespace sweep
