/*
 * Builds the versao attribute from GetVersao, so an unset version gives 2.00.
 */
#include "nfe/document.h"

#include "nfe/xml/xml_text.h"
#include "platform/number_format.h"

namespace nfe {

QString TInfNFe::VersaoStr() const
{
    return xmlAttribute(u"versao", platform::formatPlain(GetVersao(), 2));
}

} // namespace nfe
