// Cuts elements out of XML text, leaving every other character as it came.
#pragma once

#include "platform/error.h"

#include <QStringList>

namespace sefaz {

/// What the first element of that name holds, whatever its case, prefix and attributes; empty when there is none.
QString contentOf(const QString& xml, const QString& name);
/// Each whole element of that name, which must not nest.
QStringList elementsNamed(const QString& xml, const QString& name);

/// <name attributes>content</name>; the content is XML already.
QString wrap(QStringView name, const QString& attributes, const QString& content);
/// versao="…" xmlns="…", as the stored files have them.
QString versionAndNamespace(const QString& version);

} // namespace sefaz
