// The program's own reading of the stores beside the judge's, as a second opinion: where they disagree, the point
// fails naming both. It is the one file of the sweep that asks the program's data layer.
#pragma once

#include "sweep/books.h"

namespace sweep {

/// Each sale's class beside `data::documentState`, and the local sales beside `TDMXML`'s. Nothing when they agree.
QStringList secondOpinion(const Books&);

} // namespace sweep
