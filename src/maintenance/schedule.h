// The times of day at which a backup starts by itself, kept in AGENDA.XML and its copy AGENDA.BAK.
#pragma once

#include "platform/date_time.h"

#include <QStringList>

#include <functional>

namespace maintenance {

class Schedule {
public:
    Schedule();

    /// A damaged file gives way to its copy, or else to an empty one, which `tell` announces.
    void Ler_XML_Agenda(const std::function<void(const QString&)>& tell);

    /// "hh:mm", in order.
    const QStringList& times() const { return times_; }
    /// False when the time is already there. Throws `ConversionError` when it is not a valid "hh:mm".
    bool add(const QString& time);
    void remove(const QString& time);

    /// True the first time it is asked within a scheduled minute.
    bool becomesDue(DateTime now);

private:
    void save(const QStringList& times);

    QString path_;
    QString copyPath_;
    QStringList times_;
    DateTime lastServed_;
};

} // namespace maintenance
