// The outcome of checking an XML text.
#pragma once

#include "sefaz/errors.h"

namespace sefaz {

struct Verdict {
    /// Empty when the text passed.
    QString error;
    Failure kind = Failure::InvalidDocument;

    explicit operator bool() const { return error.isEmpty(); }
};

} // namespace sefaz
