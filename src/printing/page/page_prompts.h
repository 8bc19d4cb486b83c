// What printing a page shows the operator. The program's windows implement it on a higher floor, since printing
// opens none itself.
#pragma once

#include <functional>
#include <memory>

class QPrinter;
class QString;

namespace printing {

class PagePrompts {
public:
    /// A progress bar, up while this lives.
    class Progress {
    public:
        virtual ~Progress() = default;
        virtual void advance() = 0;
    };

    virtual ~PagePrompts() = default;

    /// Returns whether the operator asked for the print and confirmed the printer's dialog, whose choices are then in
    /// `printer`. A zoom of zero fits the page in the window. The input lock is lifted meanwhile.
    virtual bool previewAndConfirm(QPrinter& printer, const std::function<void()>& paintPages, double zoom) = 0;
    /// Shows `text` over a bar of `steps` once the work turns out long.
    virtual std::unique_ptr<Progress> progress(const QString& text, int steps) = 0;
};

} // namespace printing
