/*
 * Creates a Firebird database and, in a single transaction on that new connection, adds the back
 * office's tables and GEN_RTG_INGRESSOS_ID, then commits them together.
 */
#include "back_office/back_office.h"

#include "data/schema/tables.h"
#include "data/schema/upgrade.h"

namespace back_office {

void createDatabase(const platform::firebird::Address& address, const platform::firebird::Login& login)
{
    data::Transaction transaction(platform::firebird::Connection::create(address, login).begin());
    data::addMissing(transaction, data::backOfficeTables(), {data::GEN_RTG_INGRESSOS_ID});
    transaction.commit();
}

} // namespace back_office
