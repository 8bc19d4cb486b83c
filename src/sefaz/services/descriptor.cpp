/*
 * Builds WSDL addresses from a service's name and gathers a log's labelled lines, each ended by a
 * carriage return and line feed.
 */
#include "sefaz/services/descriptor.h"

#include "nfe/validation.h"
#include "nfe/xml/xml_text.h"

namespace sefaz {

QString wsdlAddress(QStringView name)
{
    return u"%1/wsdl/%2"_s.arg(nfe::nfeNamespace, name);
}

AnswerLog& AnswerLog::add(QStringView label, const QString& value)
{
    text_ += u"%1: %2 \r\n"_s.arg(label, value);
    return *this;
}

AnswerLog& AnswerLog::state()
{
    return add(u"UF", nfe::CodigoParaUF(answer_.cUF));
}

} // namespace sefaz
