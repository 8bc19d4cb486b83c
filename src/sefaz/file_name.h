// File names as callers give them: native or drive paths, with either separator, with or without a folder.
#pragma once

#include "platform/error.h"

namespace sefaz {

struct FileName {
    /// Empty when the name has none.
    QString folder;
    QString file;

    static FileName of(const QString& name);
};

/// Mapped, and ending in "/".
QString nativeFolder(const QString& folder);

} // namespace sefaz
