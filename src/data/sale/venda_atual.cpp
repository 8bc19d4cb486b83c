#include "data/sale/venda_atual.h"

#include "data/local/archive.h"
#include "data/local/local_files.h"
#include "data/sale/delivery.h"
#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "data/schema/upgrade.h"
#include "data/tdm.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QFile>

namespace data {

namespace {

/// The header's comes first.
std::vector<LocalFile> saleFiles()
{
    return {{&Venda::table(), u"Venda"_s, u" Não foi possível ler o arquivo de Vendas."_s},
            {&ItemVenda::table(), u"ItensV"_s},
            {&ParcelaVenda::table(), u"Parcela"_s},
            {&MultiploCartao::table(), u"MultiplosCartoes"_s},
            {&TransacaoTEF::table(), u"TEF"_s},
            {&GradeItemVenda::table(), u"GradeItensVenda"_s}};
}

RegistroVenda completed(RegistroVenda sale)
{
    stampKeys(sale);
    computeHeader(sale);
    return sale;
}

bool isOfStation(const Venda& header, const StationValues& station)
{
    return header[VEN_CODIGO_EMPRESA] == station.company && header[VEN_CODIGO_ESTAB] == station.establishment &&
           (station.registerNumber.isEmpty() || header[VEN_SERIE] == station.registerNumber);
}

template <class R>
void putByOrderNumber(std::vector<R>& rows, const R& row, Column<R, QString> orderNumber)
{
    const auto found = std::ranges::find(rows, row[orderNumber], [&](const R& other) { return other[orderNumber]; });
    if (found == rows.end())
        rows.push_back(row);
    else
        *found = row;
}

QString archiveName(const Venda& header, const LocalFile& file, DateTime now)
{
    return u"/%1_%2_%3.cds"_s.arg(header[VEN_NUMERO], now.format(u"ddmmyyyy"), file.name);
}

void logCopyFailure(const Environment& environment, const Venda& header, const platform::Error& error)
{
    environment.log(u"011 - ERRO no Cupom Fiscal: "_s + header[VEN_NUMERO] + u" ERRO AO SALVAR BACK-UP DO ARQUIVO: "_s +
                    error.message());
}

} // namespace

VendaAtual::VendaAtual(TDM& dm, const QString& folder, std::shared_ptr<SharedFiles> shared)
    : dm_(dm), files_(std::make_unique<LocalFiles>(dm.environment(), folder, saleFiles(), LocalFiles::Size::Small,
                                                   shared ? std::move(shared) : std::make_shared<SharedFiles>()))
{
}

VendaAtual::~VendaAtual() = default;

const std::shared_ptr<SharedFiles>& VendaAtual::shared() const
{
    return files_->shared();
}

bool VendaAtual::exists() const
{
    return !header()[VEN_IDENTIFICADOR].isEmpty();
}

bool VendaAtual::isOpen() const
{
    return exists() && !isFinished(header());
}

bool VendaAtual::XML_Venda_Ler()
{
    try {
        saveHeld();
        // Read at one go: a release on its own thread, which reads the same files, then waits once for this reading
        // rather than taking turns with each of its steps.
        const auto held = files_->hold();
        files_->closeIfChanged();
        takeOver();
        return true;
    } catch (const platform::Error& error) {
        const QString text = u"Não foi possível recuperar os dados do último cupom emitido."_s;
        dm_.environment().log(u"001 - ERRO:  "_s + text + u' ' + error.message());
        dm_.environment().show(text, error.message());
        return false;
    }
}

void VendaAtual::takeOver()
{
    restoreLostRows();
    settleResumed();
    const StationValues station = dm_.station();
    const std::vector<Venda> headers = files_->select<Venda>({}, {VEN_IDENTIFICADOR});
    auto found =
        std::ranges::find_if(headers, [&](const Venda& row) { return !isFinished(row) && isOfStation(row, station); });
    if (found == headers.end())
        found = std::ranges::find(headers, header()[VEN_IDENTIFICADOR],
                                  [](const Venda& row) { return row[VEN_IDENTIFICADOR]; });

    RegistroVenda stored = found == headers.end() ? RegistroVenda() : localSale(*found);
    if (stored != sale_)
        fallBehind();
    sale_ = std::move(stored);
    takenOver_ = files_->changes();
}

void VendaAtual::settleResumed()
{
    for (const Venda& header : files_->select<Venda>()) {
        if (!isReleased(header) || isFinished(header))
            continue;
        try {
            drop(localSale(header));
        } catch (const DatabaseError& error) {
            dm_.environment().log(u"001 - ERRO:  Cupom Fiscal %1 retomado não foi devolvido ao BD: %2"_s.arg(
                header[VEN_NUMERO], error.message()));
        }
    }
}

std::optional<Venda> VendaAtual::resumedFirstAttemptOf(const Venda& copy)
{
    if (!isReleased(copy) || !isOfflineCopy(documentState(copy)))
        return {};
    // The first attempt names its copy's number without its zeros.
    return files_->find(VEN_CODIGO_EMPRESA == copy[VEN_CODIGO_EMPRESA] && VEN_CODIGO_ESTAB == copy[VEN_CODIGO_ESTAB] &&
                        VEN_SERIE == copy[VEN_SERIE] &&
                        firstAttemptReplacedBy(platform::NormalizaCodigoNumerico(copy[VEN_NUMERO])) && isReleased());
}

bool VendaAtual::waitsForItsCopy(const Venda& firstAttempt)
{
    if (!isReleased(firstAttempt) || !wasReplacedByCopy(firstAttempt))
        return false;
    const std::optional<Venda> copy = files_->find(
        VEN_CODIGO_EMPRESA == firstAttempt[VEN_CODIGO_EMPRESA] && VEN_CODIGO_ESTAB == firstAttempt[VEN_CODIGO_ESTAB] &&
        VEN_SERIE == firstAttempt[VEN_SERIE] && VEN_NUMERO == copyNumberOf(firstAttempt));
    return copy && resumedFirstAttemptOf(*copy);
}

bool VendaAtual::drop(const RegistroVenda& sale)
{
    const DocumentState state = documentState(sale.header);
    if (const std::optional<Venda> local = resumedFirstAttemptOf(sale.header)) {
        // The authority may hold the first attempt's new document and holds nothing of its copy, which has none
        // yet: the first attempt stands as it was sent, for a query to settle, and the copy goes.
        RegistroVenda first = localSale(*local);
        changes::copyDropped(first.header);
        dm_.write([&](Transaction& transaction) {
            storeReleased(transaction, first);
            if (transaction.find(sale.header.sameKey()))
                Excluir_Venda(transaction, sale.header);
        });
        // After the commit, so that a crash in between settles the same again.
        files_->transaction([&] {
            Excluir_Venda(*files_, sale.header);
            Excluir_Venda(*files_, first.header);
        });
        if (sale.header.hasKeyOf(header())) {
            sale_ = {};
            fallBehind();
        }
        return true;
    }
    // Sent without an answer: the authority may hold the new document, which a query of the row settles. Whatever
    // else is open never left: a note issued off line again under its own number has its new document only from
    // the save that closes it.
    const bool maySend = isOutcomeUnknown(state);
    if (maySend)
        dm_.write([&](Transaction& transaction) { storeReleased(transaction, sale); });
    forget(sale);
    return maySend;
}

void VendaAtual::restoreLostRows()
{
    const std::vector<Venda> local = files_->select<Venda>();
    std::vector<const Table*> lost;
    for (const LocalFile& file : files_->files()) {
        if (files_->stamp(*file.table) == LocalFiles::lostStamp)
            lost.push_back(file.table);
    }
    const auto isLost = [&](const Table& table) { return std::ranges::find(lost, &table) != lost.end(); };
    // Off line, only a sale that is missing rows is a reason to stop: the database is the one place that has them.
    const bool areHeadersLost = isLost(Venda::table());
    if (lost.empty() || (areHeadersLost && !dm_.VerificaConexaoBanco()))
        return;

    std::vector<Record> rows;
    const Where<Venda> unreleased = isUnreleased() && VEN_IDENTIFICADOR > QString();
    for (const Venda& stored :
         areHeadersLost || !local.empty() ? dm_.read().select(unreleased) : std::vector<Venda>()) {
        const bool isLocal = std::ranges::any_of(local, [&](const Venda& header) { return header.hasKeyOf(stored); });
        // With the headers lost, those in the file are of later sales, which lack nothing.
        if (areHeadersLost ? isLocal || stored[VEN_NR_IF] != dm_.station().identifier : !isLocal)
            continue;
        Transaction database = dm_.read();
        std::ranges::copy_if(allRows(Seleciona_Venda(database, stored)), std::back_inserter(rows),
                             [&](const Record& row) { return isLost(row.definition()); });
    }
    files_->transaction([&] {
        for (const Record& row : rows)
            files_->store(row);
        for (const Table* table : lost)
            files_->setStamp(*table, {});
    });
}

std::vector<Venda> VendaAtual::localHeaders()
{
    std::vector<Venda> headers = files_->select<Venda>({}, {VEN_IDENTIFICADOR});
    std::ranges::replace_if(
        headers, [&](const Venda& row) { return row.hasKeyOf(header()); }, header());
    return headers;
}

Currency VendaAtual::creditAwaitingRelease(const QString& customer)
{
    Currency owed;
    for (const Venda& header : files_->select<Venda>(VEN_CODIGO_CLIENTE == customer)) {
        // A sale that the history took back was booked at its first release.
        if (isBookable(documentState(header)) && !isReleased(header))
            owed += creditOf(header);
    }
    return owed;
}

RegistroVenda VendaAtual::localSale(const Venda& header)
{
    return completed(Seleciona_Venda(*files_, header));
}

QString VendaAtual::nextNumber()
{
    if (const StationValues station = dm_.station(); station.numbersByRegister) {
        // The counter does not know a number whose sale, or re-issue, has not reached the database yet.
        for (qint64 number = dm_.Valor_Gerador(GEN_VEN_CONTADOR);; ++number) {
            const QString text = platform::IntToStrZero(number, 6);
            if (files_->count(VEN_NUMERO == text && VEN_SERIE == station.registerNumber) == 0)
                return text;
        }
    }

    qint64 number = 0;
    if (dm_.isOnline() && dm_.VerificaConexaoBanco())
        number = dm_.Valor_Gerador(GEN_VEN_CONTADOR);
    else // The second of the day keeps it apart from the sales of an earlier outage, which have left the files.
        number = offlineNumberBase + dm_.environment().clock->now().time().msecsSinceStartOfDay() / 1000;
    while (files_->count(VEN_NUMERO == QString::number(number)) > 0)
        ++number;
    return QString::number(number);
}

void VendaAtual::begin(Venda header)
{
    saveHeld();
    // The opening of the sale has just read them, unless something has written to them since.
    if (files_->changes() != takenOver_)
        takeOver();
    if (isOpen())
        throw platform::Error(u"O Cupom número: %1 não foi encerrado corretamente."_s.arg(sale_.header[VEN_NUMERO]));
    if (!dm_.Verifica_Valor_Requerido(header))
        throw Abort();

    RegistroVenda fresh = completed({header.set(VEN_IDENTIFICADOR, newIdentifier())});
    files_->insert(fresh.header);
    sale_ = std::move(fresh);
    fallBehind();
    // Nothing reads an open sale in the database before a save that reaches it, and the numbering also reads the
    // local files: so the header waits there, with the items saved alone, for the sale's first save of another kind.
    isAbsent_ = true;
    keepCopies();
}

void VendaAtual::saveHeader(Venda header)
{
    edit([&](RegistroVenda& sale) { sale.header = std::move(header); });
}

ItemVenda VendaAtual::saveItem(ItemVenda item, std::optional<GradeItemVenda> grid)
{
    if (item[ITV_CODIGO_IMP].isEmpty())
        item.set(ITV_CODIGO_IMP, sale_.nextOrderNumber());
    computeItem(item, header());
    edit([&](RegistroVenda& sale) {
        putByOrderNumber(sale.items, item, ITV_CODIGO_IMP);
        if (grid) {
            grid->set(GIV_CODIGO, item[ITV_CODIGO]).set(GIV_CODIGO_IMP, item[ITV_CODIGO_IMP]);
            putByOrderNumber(sale.grid, *grid, GIV_CODIGO_IMP);
        }
    });
    const QString number = item[ITV_CODIGO_IMP];
    return *std::find_if(sale_.items.rbegin(), sale_.items.rend(),
                         [&](const auto& row) { return row[ITV_CODIGO_IMP] == number; });
}

RegistroVenda VendaAtual::changed(const std::function<void(RegistroVenda&)>& change) const
{
    if (!exists())
        throw platform::Error(u"Não existe venda em andamento."_s);
    RegistroVenda next = sale_;
    change(next);
    next.header.set(VEN_IDENTIFICADOR, header()[VEN_IDENTIFICADOR]);
    return next;
}

void VendaAtual::edit(const std::function<void(RegistroVenda&)>& change)
{
    if (isBatching_ || isHolding_) {
        RegistroVenda next = changed(change);
        if (!isBatching_ && !heldFrom_)
            heldFrom_ = sale_;
        stampKeys(next, sale_);
        totals_.computeHeader(next);
        sale_ = std::move(next);
        return;
    }
    const RegistroVenda before = sale_;
    follow(before, saveLocally(changed(change)));
}

void VendaAtual::batch(const std::function<void()>& work)
{
    if (isBatching_)
        return work();
    saveHeld();
    const RegistroVenda before = sale_;
    isBatching_ = true;
    try {
        work();
    } catch (...) {
        isBatching_ = false;
        sale_ = before;
        throw;
    }
    isBatching_ = false;
    RegistroVenda next = std::move(sale_);
    sale_ = before;
    follow(before, saveLocally(std::move(next)));
}

void VendaAtual::editOnline(const std::function<void(RegistroVenda&)>& change,
                            const std::function<void(Transaction&)>& alongside)
{
    editOnline([&](Transaction&, RegistroVenda& sale) { change(sale); }, alongside);
}

void VendaAtual::editOnline(const std::function<void(Transaction&, RegistroVenda&)>& change,
                            const std::function<void(Transaction&)>& alongside)
{
    saveHeld();
    // The local commit decides: it comes after all that the database can refuse, and before the database's own.
    Transaction transaction = dm_.begin();
    const RegistroVenda next = changed([&](RegistroVenda& sale) { change(transaction, sale); });
    writeToDatabase(transaction, sale_, completed(next));
    if (alongside)
        alongside(transaction);
    saveLocally(next);
    commitOrFallBehind([&] { transaction.commit(); });
}

void VendaAtual::reissue(Venda closed, Venda next)
{
    saveHeld();
    const RegistroVenda first = completed(changed([&](RegistroVenda& sale) { sale.header = std::move(closed); }));
    RegistroVenda second = sale_;
    second.header = next.set(VEN_IDENTIFICADOR, newIdentifier());
    second = completed(std::move(second));

    Transaction transaction = dm_.begin();
    writeToDatabase(transaction, sale_, first);
    transaction.insert(second.header);
    Incluir_Venda(transaction, second);
    files_->transaction([&] {
        files_->store(first.header);
        for (const Record& row : allRows(second))
            files_->insert(row);
    });
    sale_ = std::move(second);
    commitOrFallBehind([&] {
        drawNumber(transaction, header());
        transaction.commit();
    });
}

void VendaAtual::requireStored()
{
    if (!exists() || isLevel_)
        return;
    Transaction transaction = dm_.begin();
    // The sale as the files hold it: held edits reach the database with the save that commits them.
    const RegistroVenda& saved = heldFrom_ ? *heldFrom_ : sale_;
    writeToDatabase(transaction, saved, saved);
    try {
        transaction.commit();
    } catch (const platform::Error&) {
        fallBehind();
        throw;
    }
    markLevel();
}

VendaAtual::HeldEdits::HeldEdits(VendaAtual& sale) : sale_(sale), isFirst_(!std::exchange(sale.isHolding_, true)) {}

VendaAtual::HeldEdits::~HeldEdits()
{
    if (!isFirst_)
        return;
    try {
        sale_.saveHeld();
    } catch (const platform::Error& error) {
        // Nothing may leave a destructor; the sale stands as it was last saved, and the operator is told.
        const QString text = u"Não foi possível gravar a venda."_s;
        sale_.dm_.environment().log(u"001 - ERRO:  "_s + text + u' ' + error.message());
        sale_.dm_.environment().show(text, error.message());
    }
}

void VendaAtual::saveHeld()
{
    saveHeld(true);
}

bool VendaAtual::saveHeld(const std::function<void(Transaction&)>& alongside)
{
    return saveHeld(true, alongside);
}

void VendaAtual::saveHeldLocally()
{
    saveHeld(false);
}

void VendaAtual::editLocally(const std::function<void(RegistroVenda&)>& change)
{
    const HeldEdits held(*this);
    edit(change);
    saveHeldLocally();
}

bool VendaAtual::saveHeld(bool reachesDatabase, const std::function<void(Transaction&)>& alongside)
{
    isHolding_ = false;
    if (!heldFrom_)
        return false;
    RegistroVenda before = *std::exchange(heldFrom_, std::nullopt);
    RegistroVenda next = std::exchange(sale_, before);
    saveLocally(std::move(next));
    if (reachesDatabase && (!isLevel_ || sale_ != before))
        return writeThrough(before, alongside);
    if (!reachesDatabase && sale_ != before) {
        // The database keeps the sale as it was, and the next save that reaches it writes what changed since.
        leaveDatabaseAt(before);
    }
    return false;
}

bool VendaAtual::saveLocally(RegistroVenda next)
{
    // The header's totals follow from the items and are worked out again on reading. So a new item changes one file
    // only, which SQLite commits with far fewer syncs than two.
    const bool isHeaderEdited = next.header != header();
    const bool isOfItemsAlone =
        !isHeaderEdited && next.instalments == sale_.instalments && next.cards == sale_.cards && next.tef == sale_.tef;
    stampKeys(next, sale_);
    totals_.computeHeader(next);
    RegistroVenda before = sale_;
    if (before.header.hasKeyOf(next.header))
        before.header = next.header;

    files_->transaction([&] {
        if (!writeChanges(*files_, before, next)) {
            Excluir_Venda(*files_, before.header);
            Incluir_Venda(*files_, next);
        } else if (isHeaderEdited) {
            files_->store(next.header);
        }
    });
    sale_ = std::move(next);
    if (isHeaderEdited)
        keepCopies();
    return isOfItemsAlone;
}

void VendaAtual::follow(const RegistroVenda& before, bool isOfItemsAlone)
{
    const bool isKnown = isLevel_ || databaseHas_ || isAbsent_;
    if (isKnown && sale_ == before)
        return;
    // The items are safe in the local files. A database commit at each of them would cost a scan more than its own
    // commit, and the sale's next save of another kind, which comes before anything reads them there, takes them.
    if (isKnown && isOfItemsAlone && !isFinished(header()) && itemSavesAhead_ < itemsAheadAtMost) {
        leaveDatabaseAt(before);
        ++itemSavesAhead_;
        return;
    }
    writeThrough(before);
}

bool VendaAtual::writeThrough(const RegistroVenda& before, const std::function<void(Transaction&)>& alongside)
{
    return writeThrough([&](Transaction& transaction) {
        writeToDatabase(transaction, before, sale_);
        if (alongside)
            alongside(transaction);
    });
}

bool VendaAtual::writeThrough(const std::function<void(Transaction&)>& write)
{
    // Trying to connect for every item would make an outage slow the sale down.
    if (!dm_.isOnline()) {
        fallBehind();
        return false;
    }
    return commitOrFallBehind([&] { dm_.write(write); });
}

void VendaAtual::writeToDatabase(Transaction& transaction, const RegistroVenda& before, const RegistroVenda& after)
{
    const RegistroVenda* held = databaseHas_ ? &*databaseHas_ : isLevel_ ? &before : nullptr;
    if (!held || !writeChanges(transaction, *held, after))
        (isResumed() ? storeReleased : storeSale)(transaction, after);
}

void VendaAtual::resume(RegistroVenda stored)
{
    saveHeld();
    takeOver();
    if (exists() || !localHeaders().empty())
        throw platform::Error(u"O Cupom número: %1 não foi encerrado corretamente."_s.arg(sale_.header[VEN_NUMERO]));
    stored.header.set(VEN_LIBERADA, u"S"_s);
    files_->transaction([&] { Incluir_Venda(*files_, stored); });
    sale_ = std::move(stored);
    markLevel();
    keepCopies();
}

bool VendaAtual::isResumed() const
{
    return exists() && isReleased(sale_.header);
}

bool VendaAtual::dropResumed()
{
    saveHeld();
    return isResumed() && drop(sale_);
}

bool VendaAtual::commitOrFallBehind(const std::function<void()>& commit)
{
    try {
        commit();
        markLevel();
        return true;
    } catch (const platform::Error& error) {
        fallBehind();
        dm_.environment().log(u"011 - ERRO no Cupom Fiscal:  ao Incluir a Venda DIRETO NO BD: "_s + error.message());
        return false;
    }
}

void VendaAtual::leaveDatabaseAt(const RegistroVenda& before)
{
    if (isLevel_)
        databaseHas_ = before;
    isLevel_ = false;
}

void VendaAtual::markLevel()
{
    fallBehind();
    isLevel_ = true;
}

void VendaAtual::fallBehind()
{
    isLevel_ = false;
    isAbsent_ = false;
    databaseHas_.reset();
    itemSavesAhead_ = 0;
}

void VendaAtual::keepSnapshot() const
{
    const LocalFile& file = files_->files().front();
    copyReporting(file, files_->path(file, u".001"_s));
}

void VendaAtual::archiveCards() const
{
    const LocalFile& file = *std::ranges::find(files_->files(), &MultiploCartao::table(), &LocalFile::table);
    const DateTime now = dm_.environment().clock->now();
    if (const QString folder = archiveFolder(Archive::InProgress, now); QFile::exists(folder))
        copyReporting(file, folder + u"/EXCLUIDO_"_s + archiveName(header(), file, now).mid(1));
}

void VendaAtual::keepCopies() const
{
    const std::vector<LocalFile>& files = files_->files();
    const DateTime now = dm_.environment().clock->now();
    if (const QString folder = archiveFolder(Archive::InProgress, now); QFile::exists(folder))
        copyReporting(files.front(), folder + archiveName(header(), files.front(), now));
    if (isFinished(header())) {
        for (const LocalFile& file : std::span(files).first(3))
            copyReporting(file, files_->path(file, u".001"_s));
    }
}

void VendaAtual::copyReporting(const LocalFile& file, const QString& to) const
{
    try {
        files_->copyOut(file, to);
    } catch (const platform::FileError& error) {
        dm_.environment().show(u"Erro ao Salvar Back Up do arquivo "_s + files_->path(file) + u' ' + error.message(),
                               {});
        logCopyFailure(dm_.environment(), header(), error);
    }
}

void VendaAtual::archive(const Venda& header) const
{
    const DateTime now = dm_.environment().clock->now();
    const QString folder = archiveFolder(Archive::Finished, now);
    const auto held = files_->hold();
    try {
        platform::makeFolder(folder);
        for (const LocalFile& file : files_->files()) {
            bool hasRows = false;
            files_->scan(*file.table, {}, {}, 1, [&](Record&) { hasRows = true; });
            if (hasRows)
                files_->copyOut(file, folder + archiveName(header, file, now));
        }
    } catch (const platform::FileError& error) {
        logCopyFailure(dm_.environment(), header, error);
    }
}

void VendaAtual::forget(const RegistroVenda& sale)
{
    saveHeld();
    files_->transaction([&] { Excluir_Venda(*files_, sale.header); });
    if (sale.header.hasKeyOf(header())) {
        sale_ = {};
        fallBehind();
    }
}

void VendaAtual::dropIfGone()
{
    if (exists() && isFinished(header()) && files_->count(header().sameKey()) == 0) {
        sale_ = {};
        fallBehind();
    }
}

} // namespace data
