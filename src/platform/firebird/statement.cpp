/*
 * Prepares one SQL command and runs it as often as needed, moving values between Value and the raw
 * buffers that the engine reads and fills. The constructor allocates, prepares and describes; run
 * then binds the parameters, executes, and either fetches through a cursor, takes the single row
 * that came with the execution, or just counts the changes. The buffers are reused, so a row must
 * be turned into Values before the next fetch overwrites it. Blob content travels apart from its
 * field, which holds just an id.
 */
#include "platform/firebird/statement.h"

#include "platform/encoding.h"

#include <QScopeGuard>

#include <cmath>
#include <cstring>

namespace platform::firebird {
namespace {

constexpr unsigned short descriptorVersion = SQLDA_VERSION1;
constexpr ISC_STATUS noMoreRows = 100;
constexpr int maxSegment = 32'000;
constexpr int octets = 1;
/// The engine counts days from 17/11/1858, and time in tenths of a millisecond.
constexpr qint64 firstJulianDay = 2'400'001;
constexpr int ticksPerMillisecond = 10;

int typeOf(const XSQLVAR& field)
{
    return field.sqltype & ~1;
}

template <class T>
QByteArray bytesOf(const T& value)
{
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

template <class T>
T contentOf(const XSQLVAR& field)
{
    T value;
    std::memcpy(&value, field.sqldata, sizeof value);
    return value;
}

// Brings a NUMERIC to Currency's four decimals. A column with scale -2 that holds 123.45 delivers
// 12345; factors[2] is 100, and the raw amount becomes 1,234,500. Scale -6 is too fine for
// Currency and ends as a double.
Value scaled(qint64 number, int scale)
{
    if (scale == 0)
        return number;
    if (-scale > Currency::maxDecimals)
        return static_cast<double>(number) / std::pow(10.0, -scale);
    constexpr int factors[] = {10'000, 1'000, 100, 10, 1};
    return Currency::fromRaw(number) * factors[-scale];
}

Value textOrBytes(QByteArrayView bytes, bool isText)
{
    return isText ? Value(decode(bytes, CodePage::Windows1252)) : Value(bytes.toByteArray());
}

QDate dateOf(ISC_DATE days)
{
    return QDate::fromJulianDay(firstJulianDay + days);
}

QTime timeOf(ISC_TIME ticks)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ticks / ticksPerMillisecond));
}

ISC_TIMESTAMP timestampOf(DateTime moment)
{
    return {static_cast<ISC_DATE>(moment.date().toJulianDay() - firstJulianDay),
            static_cast<ISC_TIME>(moment.time().msecsSinceStartOfDay() * ticksPerMillisecond)};
}

/// A value in its own type; the engine converts it to the column's.
struct Parameter {
    int type;
    QByteArray bytes;
    int scale = 0;
};

Parameter parameterOf(const Value& value, int declaredType)
{
    if (const auto* integer = std::get_if<qint64>(&value))
        return declaredType == SQL_BOOLEAN ? Parameter{SQL_BOOLEAN, bytesOf<FB_BOOLEAN>(*integer != 0)}
                                           : Parameter{SQL_INT64, bytesOf(*integer)};
    if (const auto* amount = std::get_if<Currency>(&value))
        return {SQL_INT64, bytesOf(amount->raw()), -Currency::maxDecimals};
    if (const auto* real = std::get_if<double>(&value))
        return {SQL_DOUBLE, bytesOf(*real)};
    if (const auto* moment = std::get_if<DateTime>(&value))
        return {SQL_TIMESTAMP, bytesOf(timestampOf(*moment))};
    const QByteArray text = asBytes(value);
    // The field's sqllen is a short, so 32,767 bytes is the most it can announce; a larger size
    // would not survive the cast in bind.
    if (text.size() > std::numeric_limits<short>::max())
        throw DatabaseError(Failure::BadValue, u"Texto grande demais para o campo do banco de dados."_s);
    return {SQL_TEXT, text};
}

} // namespace

// XSQLDA ends in a run of XSQLVAR, so its size depends on the capacity and it lives in a byte
// vector. The engine reads sqln as the room there is and writes the number of fields to sqld,
// which is 0 until then.
Statement::Fields::Fields(int capacity) : area_(XSQLDA_LENGTH(capacity)), buffers_(capacity), nulls_(capacity)
{
    get()->version = SQLDA_VERSION1;
    get()->sqln = static_cast<short>(capacity);
}

void Statement::Fields::attach(int index, QByteArray buffer, bool isNull)
{
    buffers_[index] = std::move(buffer);
    nulls_[index] = isNull ? -1 : 0;
    XSQLVAR& field = (*this)[index];
    // The lowest bit makes the engine heed sqlind; typeOf clears it again for comparisons. Both
    // pointers stay valid because the vectors keep their size after construction.
    field.sqltype |= 1;
    field.sqldata = buffers_[index].data();
    field.sqlind = &nulls_[index];
}

Statement::Handle::~Handle()
{
    // A constructor that throws after the allocation still destroys this member, so the statement
    // is dropped then too; 0 means that nothing was allocated.
    if (value)
        attachment.tryCall(isc_dsql_free_statement, &value, DSQL_drop);
}

Statement::Statement(Attachment& attachment, const QString& sql, isc_tr_handle* transaction)
    : attachment_(attachment), handle_{attachment}
{
    attachment_.call(isc_dsql_allocate_statement, attachment_.handle(), &handle_.value);
    attachment_.call(isc_dsql_prepare, transaction, &handle_.value, 0, encode(sql, CodePage::Windows1252).constData(),
                     SQL_DIALECT_V6, nullptr);
    type_ = info(isc_info_sql_stmt_type).front();
    inputs_ = describe(isc_dsql_describe_bind);
    outputs_ = describe(isc_dsql_describe);
    for (int i = 0; i < inputs_.count(); ++i)
        declaredInputs_.push_back(inputs_[i]);
    // A VARYING field stores a two-byte length before its text, which sqllen leaves out: sqllen 10
    // needs 12 bytes.
    for (int i = 0; i < outputs_.count(); ++i)
        outputs_.attach(i, QByteArray(outputs_[i].sqllen + qsizetype(sizeof(short)), 0), false);
}

qint64 Statement::run(isc_tr_handle* transaction, const Values& parameters, const std::function<bool(Values&)>& visit)
{
    if (std::ssize(parameters) != inputs_.count()) {
        throw DatabaseError(
            Failure::Statement,
            u"O comando espera %1 parâmetro(s) e recebeu %2."_s.arg(inputs_.count()).arg(parameters.size()));
    }
    for (int i = 0; i < inputs_.count(); ++i)
        bind(i, parameters[i], transaction);

    const bool hasCursor = type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
    // INSERT with RETURNING is such a case: the row arrives with the execution itself, and there
    // is nothing to fetch.
    const bool returnsOneRow = !hasCursor && outputs_.count() > 0;
    attachment_.call(isc_dsql_execute2, transaction, &handle_.value, descriptorVersion, inputs_.get(),
                     returnsOneRow ? outputs_.get() : nullptr);
    const auto visitRow = [&] {
        Values row = readRow(transaction);
        return visit(row);
    };
    if (!hasCursor) {
        if (returnsOneRow)
            visitRow();
        return rowsChanged();
    }
    // DSQL_close ends the cursor but keeps the prepared statement, so that run can be called
    // again, also after visit stopped early or threw.
    const auto close = qScopeGuard([&] { attachment_.tryCall(isc_dsql_free_statement, &handle_.value, DSQL_close); });
    while (attachment_.call(isc_dsql_fetch, &handle_.value, descriptorVersion, outputs_.get()) != noMoreRows &&
           visitRow()) {
    }
    return 0;
}

Statement::Fields Statement::describe(decltype(isc_dsql_describe) describer)
{
    Fields fields;
    attachment_.call(describer, &handle_.value, descriptorVersion, fields.get());
    // The first try has room for one field. For five, sqld comes back as 5, and the second call,
    // with room for 5, fills them in.
    if (fields.count() > 1) {
        fields = Fields(fields.count());
        attachment_.call(describer, &handle_.value, descriptorVersion, fields.get());
    }
    return fields;
}

/// The content of one information item; empty when the statement has none.
QByteArray Statement::info(char item)
{
    char answer[64] = {};
    attachment_.call(isc_dsql_sql_info, &handle_.value, 1, &item, sizeof answer, answer);
    // The answer is the item's code, a two-byte length and the content. Another code in front,
    // such as isc_info_end, means that there is nothing to return.
    return answer[0] == item ? QByteArray(answer + 3, isc_vax_integer(answer + 1, 2)) : QByteArray();
}

qint64 Statement::rowsChanged()
{
    const QByteArray counts = info(isc_info_sql_records);
    qint64 changed = 0;
    // The counts follow one another in that same layout. An UPDATE that reports 3 rows updated and
    // 3 selected gives 3, because the selected ones are skipped.
    for (const char* item = counts.begin(); item < counts.end() && *item != isc_info_end;) {
        const auto length = static_cast<short>(isc_vax_integer(item + 1, 2));
        if (*item != isc_info_req_select_count)
            changed += isc_vax_integer(item + 3, length);
        item += 3 + length;
    }
    return changed;
}

void Statement::bind(int index, const Value& value, isc_tr_handle* transaction)
{
    // Starts again from the engine's description, since the previous run may have left another
    // type, scale and length here.
    XSQLVAR& field = inputs_[index] = declaredInputs_[index];
    // Null keeps the declared type with a zeroed buffer. An SQL_NULL parameter, from a test such
    // as ? IS NULL, conveys nothing but the null flag.
    if (isNull(value) || typeOf(field) == SQL_NULL) {
        inputs_.attach(index, QByteArray(field.sqllen + qsizetype(sizeof(short)), 0), isNull(value));
    } else if (typeOf(field) == SQL_BLOB) {
        inputs_.attach(index, bytesOf(writeBlob(asBytes(value), transaction)), false);
    } else {
        const Parameter parameter = parameterOf(value, typeOf(field));
        const bool keepsCharacterSet =
            parameter.type == SQL_TEXT && (typeOf(field) == SQL_TEXT || typeOf(field) == SQL_VARYING);
        // For text the subtype is the character set, which stays when text goes to a text column.
        // Otherwise it described the declared type and would be misread for the new one.
        if (!keepsCharacterSet)
            field.sqlsubtype = 0;
        // Has to precede attach, which sets the null bit that this assignment clears.
        field.sqltype = static_cast<short>(parameter.type);
        field.sqlscale = static_cast<short>(parameter.scale);
        field.sqllen = static_cast<short>(parameter.bytes.size());
        inputs_.attach(index, parameter.bytes, false);
    }
}

Values Statement::readRow(isc_tr_handle* transaction)
{
    Values row;
    row.reserve(outputs_.count());
    for (int i = 0; i < outputs_.count(); ++i)
        row.push_back(read(outputs_[i], transaction));
    return row;
}

Value Statement::read(const XSQLVAR& field, isc_tr_handle* transaction)
{
    // Must come first: for a null the buffer may still hold the previous row's content.
    if (*field.sqlind < 0)
        return Null();
    switch (typeOf(field)) {
    case SQL_TEXT: {
        QByteArrayView bytes(field.sqldata, field.sqllen);
        // A CHAR(5) that holds AB arrives with three blanks behind it; in OCTETS a blank is data
        // and stays.
        while (field.sqlsubtype != octets && bytes.endsWith(' '))
            bytes.chop(1);
        return textOrBytes(bytes, field.sqlsubtype != octets);
    }
    case SQL_VARYING:
        return textOrBytes({field.sqldata + sizeof(short), contentOf<short>(field)}, field.sqlsubtype != octets);
    case SQL_BLOB:
        return textOrBytes(readBlob(contentOf<ISC_QUAD>(field), transaction), field.sqlsubtype == isc_blob_text);
    case SQL_BOOLEAN:
        return qint64(contentOf<FB_BOOLEAN>(field));
    case SQL_SHORT:
        return scaled(contentOf<qint16>(field), field.sqlscale);
    case SQL_LONG:
        return scaled(contentOf<qint32>(field), field.sqlscale);
    case SQL_INT64:
        return scaled(contentOf<qint64>(field), field.sqlscale);
    case SQL_FLOAT:
        return double(contentOf<float>(field));
    case SQL_DOUBLE:
        return contentOf<double>(field);
    case SQL_TYPE_DATE:
        return DateTime(dateOf(contentOf<ISC_DATE>(field)));
    case SQL_TYPE_TIME:
        return DateTime(timeOf(contentOf<ISC_TIME>(field)));
    case SQL_TIMESTAMP: {
        const auto stamp = contentOf<ISC_TIMESTAMP>(field);
        return DateTime(dateOf(stamp.timestamp_date), timeOf(stamp.timestamp_time));
    }
    default:
        throw DatabaseError(Failure::BadValue, u"Tipo de campo não suportado: %1."_s.arg(typeOf(field)));
    }
}

ISC_QUAD Statement::writeBlob(QByteArrayView bytes, isc_tr_handle* transaction)
{
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    attachment_.call(isc_create_blob2, attachment_.handle(), transaction, &blob, &id, 0, nullptr);
    // Discards the half-written blob if a segment or the closing fails; once it is closed there is
    // nothing left to cancel.
    auto cancel = qScopeGuard([&] { attachment_.tryCall(isc_cancel_blob, &blob); });
    // 70,000 bytes go out as 32,000, 32,000 and 6,000. Empty content skips the loop and still
    // makes a blob, an empty one rather than null.
    for (qsizetype start = 0; start < bytes.size(); start += maxSegment)
        attachment_.call(isc_put_segment, &blob, std::min<qsizetype>(maxSegment, bytes.size() - start),
                         bytes.data() + start);
    attachment_.call(isc_close_blob, &blob);
    cancel.dismiss();
    return id;
}

QByteArray Statement::readBlob(ISC_QUAD id, isc_tr_handle* transaction)
{
    // A part of a segment and the end of the blob come as error codes, but are none.
    const auto getSegment = [](ISC_STATUS* status, auto... arguments) {
        const ISC_STATUS result = isc_get_segment(status, arguments...);
        if (result == isc_segment || result == isc_segstr_eof)
            status[1] = 0;
        return result;
    };
    isc_blob_handle blob = 0;
    attachment_.call(isc_open_blob2, attachment_.handle(), transaction, &blob, &id, 0, nullptr);
    const auto close = qScopeGuard([&] { attachment_.tryCall(isc_close_blob, &blob); });
    QByteArray content;
    char segment[maxSegment];
    unsigned short length = 0;
    // A segment longer than the buffer comes in parts: 50,000 bytes arrive as 32,000 and 18,000,
    // and length tells how much of the buffer counts.
    while (attachment_.call(getSegment, &blob, &length, maxSegment, segment) != isc_segstr_eof)
        content.append(segment, length);
    return content;
}

} // namespace platform::firebird
