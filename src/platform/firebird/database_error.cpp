/*
 * Turns the status vector of a failed client-library call into an exception that holds both a
 * Failure and the engine's own words. DatabaseError::fromStatus goes through the vector twice,
 * first for the numeric codes and then for the text, and classify looks the codes up in the kinds
 * table, where the order of the rows decides. A hit on the Storage row is split further by the
 * system's error number or by how the message ends.
 */
#include "platform/firebird/database_error.h"

#include "platform/encoding.h"

#include <QStringList>

#include <ibase.h>

#include <algorithm>
#include <cerrno>

namespace platform::firebird {
namespace {

struct Kind {
    Failure failure;
    std::vector<ISC_STATUS> codes;
};

/// The first kind with one of the error's codes holds, so the more telling kinds come first.
const Kind kinds[] = {
    {Failure::Unreachable,
     {isc_network_error, isc_net_connect_err, isc_net_read_err, isc_net_write_err, isc_net_lookup_err, isc_unavailable,
      isc_lost_db_connection, isc_conn_lost, isc_connect_reject, isc_shutdown, isc_shutinprog, isc_att_shutdown,
      isc_net_server_shutdown, isc_bad_db_handle}},
    {Failure::Login, {isc_login, isc_login_error}},
    {Failure::Permission, {isc_no_priv, isc_conf_access_denied, isc_adm_task_denied}},
    {Failure::Damaged,
     {isc_bad_db_format, isc_db_corrupt, isc_wrong_ods, isc_bad_checksum, isc_badpagtyp, isc_bug_check}},
    {Failure::Conflict,
     {isc_deadlock, isc_lock_conflict, isc_lock_timeout, isc_update_conflict, isc_obj_in_use, isc_already_opened}},
    {Failure::Storage, {isc_io_error}},
    {Failure::Duplicate, {isc_unique_key_violation, isc_no_dup}},
    {Failure::ForeignKey, {isc_foreign_key}},
    {Failure::Constraint, {isc_not_valid, isc_check_constraint}},
    {Failure::BadValue, {isc_arith_except, isc_convert_error, isc_string_truncation, isc_date_range_exceeded}},
    {Failure::Statement, {isc_dsql_error, isc_no_meta_update}},
};

/// The engine gives every failure of a file one code. A server sends the system's error already put into words,
/// and a file that was cut short has no code at all.
Failure classifyFileFailure(ISC_STATUS systemError, const QString& message)
{
    if (systemError == ENOENT || message.endsWith(u"No such file or directory"))
        return Failure::Missing;
    if (systemError == EACCES || message.endsWith(u"Permission denied"))
        return Failure::Permission;
    return message.endsWith(u"File size is less than expected") ? Failure::Damaged : Failure::Storage;
}

Failure classify(const std::vector<ISC_STATUS>& codes, ISC_STATUS systemError, const QString& message)
{
    // The rows are tried in table order, whatever the order of the codes in the vector. With
    // isc_dsql_error and isc_no_priv both present the result is Permission, since that row
    // precedes Statement.
    const auto kind = std::ranges::find_if(kinds, [&](const Kind& candidate) {
        return std::ranges::find_first_of(codes, candidate.codes) != codes.end();
    });
    if (kind == std::end(kinds))
        return Failure::Other;
    return kind->failure == Failure::Storage ? classifyFileFailure(systemError, message) : kind->failure;
}

} // namespace

DatabaseError::DatabaseError(Failure failure, const QString& message) : Error(message), failure_(failure) {}

DatabaseError DatabaseError::fromStatus(const std::intptr_t* status)
{
    std::vector<ISC_STATUS> codes;
    ISC_STATUS systemError = 0;
    // An item is a type and its value, but isc_arg_cstring has a length and an address after the
    // type. Stepping by 2 there would take the address for the next type.
    for (const ISC_STATUS* item = status; *item != isc_arg_end; item += *item == isc_arg_cstring ? 3 : 2) {
        if (*item == isc_arg_gds)
            codes.push_back(item[1]);
        else if (*item == isc_arg_unix)
            systemError = item[1];
    }

    QStringList lines;
    char line[1024];
    // fb_interpret moves status on with each call and returns 0 at the end, so the codes have to
    // be gathered before this loop.
    while (fb_interpret(line, sizeof line, &status) > 0)
        lines += decodeUtf8Or1252(QByteArray(line));
    const QString message = lines.join(u'\n');
    return {classify(codes, systemError, message), message};
}

} // namespace platform::firebird
