// The base of the windows that take the whole monitor.
#pragma once

#include "widgets/form.h"
#include "widgets/theme.h"

namespace widgets {

/// Its type grows on a wide monitor.
class ScreenForm : public Form {
public:
    using Form::Form;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        Form::resizeEvent(event);
        fitTypeToSize(this);
    }
};

} // namespace widgets
