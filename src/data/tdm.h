// The main data module: the three databases and the small routines on them. Each thread makes its own.
#pragma once

#include "data/database.h"
#include "data/environment.h"
#include "data/schema/records.h"
#include "data/schema/shop.h"

namespace data {

/// What the operator is told when `Seleciona_Caminho_Retaguarda` finds no back office.
inline const QString noBackOfficePath =
    u"065 - ALERTA 066 - O Caminho do Banco de Dados do VARESSO não foi informado ou esta incorreto. Para Faturar "
    "PV/DAV este caminho deve ser configurado. Entre em contato com o suporte técnico da Corvana Softwares."_s;
inline const QString noBackOfficePathAdvice =
    u"065 - ALERTA 067 - Favor informar o caminho do arquivo VARESSO.FDB no sistema de retaguarda Varesso"_s;

enum class GeneratorUse {
    Peek,     ///< The next value, without taking it.
    Take,     ///< The next value.
    GiveBack, ///< One step back; gives the value then current.
};

struct DatabasePaths {
    /// `BancoRetaguarda`; empty when not configured.
    QString backOffice;
    /// `BancoCentralizadoPDV`; empty when not configured.
    QString central;
};

struct PendingNFCe {
    /// Issued and not transmitted.
    qint64 unsent = 0;
    /// Authorised, though replaced by a contingency note, and not yet cancelled.
    qint64 toCancel = 0;
    /// Issued off line and awaiting the contingency pass: one for each sale, though `unsent` also counts the attempt
    /// that the note replaced.
    qint64 toSend = 0;

    qint64 total() const { return unsent + toCancel; }
};

/// Failures throw `DatabaseError` unless a routine says otherwise.
class TDM {
public:
    /// Does not connect yet.
    explicit TDM(Environment environment);

    const Environment& environment() const { return environment_; }
    StationValues station() const { return environment_.station(); }

    /// The read-only transaction that `BancoLocalPDV`'s reads share (see `Database`), for one expression:
    /// `dm.read().find(…)`.
    Transaction read();
    /// A transaction on `BancoLocalPDV`, to be committed; a read-only one is that of `read`.
    Transaction begin(platform::firebird::Access = platform::firebird::Access::ReadWrite);
    /// Runs `work` in a transaction on `BancoLocalPDV` and commits it.
    void write(const std::function<void(Transaction&)>& work);
    /// On `BancoCentralizadoPDV` and `BancoRetaguarda`, by the paths of `Seleciona_Caminho_Retaguarda`.
    Transaction beginCentral();
    Transaction beginBackOffice();

    /// Connects when needed and probes the main database. Never throws.
    bool VerificaConexaoBanco();
    /// Why the last `VerificaConexaoBanco` failed.
    const QString& connectionError() const { return connectionError_; }
    /// As last seen; true until a connection fails. Costs nothing.
    bool isOnline() const { return DB_PRINCIPAL.isOnline(); }
    /// Closes the three connections; the next use opens them again.
    void Desconecta_BD();

    /// Reads the company's two paths, offering a default for a blank one. Reports its own failure.
    const DatabasePaths& Seleciona_Caminho_Retaguarda();
    /// Takes the paths that are not blank, without asking. `TDMXML::VerificaConexao` calls it, also off line.
    void adoptPaths(const Empresa& company);
    const DatabasePaths& paths() const { return paths_; }

    /// A failure is logged, then thrown.
    qint64 Valor_Gerador(const QString& name, GeneratorUse use = GeneratorUse::Peek);
    /// Makes `value` the generator's current value, so that the next is `value` + 1.
    void setGenerator(const QString& name, qint64 value);
    /// Lets the next sale have `number` again, unless a later one was drawn. Calling it twice changes nothing more.
    void giveSaleNumberBack(qint64 number);

    /// Stores a line under its LOG_IDENTIFICADOR, or a new one; false when it could not. See `TDMXML::saveLog`.
    bool Incluir_Log(Log line);

    /// The logged establishment's row, with its secrets.
    std::optional<Estabelecimento> establishment();
    /// The establishment's stations by code; only the one with `code` when that is given.
    std::vector<ImpFiscal> Seleciona_ImpFiscal(const QString& code = {});
    /// Records this station's last NFC-e number, unless its row has it already. Reports its own failure.
    bool Atualiza_Ultima_NFCe(const QString& number);
    /// The same change in a transaction of the caller's, such as that of the sale's answer.
    void Atualiza_Ultima_NFCe(Transaction& transaction, const QString& number);
    /// The cities of the establishment's state by code; only the one with `code` when that is given.
    std::vector<Cidade> Seleciona_Cidade_IBGE(const QString& code = {});
    /// The CPF or CNPJ of each third party who may download the documents.
    QStringList Verifica_CNPJ_Autorizado_XML();
    /// Counts and logs this station's pending notes. Zero dates stand for the usual period. A failure is logged and
    /// gives nothing.
    std::optional<PendingNFCe> Verifica_NFCe_Pendentes(bool showMessages, DateTime from = {}, DateTime to = {});
    /// When the station checks it, warns of the sales that the synchronisation has not exported yet: in the log, and
    /// on the screen too when asked. Never throws.
    void Verifica_Vendas_Nao_Exportadas(bool showMessage);
    /// False, after a message, when a required text of the row is blank and the station checks that.
    bool Verifica_Valor_Requerido(const Record& row) const;

    Database DB_PRINCIPAL;
    Database DB_CENTRALIZADO_PDV;
    Database DB_VARESSO;

private:
    Environment environment_;
    DatabasePaths paths_;
    QString connectionError_;
};

} // namespace data
