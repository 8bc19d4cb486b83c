/*
 * Begins transactions on three databases, the station's main one, the central one and the back
 * office's, and runs the station's queries and small writes on them. Most queries use a `read()`
 * of their own, and changes go through `write()`, which commits once the work has returned. The
 * central and back office paths are looked up when first needed and kept in `paths_`. Some methods
 * let a database error through, while others log it and answer with false or nothing, so a caller
 * must know which kind it calls.
 */
#include "data/tdm.h"

#include "data/sale/document_state.h"
#include "data/schema/sale_header.h"
#include "data/schema/upgrade.h"
#include "platform/text.h"

namespace data {

using platform::firebird::Access;

namespace {

const QString defaultBackOfficePath = u"C:\\KELM\\VARESSO\\BD\\VARESSO.FDB"_s;
/// How far back to look for authorised notes that a contingency note replaced.
constexpr std::chrono::days cancellationPeriod(7);

Where<ImpFiscal> stationsOf(const StationValues& station)
{
    return IMP_CODIGO_EMPRESA == station.company && IMP_CODIGO_ESTAB == station.establishment;
}

// Only `unsent` and `toCancel` are announced, as `toSend` is a part of `unsent`. The log gets its
// line even when no message is shown.
void announcePending(const Environment& environment, const PendingNFCe& pending, bool showMessages)
{
    const auto announce = [&](qint64 count, const QString& shown, const QString& logged) {
        if (count == 0)
            return;
        // `arg` fills the lowest place marker left, so the count takes %1 here and %2 stays open
        // for the wording of the screen or of the log. A count of 3 gives "Existe(m) 3 NFC-e que
        // foi(ram) %2 SEFAZ".
        const QString text = u"ATENÇÃO !!! Existe(m) %1 NFC-e que foi(ram) %2 SEFAZ. Favor verificar."_s.arg(count);
        if (showMessages)
            environment.show(text.arg(shown), {});
        environment.log(u"022 - AVISO: "_s + text.arg(logged));
    };
    announce(pending.unsent, u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA"_s, u"EMITIDAS E NÃO TRANSMITIDAS PARA"_s);
    const QString replaced = u"EMITIDA(S) em CONTINGÊNCIA  E NÃO CANCELADA(S)/INUTILIZADA(S) NA"_s;
    announce(pending.toCancel, replaced, replaced);
}

} // namespace

TDM::TDM(Environment environment) : environment_(std::move(environment)) {}

// Each call begins another transaction, so two reads in a row may see different data. Queries that
// must agree need to share one.
Transaction TDM::read()
{
    return begin(Access::ReadOnly);
}

Transaction TDM::begin(Access access)
{
    const StationValues values = station();
    return DB_PRINCIPAL.begin(values.database, values.login, access, values.silentServers);
}

// If `work` throws, the commit is skipped and the error goes on to the caller. A `read()` or
// `write()` begun inside `work` is a separate transaction and does not see its uncommitted rows.
void TDM::write(const std::function<void(Transaction&)>& work)
{
    Transaction transaction = begin();
    work(transaction);
    transaction.commit();
}

Transaction TDM::beginCentral()
{
    // While the path stays empty, each call looks it up again, and may ask the operator again.
    if (paths_.central.isEmpty())
        Seleciona_Caminho_Retaguarda();
    // The path is still blank here if the operator refused the default or the lookup failed.
    if (platform::isBlank(paths_.central))
        throw DatabaseError(platform::firebird::Failure::Missing,
                            u"Não foi informado o caminho da Banco de Dados Centralizado do ZOZ."_s);
    const StationValues values = station();
    return DB_CENTRALIZADO_PDV.begin(paths_.central, values.login, Access::ReadWrite, values.silentServers);
}

Transaction TDM::beginBackOffice()
{
    if (paths_.backOffice.isEmpty())
        Seleciona_Caminho_Retaguarda();
    const StationValues values = station();
    return DB_VARESSO.begin(paths_.backOffice, values.login, Access::ReadWrite, values.silentServers);
}

// Counting a real table shows that the server answers, that the login is accepted and that the
// table exists. The reason of a failure stays in `connectionError_` until a later check succeeds.
bool TDM::VerificaConexaoBanco()
{
    try {
        read().count<Estabelecimento>();
        connectionError_.clear();
        return true;
    } catch (const platform::Error& error) {
        connectionError_ = error.message();
        return false;
    }
}

void TDM::Desconecta_BD()
{
    for (Database* database : {&DB_PRINCIPAL, &DB_CENTRALIZADO_PDV, &DB_VARESSO})
        database->disconnect();
}

// A blank column keeps the path known so far, so a company without paths, or the blank one that
// stands for none found, erases nothing.
void TDM::adoptPaths(const Empresa& company)
{
    paths_.backOffice = platform::orIfBlank(company[EMP_CAMINHO_BD_RETAGUARDA].trimmed(), paths_.backOffice);
    paths_.central = platform::orIfBlank(company[EMP_CAMINHO_BD_PDV_CENTRALIZADO].trimmed(), paths_.central);
}

// Takes the paths from the company's row, then offers a default for each that is still empty.
// Offline, the row is not read and the offers come at once.
const DatabasePaths& TDM::Seleciona_Caminho_Retaguarda()
{
    const StationValues values = station();
    try {
        // A company code of 0 sets no condition, and the first company found is taken.
        if (isOnline())
            adoptPaths(
                read().find(values.company ? EMP_CODIGO == values.company : Where<Empresa>()).value_or(Empresa()));
    } catch (const DatabaseError& error) {
        const QString text = u"Erro na função Seleciona Caminho Retaguarda "_s + error.message();
        environment_.show(text, {});
        environment_.log(u"001 - ERRO:   "_s + text);
        // No default is offered after an error, since the right paths may be in the row that could
        // not be read.
        return paths_;
    }

    const auto offer = [&](QString& path, const QString& database, const QString& fallback) {
        const QString question = u"O caminho do Banco de Dados do %1 não foi informado no sistema de retaguarda. "
                                 "Deseja utilizar o caminho padrão: %2 ?"_s.arg(database, fallback);
        // A known path is not asked about. A refusal leaves the path empty.
        if (path.isEmpty() && environment_.confirm(u"Confirmação."_s, question))
            path = fallback;
    };
    // The default for the central database is the station's own, which then serves as both.
    offer(paths_.central, u"ZOZ Centralizado"_s, values.database);
    offer(paths_.backOffice, u"Varesso"_s, defaultBackOfficePath);
    return paths_;
}

// With the generator at 41, Peek answers 42 and leaves it at 41, and Take moves it to 42 and
// answers 42. The remaining use steps it back to 40 and answers 40.
qint64 TDM::Valor_Gerador(const QString& name, GeneratorUse use)
{
    try {
        // A step of 0 reads the generator without moving it. The number is not reserved: another
        // caller may take it first.
        if (use == GeneratorUse::Peek)
            return read().generator(name, 0) + 1;
        qint64 value = 0;
        write(
            [&](Transaction& transaction) { value = transaction.generator(name, use == GeneratorUse::Take ? 1 : -1); });
        return value;
    } catch (const DatabaseError&) {
        environment_.log(u"011 - ERRO no Cupom Fiscal: Erro ao gerar o número provissório para o CF-e"_s);
        // The error is logged and passed on, so that no caller goes on with a number it did not
        // get.
        throw;
    }
}

void TDM::setGenerator(const QString& name, qint64 value)
{
    // A generator is moved by steps, so the difference is added: from 41 to 100 the step is 59.
    // Generators stand outside transactions, so nobody else may draw from this one between the
    // reading and the step.
    write([&](Transaction& transaction) { transaction.generator(name, value - transaction.generator(name, 0)); });
}

void TDM::giveSaleNumberBack(qint64 number)
{
    write([&](Transaction& transaction) {
        // Only the last number drawn can go back. With the counter at 42, giving back 42 returns
        // it to 41. Giving back 41 does nothing, because a step back would hand out 42 a second
        // time.
        if (transaction.generator(GEN_VEN_CONTADOR, 0) == number)
            transaction.generator(GEN_VEN_CONTADOR, -1);
    });
}

// An identifier that the caller set is kept, and a missing one is made on this copy of the line. A
// database error becomes false, so logging does not interrupt the work that it records.
bool TDM::Incluir_Log(Log line)
{
    if (line[LOG_IDENTIFICADOR].isEmpty())
        line.set(LOG_IDENTIFICADOR, newIdentifier());
    try {
        write([&](Transaction& transaction) { transaction.store(line); });
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

std::optional<Estabelecimento> TDM::establishment()
{
    const StationValues values = station();
    return read().find(ESR_CODIGO_EMPRESA == values.company && ESR_CODIGO == values.establishment);
}

// An empty code sets no condition and gives all the stations of the establishment. Any other is
// trimmed and put in upper case before it is compared.
std::vector<ImpFiscal> TDM::Seleciona_ImpFiscal(const QString& code)
{
    const Where<ImpFiscal> wanted = code.isEmpty() ? Where<ImpFiscal>() : IMP_CODIGO == code.trimmed().toUpper();
    return read().select(stationsOf(station()) && wanted, {IMP_CODIGO});
}

namespace {

Where<ImpFiscal> thisStation(const StationValues& values)
{
    return stationsOf(values) && IMP_CODIGO == values.identifier.trimmed().toUpper();
}

} // namespace

// For a caller with a transaction of its own: the number lasts only if that one commits, and an
// error reaches the caller.
void TDM::Atualiza_Ultima_NFCe(Transaction& transaction, const QString& number)
{
    transaction.update(thisStation(station()), {IMP_CRO.to(number)});
}

// Unlike the overload above, this one commits by itself, and shows and logs a database error
// instead of throwing it.
bool TDM::Atualiza_Ultima_NFCe(const QString& number)
{
    try {
        // The closing's answer wrote it in its own transaction, and a read costs the disk nothing.
        if (read().count(thisStation(station()) && IMP_CRO == number) > 0)
            return true;
        write([&](Transaction& transaction) { Atualiza_Ultima_NFCe(transaction, number); });
        return true;
    } catch (const DatabaseError& error) {
        const QString text = u"Erro ao gravar o número da última NFC-e emitida: "_s + number;
        environment_.show(text, error.message());
        environment_.log(u"010 - ERRO de BD: "_s + text + u' ' + error.message());
        return false;
    }
}

std::vector<Cidade> TDM::Seleciona_Cidade_IBGE(const QString& code)
{
    // A code is sought only within the establishment's state, so a valid code of another state
    // finds nothing.
    const Where<Cidade> ofState = CII_CODIGO_UF == establishment().value_or(Estabelecimento())[ESR_CUF];
    return read().select(code.isEmpty() ? ofState : ofState && CII_CODIGO_CIDADE == code, {CII_CODIGO_CIDADE});
}

QStringList TDM::Verifica_CNPJ_Autorizado_XML()
{
    const StationValues values = station();
    QStringList documents;
    for (const AutorizadoXML& row : read().select(
             PDV_CODIGO_EMPRESA == values.company && PDV_CODIGO_ESTAB == values.establishment, {PDV_CPF_CNPJ}))
        documents += row[PDV_CPF_CNPJ];
    return documents;
}

// Nothing returned means that the query failed, while zeros mean that no note is pending or that
// the station has no register number. Callers must tell the two apart.
std::optional<PendingNFCe> TDM::Verifica_NFCe_Pendentes(bool showMessages, DateTime from, DateTime to)
{
    const StationValues values = station();
    if (platform::isBlank(values.registerNumber))
        return PendingNFCe();

    const DateTime today = environment_.clock->today();
    // The identifier is stored as the station gives it, which need not be in upper case.
    const QString identifier = values.identifier.trimmed();
    const Where<Venda> ofThisStation = VEN_CODIGO_EMPRESA == values.company &&
                                       VEN_CODIGO_ESTAB == values.establishment && VEN_SERIE == values.registerNumber &&
                                       (VEN_NR_IF == identifier || VEN_NR_IF == identifier.toUpper());
    // Each end falls back by itself. With 5 contingency days, a zero `from` on the 20th starts at
    // the 15th, and a zero `to` ends today. The count for cancelling uses its own seven days,
    // whatever period is given.
    const Where<Venda> inPeriod = VEN_DT_EMISSAO.between(
        from.isZero() ? today - std::chrono::days(values.contingencyDays) : from, to.isZero() ? today : to);
    PendingNFCe pending;
    try {
        // An attempt that a contingency note replaced is linked to it, and is voided or cancelled, not sent. Those
        // to send hold no protocol either, so one count serves both. Beside them, over their week: authorised first
        // attempts that wait for their substitution, and sales given up at the sale screen that a query found
        // authorised. Each kind is named by a value that few rows hold and an index serves (a first attempt names
        // its copy's number, and a given-up sale is cancelled), where a "different" serves none.
        const std::vector<qint64> counted = read().tally({
            Count::of(ofThisStation && inPeriod && holdsNoProtocol(), {mayHavePendingWork(PendingWork::Send)}),
            Count::of(
                ofThisStation && VEN_DT_EMISSAO.between(today - cancellationPeriod, today) &&
                ((VEN_NR_CCF.isNotBlank() && awaitsSubstitution()) || (isCancelled() && mayBeGivenUpAuthorised()))),
        });
        // The figures follow the order of the request: the first count, its one part, then the
        // second count. A change to the list above must be matched here.
        pending.unsent = counted.at(0);
        pending.toSend = counted.at(1);
        pending.toCancel = counted.at(2);
    } catch (const DatabaseError& error) {
        environment_.log(u"001 - ERRO:  Erro ao Verificar se existe NFC-e para ser enviada para SEFAZ. "_s +
                         error.message());
        return std::nullopt;
    }
    announcePending(environment_, pending, showMessages);
    return pending;
}

void TDM::Verifica_Vendas_Nao_Exportadas(bool showMessage)
{
    const StationValues values = station();
    // The setting is tested first, so a station that does not check exports runs no query at all.
    if (!values.checksExportedSales || !VerificaConexaoBanco())
        return;
    try {
        // A null is neither equal to N nor different from it in SQL, so sales never marked need
        // the second test to be counted.
        const qint64 count =
            read().count(VEN_CODIGO_EMPRESA == values.company && VEN_CODIGO_ESTAB == values.establishment &&
                         (VEN_EXPORTOU_RETAGUARDA == u"N"_s || VEN_EXPORTOU_RETAGUARDA.isNull()));
        if (count == 0)
            return;
        const QString text =
            u"Exite(m) %1 Venda(s) que não foi(ram) exportada(s) para o Banco de Dados Centralizado."_s.arg(count);
        if (showMessage)
            environment_.show(text + u" Informe o Gerente."_s, u"Verifique se o CAIXANET.EXE esta ativo."_s);
        environment_.log(u"022 - AVISO: "_s + text + u"Impressora/Caixa: "_s + values.identifier + u'/' +
                         values.registerNumber);
    } catch (const DatabaseError& error) {
        environment_.log(u"001 - ERRO:  "_s + error.message());
    }
}

// Stops at the first required text that is blank and names its column to the operator. Columns
// with an initial value are exempt.
bool TDM::Verifica_Valor_Requerido(const Record& row) const
{
    if (!station().checksRequiredValues)
        return true;
    qsizetype position = 0;
    for (const ColumnInfo& column : row.definition().columns) {
        // The position must advance for every column, tested or not, to stay level with the
        // values. A value that is not text gives a null pointer here and passes.
        const auto* text = std::get_if<QString>(&row.values()[position++]);
        if (column.isRequired && !column.initial && text && platform::isBlank(*text)) {
            environment_.show(u"O campo %1 deve ser informado."_s.arg(column.sqlName()), {});
            return false;
        }
    }
    return true;
}

} // namespace data
