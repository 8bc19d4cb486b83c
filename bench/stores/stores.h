// The demo shop's database as its register reaches it, for the benchmarks that fill it before they measure it.
#pragma once

#include "data/environment.h"

namespace stores {

/// Register 001 of the demo shop under $ZOZ_ROOT. Whatever the data modules would show ends the program: a figure
/// taken over a failed write would mean nothing.
data::Environment registerOne();

} // namespace stores
