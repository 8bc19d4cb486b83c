// A stand-in for the back office's database: only the tables and columns that the checkout uses.
#pragma once

#include "platform/firebird/address.h"

namespace back_office {

/// Makes the database, empty; fill it with the rows of data/schema/back_office.h. An existing file is refused.
void createDatabase(const platform::firebird::Address&, const platform::firebird::Login&);

} // namespace back_office
