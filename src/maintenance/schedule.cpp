#include "maintenance/schedule.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <QXmlStreamReader>

namespace maintenance {
namespace {

bool isTimeOfDay(const QString& text)
{
    const QTime time = QTime::fromString(text, u"HH:mm");
    return time.isValid() && time.toString(u"HH:mm") == text;
}

QByteArray toXml(const QStringList& times)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AGENDA>\n"_ba;
    for (const QString& time : times)
        xml += "  <HORA>" + time.toLatin1() + "</HORA>\n";
    return xml + "</AGENDA>\n";
}

/// Nothing when the file is missing, unreadable or damaged.
std::optional<QStringList> readTimes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != u"AGENDA")
        return {};
    QStringList times;
    while (xml.readNextStartElement())
        times << xml.readElementText();
    if (xml.hasError() || !std::ranges::all_of(times, isTimeOfDay))
        return {};
    times.sort();
    return times;
}

/// Whether the file could be written.
bool tryToWrite(const QString& path, const QStringList& times)
{
    try {
        platform::writeFile(path, toXml(times));
        return true;
    } catch (const platform::FileError&) {
        return false;
    }
}

} // namespace

Schedule::Schedule()
    : path_(platform::besideProgram(u"AGENDA.XML"_s)), copyPath_(platform::besideProgram(u"AGENDA.BAK"_s))
{
}

void Schedule::Ler_XML_Agenda(const std::function<void(const QString&)>& tell)
{
    if (const auto times = readTimes(path_)) {
        times_ = *times;
        return;
    }
    const bool damaged = QFileInfo::exists(path_);
    if (const auto times = damaged ? readTimes(copyPath_) : std::nullopt) {
        times_ = *times;
        if (!tryToWrite(path_, times_))
            tell(u"Atenção! O arquivo : "_s + path_ + u" está corrompido e não foi possível recuperar os dados"_s);
        return;
    }
    if (damaged)
        tell(u"Atenção! Não foi possível ler o arquivo de Agenda, o arquivo será excluído para liberar o "
             "funcionamento."_s);
    times_.clear();
    if (!tryToWrite(path_, times_)) {
        tell(u"Atenção! Não foi possível gerar o arquivo de Agenda do Backup Automático"_s);
        if (damaged)
            tell(u"Atenção! Não foi possível gerar o arquivo de Agenda."_s);
    }
}

bool Schedule::add(const QString& time)
{
    if (!isTimeOfDay(time))
        throw platform::ConversionError(u"Horário inválido. Informe um horário entre 00:00 e 23:59."_s);
    if (times_.contains(time))
        return false;
    QStringList times = times_;
    times << time;
    times.sort();
    save(times);
    return true;
}

void Schedule::remove(const QString& time)
{
    QStringList times = times_;
    times.removeAll(time);
    save(times);
}

bool Schedule::becomesDue(DateTime now)
{
    const DateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
    return times_.contains(now.format(u"hh:nn")) && std::exchange(lastServed_, minute) != minute;
}

void Schedule::save(const QStringList& times)
{
    platform::writeFile(path_, toXml(times));
    times_ = times;
    platform::writeFile(copyPath_, toXml(times));
}

} // namespace maintenance
