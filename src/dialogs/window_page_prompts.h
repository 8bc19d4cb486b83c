// `printing::PagePrompts` as the operator meets them: the preview window and the progress of a long PDF.
#pragma once

#include "printing/page/page_prompts.h"

namespace dialogs {

class WindowPagePrompts : public printing::PagePrompts {
public:
    bool previewAndConfirm(QPrinter& printer, const std::function<void()>& paintPages, double zoom) override;
    std::unique_ptr<Progress> progress(const QString& text, int steps) override;
};

} // namespace dialogs
