/*
 * Keeps the local copies of the master tables in step with the database and decides whether the
 * station can work without it. `VerificaConexao` probes the database and then goes through
 * `masters_`: `catchUp` copies just the rows changed since the stamp held in a file, and where it
 * can't, `refill` rebuilds the table. Both take the new stamp before they read rows, so a change
 * made meanwhile is met again later instead of being missed. When the database is out of reach,
 * `goOffline` accepts the local copies only if each one has a usable stamp.
 */
#include "data/tdmxml.h"

#include "data/rights.h"
#include "data/sale/rules.h"
#include "data/schema/changes.h"
#include "data/tdmxml_aside.h"
#include "platform/paths.h"

#include <QScopeGuard>

namespace data {

namespace {

/// From this many rows on, rebuilding a table keeps the operator waiting.
constexpr int longTableRows = 5'000;
constexpr std::chrono::minutes longRefreshInterval(10);

const Table& tableOf(const LocalFiles& master)
{
    return *master.files().front().table;
}

// Tests the stamp and not the rows, so that an empty table is not in itself taken for a missing
// copy.
bool isFilled(LocalFiles& master)
{
    const QString stamp = master.stamp(tableOf(master));
    return !stamp.isEmpty() && stamp != LocalFiles::lostStamp;
}

/// The keys changed since a stamp, and the rows that they now have in the database.
struct CaughtUp {
    // The stamp that the keys were asked for. `catchUp` compares it with the file's own, once that
    // is locked, to tell whether these changes still fit.
    QString since;
    // Nothing when the changes since the stamp can't be told, so that only a rebuild will do; an
    // empty list when nothing changed.
    std::optional<std::vector<Record>> keys;
    // A deleted row leaves its key above and nothing here: with three keys of which one was
    // deleted, `copyRows` removes three rows and stores two.
    std::vector<Record> rows;
};

// Without keys this gives no rows and does not fail, so the caller must test `keys` before
// `copyRows`, which reads it unchecked.
CaughtUp changesSince(Transaction& database, const Table& table, const QString& stamp)
{
    CaughtUp changes{stamp, keysChangedSince(database, table, stamp), {}};
    for (const Record& key : changes.keys.value_or(std::vector<Record>()))
        database.scan(table, clauses::sameKey(key), {}, 0,
                      [&](Record& row) { changes.rows.push_back(withoutSecrets(std::move(row))); });
    return changes;
}

/// All the removals come first, because keys that differ only in case are one key in a local file.
void copyRows(LocalFiles& master, const CaughtUp& changes)
{
    for (const Record& key : *changes.keys)
        master.remove(key);
    for (const Record& row : changes.rows)
        master.store(row);
}

} // namespace

// The member pointer picks the same table in the instance that shares its files. This runs while
// the tables are being initialised, so `dm_`, `folder_` and `sharing_` must stay declared ahead of
// them in the class.
template <class R>
TabelaLocal<R> TDMXML::local(const QString& name, TabelaLocal<R> TDMXML::*member, LocalFiles::Size size)
{
    if (sharing_)
        return {dm_.environment(), folder_, name, size, (sharing_->*member).file.shared()};
    return {dm_.environment(), folder_, name, size};
}

template <class R>
TabelaLocal<R> TDMXML::master(const QString& name, TabelaLocal<R> TDMXML::*member)
{
    return local(name, member, LocalFiles::Size::Large);
}

template <class R>
TabelaLocal<R> TDMXML::movement(const QString& name, TabelaLocal<R> TDMXML::*member)
{
    return local(name, member, LocalFiles::Size::Small);
}

// Passing the object itself means that it shares with nobody: the other constructor compares the
// address and then leaves `sharing_` null.
TDMXML::TDMXML(TDM& dm) : TDMXML(dm, *this) {}

TDMXML::TDMXML(TDM& dm, const TDMXML& sharing)
    : dm_(dm), folder_(platform::mapPath(u"C:\\Kelm\\Pdv\\Bd"_s)), sharing_(&sharing == this ? nullptr : &sharing),
      vendaAtual(dm, folder_, sharing_ ? sharing_->vendaAtual.shared() : std::shared_ptr<SharedFiles>()),
      CDS_EMPRESA(master(u"Empresa"_s, &TDMXML::CDS_EMPRESA)),
      CDS_ESTAB(master(u"Estabelecimento"_s, &TDMXML::CDS_ESTAB)),
      CDS_USUARIO(master(u"Usuario"_s, &TDMXML::CDS_USUARIO)), CDS_MAPA(master(u"Mapa"_s, &TDMXML::CDS_MAPA)),
      CDS_DICIONARIO(master(u"Dicionario"_s, &TDMXML::CDS_DICIONARIO)),
      CDS_VENDEDOR(master(u"Vendedor"_s, &TDMXML::CDS_VENDEDOR)), CDS_ITENS(master(u"Item"_s, &TDMXML::CDS_ITENS)),
      CDS_CODIGOBARRAS(master(u"CodBarr"_s, &TDMXML::CDS_CODIGOBARRAS)),
      CDS_MIXITENS(master(u"MixItens"_s, &TDMXML::CDS_MIXITENS)),
      CDS_TIPOGRADE(master(u"TipoGrade"_s, &TDMXML::CDS_TIPOGRADE)),
      CDS_ITEMTIPOGRADE(master(u"ItemTipoGrade"_s, &TDMXML::CDS_ITEMTIPOGRADE)),
      CDS_CLIENTERESUMIDO(master(u"Cliente"_s, &TDMXML::CDS_CLIENTERESUMIDO)),
      CDS_CLIENTEINAD(master(u"ClienteInad"_s, &TDMXML::CDS_CLIENTEINAD)),
      CDS_PRECOCLIENTE(master(u"PrecoCliente"_s, &TDMXML::CDS_PRECOCLIENTE)),
      CDS_DEPENDENTE(master(u"Dependente"_s, &TDMXML::CDS_DEPENDENTE)),
      CDS_PLACA(master(u"Placa"_s, &TDMXML::CDS_PLACA)), CDS_ADMCARTAO(master(u"AdCartao"_s, &TDMXML::CDS_ADMCARTAO)),
      CDS_TIPODOC(master(u"TipoDoc"_s, &TDMXML::CDS_TIPODOC)), CDS_FERIADO(master(u"Feriado"_s, &TDMXML::CDS_FERIADO)),
      CDS_SANGRIASUPRIMENTO(movement(u"SangriaSuprimento"_s, &TDMXML::CDS_SANGRIASUPRIMENTO)),
      CDS_LOG(movement(u"Log"_s, &TDMXML::CDS_LOG)),
      CDS_CONTROLAVALORESCAIXA(movement(u"ControlaValores"_s, &TDMXML::CDS_CONTROLAVALORESCAIXA))
{
    // The tables that are refreshed, in this order, and that `goOffline` requires. The movement
    // tables stay out, since a rebuild from the database would not know the rows still waiting
    // here.
    masters_ = {&CDS_EMPRESA.file,     &CDS_ESTAB.file,        &CDS_USUARIO.file,       &CDS_MAPA.file,
                &CDS_DICIONARIO.file,  &CDS_VENDEDOR.file,     &CDS_ITENS.file,         &CDS_CODIGOBARRAS.file,
                &CDS_MIXITENS.file,    &CDS_TIPOGRADE.file,    &CDS_ITEMTIPOGRADE.file, &CDS_CLIENTERESUMIDO.file,
                &CDS_CLIENTEINAD.file, &CDS_PRECOCLIENTE.file, &CDS_DEPENDENTE.file,    &CDS_PLACA.file,
                &CDS_ADMCARTAO.file,   &CDS_TIPODOC.file,      &CDS_FERIADO.file};
    for (LocalFiles* master : masters_)
        // Its rows keep coming from the database: a refill that fails now is tried again at each connection.
        master->onLost = [this, master] {
            // The test is whether `refill` gave a count at all, so an empty table, with a count of
            // 0, is `Rebuilt` too.
            return dm_.isOnline() && refill(*master) ? LocalFiles::Loss::Rebuilt : LocalFiles::Loss::Pending;
        };
}

Connectivity TDMXML::VerificaConexao(Refresh refresh)
{
    try {
        if (dm_.VerificaConexaoBanco()) {
            // Lets `goOffline` warn again at the next outage.
            isReportedOffline_ = false;
            refreshMasters(refresh);
        }
        const qint64 company = dm_.station().company;
        // Done off line too, from the local copy. Without a company in the station's values the
        // search has no condition, and when no row is found the blank `Empresa` changes no path.
        if (isFilled(CDS_EMPRESA.file))
            dm_.adoptPaths(CDS_EMPRESA.find(company ? EMP_CODIGO == company : Where<Empresa>()).value_or(Empresa()));
        // Two tests, because the probe may have failed, or may have succeeded and the connection
        // been lost during the refresh.
        return dm_.isOnline() && dm_.connectionError().isEmpty() ? Connectivity::Online : goOffline();
    } catch (const platform::Error& error) {
        reportRefreshFailure(u"dos arquivos locais"_s, error);
        return dm_.isOnline() ? Connectivity::Online : Connectivity::Offline;
    }
}

void TDMXML::refreshMasters(Refresh refresh)
{
    const Environment& environment = dm_.environment();
    const DateTime now = environment.clock->now();
    // The absolute difference matters when the clock is set back: with the last long refresh at
    // 10:00 and the clock now at 9:00, the 60 minutes count as elapsed, and long tables need not
    // wait until after 10:00 comes round again.
    const bool mayTakeLong =
        refresh != Refresh::WhenDue || std::chrono::abs(now - lastLongRefresh_) >= longRefreshInterval;
    Transaction database = dm_.read();

    // Closes the wait window on an exception too; it is dismissed below when no window was shown.
    auto closeWait = qScopeGuard([&] { environment.wait({}); });
    bool isWaiting = false;
    for (LocalFiles* master : masters_) {
        const Table& table = tableOf(*master);
        // Once the connection drops, the remaining tables are passed over. `catchUp` also gives
        // true after a failure that it reported, so an error there does not lead to a rebuild.
        if (!dm_.isOnline() || (refresh != Refresh::All && catchUp(database, *master)))
            continue;
        // Such a table keeps its older rows until the interval has passed. One that was never
        // filled is rebuilt whatever the interval, since the station can't go off line without it.
        if (!mayTakeLong && isFilled(*master) && master->countRows(table, {}) >= longTableRows)
            continue;
        isWaiting = true;
        const QString waiting = u"Aguarde, atualizando dados... "_s + master->files().front().name;
        environment.wait(waiting);
        const auto progress = [&](qint64 done, qint64 total) {
            environment.wait(done < total ? u"%1\n%L2 de %L3 registros"_s.arg(waiting).arg(done).arg(total)
                                          : u"%1\nOrganizando os índices"_s.arg(waiting));
        };
        // An empty optional compares less than any number, so a failed refill does not start the
        // interval. `mayTakeLong` was settled before the loop, so one long rebuild does not hold
        // back the next in the same pass.
        if (refill(*master, progress) >= longTableRows)
            lastLongRefresh_ = now;
    }
    if (!isWaiting)
        closeWait.dismiss();
}

bool TDMXML::catchUp(Transaction& database, LocalFiles& master)
{
    const Table& table = tableOf(master);
    // Reads the stamp anew at each call, so that the second one asks by the file opened after
    // `close`.
    const auto changedKeys = [&] { return keysChangedSince(database, table, master.stamp(table)); };
    try {
        std::optional<std::vector<Record>> keys = changedKeys();
        if (!keys) {
            // Another screen's process may have put a newer file in place of the one that is open here.
            master.close();
            keys = changedKeys();
        }
        if (!keys || keys->empty())
            return keys.has_value();

        // Must precede the reading of the changes: a stamp taken after it could cover a change
        // that was not copied.
        const QString stamp = closeBatch(dm_, table);
        // Asked again, since the batch may hold later changes, and before the file is locked, so that the other
        // threads' use of it waits for its commit alone.
        CaughtUp changes = changesSince(database, table, master.stamp(table));
        // The rows and their stamp go in together, so that the file never claims changes it lacks.
        master.transaction([&] {
            // Another thread may have brought it up to date meanwhile, or a damaged file given way to an older copy.
            if (const QString since = master.stamp(table); since != changes.since)
                changes = changesSince(database, table, since);
            // If the stamp found under the lock allows no catching up, nothing is written and the
            // false result leads to a rebuild.
            if (changes.keys) {
                copyRows(master, changes);
                master.setStamp(table, stamp);
            }
        });
        return changes.keys.has_value();
    } catch (const platform::Error& error) {
        reportRefreshFailure(u"do arquivo "_s + master.path(master.files().front()), error);
        return true;
    }
}

std::optional<qint64> TDMXML::refill(LocalFiles& master, const Progress& progress)
{
    const Table& table = tableOf(master);
    qint64 count = 0;
    try {
        const QString stamp = closeBatch(dm_, table);
        const qint64 total = progress ? dm_.read().countRows(table, {}) : 0;
        // About fifty reports for a long table, but none more often than every 1,000 rows: 200,000
        // rows give a step of 4,000, and 12,000 rows a step of 1,000 instead of 240.
        const qint64 step = std::max<qint64>(total / 50, 1'000);
        master.rebuild(table, stamp, [&](Store& file) {
            dm_.read().scan(table, {}, {}, 0, [&](Record& row) {
                file.store(withoutSecrets(std::move(row)));
                // The total passed here stays above the count, even if the table grew since it was
                // counted: at row 12,000 of 12,000 it is 12,001. Equal numbers are kept for the
                // call after the scan, which changes the wait text.
                if (++count % step == 0 && progress)
                    progress(count, std::max(total, count + 1));
            });
            if (progress && total >= step)
                progress(count, count);
        });
    } catch (const platform::Error& error) {
        reportRefreshFailure(u"do arquivo "_s + master.path(master.files().front()), error);
        return std::nullopt;
    }
    return count;
}

void TDMXML::reportRefreshFailure(const QString& subject, const platform::Error& error)
{
    const QString text = u"Não foi possível atualizar os dados "_s + subject + u'.';
    dm_.environment().log(u"006 - ERRO ao Gerar XML: "_s + text + u' ' + error.message());
    // Off line it is only logged, as `goOffline` has a message of its own for that.
    if (dm_.isOnline())
        dm_.environment().show(text, error.message());
}

Connectivity TDMXML::goOffline()
{
    const Environment& environment = dm_.environment();
    QStringList missing;
    for (LocalFiles* master : masters_) {
        // One missing file is enough to make the station unusable. This is checked ahead of the
        // once-only warning, so it is told at each call.
        if (!isFilled(*master))
            missing += master->path(master->files().front());
    }
    if (!missing.isEmpty()) {
        environment.show(u"O Banco de Dados não responde e faltam arquivos locais para trabalhar Off-Line. "
                         "O sistema será encerrado."_s,
                         dm_.connectionError() + u'\n' + missing.join(u'\n'));
        return Connectivity::Unusable;
    }
    if (!std::exchange(isReportedOffline_, true)) {
        const QString text =
            u"Esta estação NFC-e está Off-Line, antes de continuar verificar se o servidor ZOZ está ativo."_s;
        environment.show(text + u" Caso continue, os cupons serão gravados no disco local."_s, dm_.connectionError());
        environment.log(u"022 - AVISO: "_s + text);
    }
    return Connectivity::Offline;
}

std::optional<Estabelecimento> TDMXML::establishment()
{
    const StationValues station = dm_.station();
    return CDS_ESTAB.find(ESR_CODIGO_EMPRESA == station.company && ESR_CODIGO == station.establishment);
}

std::optional<Produto> TDMXML::product(const QString& code)
{
    const StationValues station = dm_.station();
    return CDS_ITENS.find(ITR_CODIGO_EMPRESA == station.company && ITR_CODIGO_ESTAB == station.establishment &&
                          ITR_CODIGO == code);
}

std::optional<CodigoBarras> TDMXML::barcode(const QString& code)
{
    const StationValues station = dm_.station();
    return CDS_CODIGOBARRAS.find(COB_CODIGO_EMPRESA == station.company && COB_CODIGO_ESTAB == station.establishment &&
                                 COB_CODIGO_EAN == code);
}

Venda TDMXML::newHeader(const QString& number)
{
    const std::optional<Estabelecimento> emitter = establishment();
    // Stops the sale before it has a header without its issuer.
    if (!emitter)
        throw platform::Error(u"O Estabelecimento %1 não está cadastrado."_s.arg(dm_.station().establishment));
    return data::newHeader(number, dm_.station(), *emitter, dm_.environment().clock->now());
}

void TDMXML::saveLog(Log line)
{
    // Chosen here, so that a commit whose answer was lost and the later upload write the same row.
    line.set(LOG_IDENTIFICADOR, newIdentifier());
    // Here first, in a commit that asks no more of the disk than a scan's: the next delivery takes the line to the
    // database, which after a sale is the release's, off the cashier's way.
    try {
        CDS_LOG.insert(line);
    } catch (const platform::Error&) {
        // `Incluir_Log` tells its failure by its result, so what is thrown on is the local file's
        // error.
        if (!dm_.isOnline() || !dm_.Incluir_Log(line))
            throw;
    }
}

} // namespace data
