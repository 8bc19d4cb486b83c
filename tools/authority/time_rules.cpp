/*
 * Measures how far a document's time lies from the current one, and throws through rejectIf when
 * the distance exceeds its window in timeRules.
 */
#include "authority/time_rules.h"

#include "authority/document_rules.h"
#include "authority/status.h"

namespace authority {
namespace {

QDateTime instantOf(const QByteArray& text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

} // namespace

void checkEmission(const QByteArray& dhEmi, int tpEmis, const QDateTime& now)
{
    const QDateTime emitted = instantOf(dhEmi);
    // A time that cannot be parsed is not judged here.
    if (!emitted.isValid())
        return;
    const auto ahead = std::chrono::seconds(now.secsTo(emitted));
    rejectIf(ahead > timeRules.emittedAhead.window, timeRules.emittedAhead.cStat);
    // With now at 12:00:00, an emission at 11:55:00 is 300 seconds late and passes; at 11:54:59 it
    // gets 704.
    rejectIf(tpEmis == normalEmission && -ahead > timeRules.emittedLate.window, timeRules.emittedLate.cStat);
}

void checkCancellationDeadline(const QByteArray& dhRecbto, const QDateTime& now)
{
    const QDateTime authorised = instantOf(dhRecbto);
    if (!authorised.isValid())
        return;
    const auto since = std::chrono::seconds(authorised.secsTo(now));
    rejectIf(since > timeRules.cancelledLate.window, timeRules.cancelledLate.cStat);
}

} // namespace authority
