// Shows pages before they are printed.
#pragma once

#include <functional>

class QPrinter;

namespace printing {

/// Returns whether the operator asked for the print and confirmed the printer's dialog, whose choices are then in
/// `printer`. A zoom of zero fits the page in the window. The input lock is lifted meanwhile.
bool previewAndConfirm(QPrinter& printer, const std::function<void()>& paintPages, double zoom);

} // namespace printing
