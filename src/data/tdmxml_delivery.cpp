// The part of `TDMXML` that books finished sales and sends what waits in the local files.
#include "data/cash_notes.h"
#include "data/local/sqlite_store.h"
#include "data/presale.h"
#include "data/sale/delivery.h"
#include "data/sale/document_state.h"
#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "data/tdmxml_aside.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <malloc.h>
#include <pthread.h>

namespace data {

namespace {

const QString unsentPrefix = u"014 - ERRO ao enviar XML para BD: "_s;

/// The day's cash record, if it has one yet; throws when the file cannot be read or made.
std::optional<ControleValoresCaixa> findDay(TabelaLocal<ControleValoresCaixa>& cash, const ControleValoresCaixa& key)
{
    try {
        return cash.find(key.sameKey());
    } catch (const platform::Error& error) {
        throw LocalStoreError(u"Não foi possível gerar o arquivo de Controle de Valores do Caixa\n"
                              "Tente executar: 1º Atualização do Banco de Dados [Renovo.EXE]. "
                              "2º Manutenção no Banco de Dados [CUSTODIO.EXE]\n"_s +
                              error.message());
    }
}

/// Leaves a first copy of the cash record in the station's "Back" folder, where there is one; a copy that is there
/// already stays as it is, and a copy that fails is no failure of the record.
void keepFirstBackCopy(LocalFiles& cash)
{
    const LocalFile& file = cash.files().front();
    const QString folder = platform::mapPath(u"C:\\Kelm\\Pdv\\Back"_s);
    const QString copy = folder + u'/' + file.name + u".cds"_s;
    if (!QFileInfo(folder).isDir() || QFile::exists(copy))
        return;
    try {
        const auto held = cash.hold();
        SqliteStore::copyWhole(cash.path(file, u".bac"_s), copy, SqliteStore::Copy::Synced);
    } catch (const platform::Error&) {
    }
}

/// The same record, though the back office may have set its export markers since.
bool isSameRow(const Record& stored, const Record& local)
{
    const std::span<const ColumnInfo> columns = stored.definition().columns;
    for (qsizetype position = 0; position < qsizetype(columns.size()); ++position) {
        const bool isMarker = QByteArrayView(columns[position].name).contains("_EXPORTOU");
        if (!isMarker && stored.values()[position] != local.values()[position])
            return false;
    }
    return true;
}

QString keyText(const Record& row)
{
    QStringList values;
    for (const int position : row.definition().key) {
        const Value& value = row.values()[position];
        const auto* moment = std::get_if<DateTime>(&value);
        values += moment ? moment->dateText() : platform::firebird::asText(value);
    }
    return values.join(u'/');
}

} // namespace

void TDMXML::reportConflict(const QString& subject, const Record& row)
{
    const QString text = u"Erro ao enviar %1 para o Servidor. Já existe outro registro com a chave %2; "
                         "o registro local foi mantido."_s.arg(subject, keyText(row));
    dm_.environment().log(unsentPrefix + text);
    dm_.environment().show(u"Erro Durante a Atualização da Retaguarda ! \r\n"_s + text, {});
}

TDMXML::~TDMXML()
{
    if (aside_ && aside_->thread.joinable())
        aside_->thread.join();
}

void TDMXML::releaseAside(std::function<void(Delivery)> done)
{
    finishRelease();
    std::vector<Venda> finished = vendaAtual.localHeaders();
    std::erase_if(finished, [](const Venda& header) { return !isFinished(header); });
    // The numbering of the next sale reads the database, which must hold this one already.
    const bool isAlone =
        dm_.isOnline() && vendaAtual.isLevel_ && finished.size() == 1 && finished.front().hasKeyOf(vendaAtual.header());
    if (!isAlone) {
        const Delivery delivery = deliver({});
        if (done)
            done(delivery);
        return;
    }
    if (!aside_)
        aside_ = std::make_unique<Aside>(*this);
    Aside& aside = *aside_;
    // The next sale checks the drawer's limit, which must count this one.
    aside.isCashBooked = bookCash(finished);
    aside.station = dm_.station();
    // The company may have named other central or back-office databases since the last release.
    aside.dm.adoptPaths(Empresa()
                            .set(EMP_CAMINHO_BD_RETAGUARDA, dm_.paths().backOffice)
                            .set(EMP_CAMINHO_BD_PDV_CENTRALIZADO, dm_.paths().central));
    aside.done = std::move(done);
    isReleasing_ = true;
    try {
        aside.thread = std::thread([&aside, this] {
            pthread_setname_np(pthread_self(), releaseThreadName);
            aside.delivery = aside.xml.deliver(aside.isCashBooked);
            // Nothing is kept for the next release: it reads the files and the database as they are then.
            aside.xml.closeFiles();
            aside.dm.Desconecta_BD();
            // What the connections held lies in this thread's own heap, which would otherwise keep it all day beside
            // the main thread's.
            malloc_trim(0);
            QMetaObject::invokeMethod(
                &aside.context, [this] { finishRelease(); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        isReleasing_ = false;
        aside.delivery = deliver(aside.isCashBooked);
        if (const auto unstarted = std::exchange(aside.done, {}))
            unstarted(aside.delivery);
    }
}

bool TDMXML::isReleasing() const
{
    return isReleasing_;
}

void TDMXML::finishRelease()
{
    if (!isReleasing())
        return;
    Aside& aside = *aside_;
    aside.thread.join();
    isReleasing_ = false;
    vendaAtual.dropIfGone();
    const Environment& environment = dm_.environment();
    for (const Aside::Report& report : std::exchange(aside.reports, {})) {
        if (report.isShown)
            environment.show(report.text, report.details);
        else
            environment.log(report.text);
    }
    if (const auto done = std::exchange(aside.done, {}))
        done(aside.delivery);
}

void TDMXML::closeFiles()
{
    vendaAtual.files_->close();
    for (LocalFiles* master : masters_)
        master->close();
    for (LocalFiles* movement : {&CDS_SANGRIASUPRIMENTO.file, &CDS_LOG.file, &CDS_CONTROLAVALORESCAIXA.file})
        movement->close();
}

Delivery TDMXML::Atualiza_Retaguarda()
{
    finishRelease();
    return deliver({});
}

Delivery TDMXML::deliver(std::optional<bool> isCashBookedAlready)
{
    QString number;
    try {
        const bool isOnline = dm_.VerificaConexaoBanco();
        if (isOnline)
            vendaAtual.restoreLostRows();
        std::vector<Venda> finished = vendaAtual.localHeaders();
        std::erase_if(finished, [](const Venda& header) { return !isFinished(header); });
        if (!finished.empty())
            number = finished.back()[VEN_NUMERO];

        const bool isCashBooked = isCashBookedAlready ? *isCashBookedAlready : bookCash(finished);
        if (!isOnline)
            bookMovements();
        if (isOnline) {
            bool hasFailedWriteBack = false;
            const bool areSalesSent = sendSales(finished, isCashBooked, hasFailedWriteBack);
            // A movement leaves the local file only once the cash control counts it.
            const bool areMovementsSent =
                bookMovements() && sendWaitingRows(CDS_SANGRIASUPRIMENTO.file, u"Sangria/Suprimento"_s);
            const bool isLogSent = sendWaitingRows(CDS_LOG.file, u"Log"_s);
            // Last, so that nothing of this release waits for a database that may still be out of reach; and not
            // when this release's own write-back has just failed, for then it is.
            if (dm_.isOnline() && !hasFailedWriteBack)
                retryWriteBacks(dm_);
            if (dm_.isOnline())
                return isCashBooked && areSalesSent && areMovementsSent && isLogSent ? Delivery::Stored
                                                                                     : Delivery::Failed;
        }
        dm_.environment().log(u"022 - AVISO: ZOZ OFF LINE"_s +
                              (number.isEmpty() ? QString() : u": Cupom Fiscal "_s + number));
        return Delivery::Kept;
    } catch (const platform::Error& error) {
        reportUnsent(number, error.message());
        return Delivery::Failed;
    }
}

bool TDMXML::sendSales(const std::vector<Venda>& finished, bool mayForget, bool& hasFailedWriteBack)
{
    if (finished.empty())
        return true;
    vendaAtual.archive(finished.back());
    bool areAllSent = true;
    for (const Venda& header : finished) {
        try {
            RegistroVenda sale = vendaAtual.localSale(header);
            if (Liberar_Venda_Retaguarda(sale))
                dm_.environment().log(
                    u"022 - AVISO:  Recalculou o Vlr. Itens, Vlr Total na função Liberar_Venda_Retaguarda"_s);
            // A sale that the history took back from its released row wrote back when it was first released.
            const bool writesBack = isBookable(documentState(sale.header)) && !isReleased(sale.header);
            const auto owedWriteBack = writesBack ? writeBackPreSale(dm_, sale.header) : std::nullopt;
            dm_.write([&](Transaction& transaction) {
                if (isReleased(sale.header))
                    storeReleased(transaction, sale);
                else
                    releaseSale(transaction, sale, dm_.station().updatesStock);
                if (writesBack)
                    recordWriteBack(transaction, sale.header, owedWriteBack);
            });
            hasFailedWriteBack = hasFailedWriteBack || owedWriteBack;
            if (mayForget && !vendaAtual.waitsForItsCopy(sale.header))
                vendaAtual.forget(sale);
        } catch (const platform::Error& error) {
            if (!dm_.isOnline())
                return false;
            // One sale that the database refuses must not hold back the others.
            reportUnsent(header[VEN_NUMERO], error.message(), u"Msg Original: "_s + error.message() + u"\r\n"_s);
            areAllSent = false;
        }
    }
    copyBalances();
    return areAllSent;
}

void TDMXML::reportUnsent(const QString& number, const QString& error, const QString& remark)
{
    dm_.environment().log(unsentPrefix +
                          u"Cupom Fiscal %1 não foi enviado a Retaguarda devido ao erro : %2"_s.arg(number, error));
    dm_.environment().show(
        u"Erro Durante a Atualização da Retaguarda ! \r\n"_s + remark + u"O Cupom fiscal foi gravado em XML."_s, error);
}

void TDMXML::copyBalances()
{
    // The booked stock and balances come back like any other change, so the next refresh makes up for a failure here.
    try {
        Transaction database = dm_.read();
        catchUp(database, CDS_ITENS.file);
        catchUp(database, CDS_CLIENTERESUMIDO.file);
    } catch (const DatabaseError& error) {
        reportRefreshFailure(u"dos saldos"_s, error);
    }
}

void TDMXML::sendWaitingLog()
{
    finishRelease();
    if (dm_.isOnline())
        sendWaitingRows(CDS_LOG.file, u"Log"_s);
}

bool TDMXML::sendWaitingRows(LocalFiles& waiting, const QString& subject)
{
    const Table& table = *waiting.files().front().table;
    try {
        std::vector<Record> rows;
        waiting.scan(table, {}, {}, 0, [&](Record& row) { rows.push_back(std::move(row)); });
        if (rows.empty())
            return true;
        std::vector<Record> conflicting;
        dm_.write([&](Transaction& transaction) {
            conflicting.clear();
            for (const Record& row : rows) {
                std::optional<Record> stored;
                transaction.scan(table, clauses::sameKey(row), {}, 1, [&](Record& found) { stored = found; });
                if (!stored)
                    transaction.insert(row);
                else if (!isSameRow(*stored, row))
                    conflicting.push_back(row);
            }
        });
        // A row of the same key and other values is not this one: it stays here, and is reported each time.
        waiting.transaction([&] {
            for (const Record& row : rows) {
                if (std::ranges::none_of(conflicting, [&](const Record& other) { return other.hasKeyOf(row); }))
                    waiting.remove(row);
            }
        });
        for (const Record& row : conflicting)
            reportConflict(subject, row);
        return conflicting.empty();
    } catch (const platform::Error& error) {
        dm_.environment().log(unsentPrefix + u"Erro ao enviar %1 para o Servidor. %2"_s.arg(subject, error.message()));
        return false;
    }
}

Currency TDMXML::moveCash(Currency movement, Currency withdrawal, Currency supply)
{
    return changeCash([&](ControleValoresCaixa& day) {
        day.set(CVA_VLR_MOVIMENTACAO, day[CVA_VLR_MOVIMENTACAO] + movement)
            .set(CVA_VLR_SANGRIA, day[CVA_VLR_SANGRIA] + withdrawal)
            .set(CVA_VLR_SUPRIMENTO, day[CVA_VLR_SUPRIMENTO] + supply);
    });
}

void TDMXML::reportCashFailure(const platform::Error& error)
{
    const QString text = u"Não foi possível gerar o arquivo para Controlar os Valores do Caixa."_s;
    dm_.environment().show(text, error.message());
    dm_.environment().log(u"006 - ERRO ao Gerar XML: "_s + text + u' ' + error.message());
}

bool TDMXML::bookCash(const std::vector<Venda>& finished)
{
    // A sale that the history took back from its released row booked its cash when it was first released.
    const auto booksCash = [](const Venda& header) { return isBookable(documentState(header)) && !isReleased(header); };
    if (std::ranges::none_of(finished, booksCash))
        return true;
    try {
        // The sale is noted in the same write as its cash, and stays noted for as long as it is in the local files.
        changeCash([&](ControleValoresCaixa& day) {
            const std::vector<ControleValoresCaixa> booked =
                CDS_CONTROLAVALORESCAIXA.select(CVA_VENDAS_LANCADAS != QString());
            // Only the sales still in the local files stay noted, so that the list does not grow all day.
            day.set(CVA_VENDAS_LANCADAS, QString());
            for (const Venda& header : finished) {
                if (!booksCash(header))
                    continue;
                if (!isNoted(booked, CVA_VENDAS_LANCADAS, header[VEN_IDENTIFICADOR]))
                    day.set(CVA_VLR_MOVIMENTACAO, day[CVA_VLR_MOVIMENTACAO] + cashOf(header));
                note(day, CVA_VENDAS_LANCADAS, header[VEN_IDENTIFICADOR]);
            }
        });
        return true;
    } catch (const platform::Error& error) {
        reportCashFailure(error);
        return false;
    }
}

bool TDMXML::giveBackCash(const Venda& header)
{
    const QString sale = header[VEN_IDENTIFICADOR];
    try {
        changeCash([&](ControleValoresCaixa& day) {
            if (isNoted(CDS_CONTROLAVALORESCAIXA.select(CVA_DEVOLUCOES_LANCADAS != QString()), CVA_DEVOLUCOES_LANCADAS,
                        sale))
                return;
            day.set(CVA_VLR_MOVIMENTACAO, day[CVA_VLR_MOVIMENTACAO] - cashOf(header));
            note(day, CVA_DEVOLUCOES_LANCADAS, sale);
        });
        return true;
    } catch (const platform::Error& error) {
        reportCashFailure(error);
        return false;
    }
}

Currency TDMXML::changeCash(const std::function<void(ControleValoresCaixa&)>& change)
{
    const StationValues station = dm_.station();
    ControleValoresCaixa today;
    today.set(CVA_CODIGO_ESTAB, station.establishment)
        .set(CVA_NR_IMPRESSORA, station.identifier)
        .set(CVA_NR_CAIXA, station.registerNumber)
        .set(CVA_DT_MOVIMENTACAO, dm_.environment().clock->today());
    return changeCash(today, change);
}

Currency TDMXML::changeCash(const ControleValoresCaixa& key, const std::function<void(ControleValoresCaixa&)>& change)
{
    const StationValues station = dm_.station();
    const auto changed = [&](const std::optional<ControleValoresCaixa>& stored) {
        ControleValoresCaixa day = stored.value_or(key);
        change(day);
        day.set(CVA_VLR_MAXIMO, day[CVA_VLR_MOVIMENTACAO] + day[CVA_VLR_SUPRIMENTO] - day[CVA_VLR_SANGRIA])
            .set(CVA_CODIGO_OPERADOR, station.operatorCode);
        return day;
    };
    // A change that leaves the day as it is stored, such as the look at the drawer after each sale, writes nothing,
    // and so need not wait for the copy of the last change.
    std::optional<ControleValoresCaixa> day = findDay(CDS_CONTROLAVALORESCAIXA, key);
    if (!day || changed(day) != *day) {
        CDS_CONTROLAVALORESCAIXA.file.transaction([&] {
            const std::optional<ControleValoresCaixa> stored = CDS_CONTROLAVALORESCAIXA.find(key.sameKey());
            day = changed(stored);
            if (day != stored)
                CDS_CONTROLAVALORESCAIXA.store(*day);
        });
    }
    keepFirstBackCopy(CDS_CONTROLAVALORESCAIXA.file);
    return (*day)[CVA_VLR_MAXIMO];
}

} // namespace data
