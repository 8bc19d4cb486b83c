// The local store: copies of the master tables, the sale in progress and whatever waits for the database, so that
// the station keeps selling while that is out of reach. For the main thread.
#pragma once

#include "data/local/local_files.h"
#include "data/sale/venda_atual.h"
#include "data/schema/customers.h"
#include "data/schema/products.h"
#include "data/tdm.h"

#include <atomic>

namespace data {

enum class Refresh {
    WhenDue, ///< As `Changed`, but a long table is rebuilt at most every few minutes. For the opening of a sale.
    Changed, ///< The rows that changed; a table with thousands of them is rebuilt.
    All,     ///< Rebuilds every table, changed or not.
};

enum class Connectivity {
    Online,
    Offline,
    Unusable, ///< Off line and without the master files, which the operator was told: the program must end.
};

enum class Delivery {
    Stored, ///< The database has everything, and the local files no longer do.
    Kept,   ///< Off line: the local files keep it for a later call.
    Failed, ///< As `Kept`, after an error that was reported.
};

/// The name of the thread of `TDMXML::releaseAside`, by which the sync counts of the bench tell its calls apart.
inline constexpr const char* releaseThreadName = "zoz-release";

class TDMXML {
    TDM& dm_;
    /// The mapped C:\Kelm\Pdv\Bd.
    QString folder_;
    /// The main thread's instance, in one that sends on a thread of its own.
    const TDMXML* sharing_ = nullptr;
    std::vector<LocalFiles*> masters_;

public:
    /// Opens nothing yet.
    explicit TDMXML(TDM& dm);
    /// Waits for a release that `releaseAside` began, without finishing it: the next start sends what it left.
    ~TDMXML();

    /// Reconnects and brings the master files up to date; a rebuild shows the wait window. Going off line is reported
    /// once. Never throws.
    Connectivity VerificaConexao(Refresh = Refresh::Changed);

    /// The logged establishment, from its local copy.
    std::optional<Estabelecimento> establishment();
    /// A product of the logged establishment by its exact code, and a barcode likewise.
    std::optional<Produto> product(const QString& code);
    std::optional<CodigoBarras> barcode(const QString& code);
    /// The header for `vendaAtual.begin`, from the station's values and its establishment.
    Venda newHeader(const QString& number);

    /// Books the cash of each finished local sale, on or off line, then sends those sales, the cash movements and the
    /// log. Each sale is released (`Liberar_Venda_Retaguarda`), stored, and has its stock and balances booked in one
    /// transaction. All this happens once for a sale however often it is called or interrupted, and an unfinished sale
    /// is left alone. Call it after closing or cancelling, and at start. Never throws.
    Delivery Atualiza_Retaguarda();
    /// As `Atualiza_Retaguarda`, once the sale in progress is closed, but the database takes it on a thread of its own,
    /// with connections of its own, so that the checkout goes on. Its cash is booked before this returns. Afterwards,
    /// or at the next call that sends, this thread shows and logs what went wrong, and calls `done`. Where the sale is
    /// not the only finished one, or the database is not known to hold it as it is, it all happens before this
    /// returns, as in `Atualiza_Retaguarda`.
    void releaseAside(std::function<void(Delivery)> done);
    /// A release of `releaseAside` has not been finished yet; its messages may still be showing once it is. For any
    /// thread.
    bool isReleasing() const;
    /// Waits for a release of `releaseAside`, if there is one, and finishes it.
    void finishRelease();

    /// Adds to today's cash-control row of this register and returns its CVA_VLR_MAXIMO. A sale's own cash is booked
    /// by `Atualiza_Retaguarda`, not through this.
    Currency moveCash(Currency movement = {}, Currency withdrawal = {}, Currency supply = {});
    /// Takes the cash of a cancelled sale that `hasBooked` out of today's control, once however often it is called:
    /// the sale is noted in the same write. False after a failure, which it reports.
    bool giveBackCash(const Venda& header);
    /// Shows and logs why the cash control could not be written.
    void reportCashFailure(const platform::Error& error);

    /// Stores a new withdrawal or float in the local file: counted, marked for export, stamped with the station and
    /// the moment, under a receipt number that no movement of this register holds that day (from `draw`, or the next
    /// one free), and checked. Then books it, as `bookMovements` does. Throws when it is not stored, and returns it
    /// when it is; `isBooked` tells whether the cash control took it too, which it reported otherwise.
    SangriaSuprimento recordMovement(SangriaSuprimento movement, const std::function<qint64()>& draw,
                                     bool* isBooked = nullptr);
    /// Writes the receipt number of one of the movement's means, leaving its stamp as it was. Throws.
    void numberMovement(const SangriaSuprimento& movement, Column<SangriaSuprimento, QString> column,
                        const QString& number);
    /// Adds each local movement that its day's cash-control row does not count yet to that row, noting its number in
    /// the same write, so that it is counted once however often this runs. False after a report.
    bool bookMovements();

    /// For the cash summary, in the database: recomputes the zero totals and the TEF card value of the sales read from
    /// it, and marks them and their items, instalments and card rows for the central database, writing only what
    /// changes, in one transaction. A sale that the local files still hold is left to them. Logs its failure, and
    /// returns false then. `flag` marks the rows, and a header whose totals it recomputed; another header gets "S".
    /// `wrote`, when given, tells whether it changed any row.
    bool repairSummarySales(const std::vector<Venda>& sales, const QString& flag = u"S"_s, bool* wrote = nullptr);

    /// Into Log.cds, whose lines each delivery sends; into the database when that file fails. Throws only when
    /// neither takes the line.
    void saveLog(Log line);
    /// Takes the lines that wait in Log.cds to the database now, for a change to the database's lines that must
    /// reach every one. A failure is logged, and the lines wait for the next delivery.
    void sendWaitingLog();

    VendaAtual vendaAtual;

    // Master tables: changes belong in the database, from which these are rebuilt.
    TabelaLocal<Empresa> CDS_EMPRESA;
    TabelaLocal<Estabelecimento> CDS_ESTAB;
    TabelaLocal<Usuario> CDS_USUARIO;
    TabelaLocal<Direito> CDS_MAPA;
    TabelaLocal<Programa> CDS_DICIONARIO;
    TabelaLocal<Vendedor> CDS_VENDEDOR;
    TabelaLocal<Produto> CDS_ITENS;
    TabelaLocal<CodigoBarras> CDS_CODIGOBARRAS;
    TabelaLocal<ItemMix> CDS_MIXITENS;
    TabelaLocal<TipoGrade> CDS_TIPOGRADE;
    TabelaLocal<ItemTipoGrade> CDS_ITEMTIPOGRADE;
    TabelaLocal<Cliente> CDS_CLIENTERESUMIDO;
    TabelaLocal<ClienteInadimplente> CDS_CLIENTEINAD;
    TabelaLocal<PrecoCliente> CDS_PRECOCLIENTE;
    TabelaLocal<Dependente> CDS_DEPENDENTE;
    TabelaLocal<Placa> CDS_PLACA;
    TabelaLocal<AdmCartao> CDS_ADMCARTAO;
    TabelaLocal<TipoDoc> CDS_TIPODOC;
    TabelaLocal<Feriado> CDS_FERIADO;

    // Written here first.
    TabelaLocal<SangriaSuprimento> CDS_SANGRIASUPRIMENTO;
    TabelaLocal<Log> CDS_LOG;
    TabelaLocal<ControleValoresCaixa> CDS_CONTROLAVALORESCAIXA;

private:
    struct Aside;

    /// Shares the files of `sharing`, for a thread of its own.
    TDMXML(TDM& dm, const TDMXML& sharing);
    template <class R>
    TabelaLocal<R> master(const QString& name, TabelaLocal<R> TDMXML::*member);
    template <class R>
    TabelaLocal<R> movement(const QString& name, TabelaLocal<R> TDMXML::*member);
    template <class R>
    TabelaLocal<R> local(const QString& name, TabelaLocal<R> TDMXML::*member, LocalFiles::Size size);
    /// `Atualiza_Retaguarda`, with the cash booked already when it is given.
    Delivery deliver(std::optional<bool> isCashBooked);
    void closeFiles();

    void refreshMasters(Refresh);
    /// Copies the rows that changed. False when only a rebuild will do. Reports its own failure.
    bool catchUp(Transaction& database, LocalFiles& master);
    /// Told of the rows stored so far and of the rows to store; once they are all stored, of the same count twice.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    /// The count of rows; nothing after a failure, which it reports.
    std::optional<qint64> refill(LocalFiles& master, const Progress& = {});
    void reportRefreshFailure(const QString& subject, const platform::Error&);
    Connectivity goOffline();

    Currency changeCash(const std::function<void(ControleValoresCaixa&)>& change);
    /// On the row that has the key of `day`, which is added when missing.
    Currency changeCash(const ControleValoresCaixa& day, const std::function<void(ControleValoresCaixa&)>& change);
    bool isMovementNumberFree(const SangriaSuprimento& movement);
    bool bookCash(const std::vector<Venda>& finished);
    /// `hasFailedWriteBack` is set when a sale's write-back into its pre-sale failed.
    bool sendSales(const std::vector<Venda>& finished, bool mayForget, bool& hasFailedWriteBack);
    void reportUnsent(const QString& number, const QString& error, const QString& remark = {});
    void copyBalances();
    bool sendWaitingRows(LocalFiles& waiting, const QString& subject);
    void reportConflict(const QString& subject, const Record& row);

    DateTime lastLongRefresh_;
    bool isReportedOffline_ = false;
    std::unique_ptr<Aside> aside_;
    /// From the start of a release aside until this thread begins to finish it.
    std::atomic<bool> isReleasing_ = false;
};

} // namespace data
