// The failures that this layer throws, and the pieces that their messages are built from.
#pragma once

#include "nfe/error.h"

namespace sefaz {

using nfe::EPdvDFeException;
using nfe::EPdvNFeException;
using nfe::Failure;

inline const QString lineBreak = u"\r\n"_s;

inline QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

} // namespace sefaz
