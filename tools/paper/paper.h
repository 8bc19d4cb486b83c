// What a receipt printer would put on paper, as plain text. It reads the commands of models 1 and 2 (the Epson and
// Bematech dialects) and shares no code with the program that writes them.
#pragma once

#include "platform/error.h"

#include <QByteArray>

namespace paper {

/// Styles are dropped. What is not text shows in brackets: "[QR text]", "[barcode digits]", "[logo]", "[picture]",
/// "[drawer]", "[cut]" and "[partial cut]"; a command that the reader does not know, as "[? 1B 7A]".
/// Page-mode regions come one below the other. Given `columns`, centred and right-aligned lines are indented.
QString toText(const QByteArray& bytes, int columns = 0);

} // namespace paper
