/*
 * Passes on the station's own wording for the document's name.
 */
#include "sale/mode.h"

#include "station/tg.h"

namespace sale {

QString documentOf(const station::TG& g)
{
    return station::wording::documento(g);
}

} // namespace sale
