// A PDF file as poppler and zbar see it.
#pragma once

#include "platform/error.h"

#include <QStringList>

namespace pages {

/// The text of each page, with runs of white space as one blank.
QStringList texts(const QString& pdfFile);
/// The contents of the bar codes on a page, counted from 1. Keeps the picture as `name`.png in $ZOZ_SCREENSHOTS.
QByteArray scan(const QString& pdfFile, int page, const QString& name);

} // namespace pages
