// `printing::PagePrompts` as the operator meets them: the system's printers, the preview window and the progress of a
// long PDF.
#pragma once

#include "printing/page/page_prompts.h"

namespace dialogs {

class WindowPagePrompts : public printing::PagePrompts {
public:
    void print(const printing::PrinterJob& job, const Painter& paint) override;
    std::unique_ptr<Progress> progress(const QString& text, int steps) override;
};

} // namespace dialogs
