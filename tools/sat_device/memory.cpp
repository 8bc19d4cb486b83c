/*
 * Keeps the device's answers and its call log as files in one folder, with no state in the
 * process. The name of an answer file holds its place, session and code, so questions are settled
 * by matching and sorting names, and only the files wanted are opened. Answers are replaced whole,
 * while the log grows by appending.
 */
#include "sat_device/memory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <stdexcept>

namespace sat_device {
namespace {

using namespace Qt::StringLiterals;

const QString logName = u"calls.jsonl"_s;

/// Files are named "<place>_<session>_<code>.answer", so that no question needs them all read.
QString pattern(std::optional<int> session = {}, std::optional<int> code = {})
{
    // A part not given matches anything: code 6000 alone makes "*_*_6000.answer".
    const auto part = [](std::optional<int> value) { return value ? QString::number(*value) : u"*"_s; };
    return u"*_%1_%2.answer"_s.arg(part(session), part(code));
}

void requireWritten(bool written, const QString& path)
{
    if (!written)
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // An unreadable file gives the same empty result as an absent one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void replaceFile(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    // The steps stop at the first failure. Until commit() the old file stays in place, as
    // QSaveFile writes to a temporary one.
    requireWritten(QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
                       file.write(content) >= 0 && file.commit(),
                   path);
}

void Memory::keep(const QByteArray& answer) const
{
    const QByteArrayList fields = answer.split('|');
    // The place is one more than the number of answers kept, whatever their codes, so it stays
    // unique as long as none is deleted. The zeros make the order of names the order of age: a
    // third answer may be "000003_123456_6000.answer".
    const QString name = u"%1_%2_%3.answer"_s.arg(folder_.entryList({pattern()}).size() + 1, 6, 10, QChar(u'0'))
                             .arg(fields[SessionField].toInt())
                             .arg(fields[CodeField].toInt());
    replaceFile(folder_.filePath(name), answer);
}

QByteArray Memory::answerOf(std::optional<int> session) const
{
    // Sorted by name, the last is the latest.
    const QStringList names = folder_.entryList({pattern(session)}, QDir::Files, QDir::Name);
    return names.isEmpty() ? QByteArray() : readFile(folder_.filePath(names.last()));
}

QStringList Memory::issuedNames() const
{
    // One query for both codes, so that sales and cancellations come in a single order of age.
    return folder_.entryList({pattern({}, saleIssued), pattern({}, saleCancelled)}, QDir::Files, QDir::Name);
}

QByteArrayList Memory::issued() const
{
    QByteArrayList answers;
    for (const QString& name : issuedNames())
        answers << readFile(folder_.filePath(name));
    return answers;
}

QByteArray Memory::lastIssued() const
{
    const QStringList names = issuedNames();
    return names.isEmpty() ? QByteArray() : readFile(folder_.filePath(names.last()));
}

int Memory::issuedCount() const
{
    // Counts cancellations too, as they share the numbering with sales.
    return int(issuedNames().size());
}

void Memory::log(const Call& call) const
{
    // The break goes first, so that a line torn by a kill never swallows the next one.
    const QByteArray line =
        '\n' + QJsonDocument(QJsonArray{call.function, call.session, call.data}).toJson(QJsonDocument::Compact);
    QFile file(folder_.filePath(logName));
    // The folder may not exist yet, since a call can be logged before any answer is kept.
    requireWritten(QDir().mkpath(folder_.path()) && file.open(QIODevice::Append) && file.write(line) >= 0,
                   file.fileName());
}

QByteArray Memory::logText() const
{
    // Trimming removes the break that the first line begins with.
    return readFile(folder_.filePath(logName)).trimmed();
}

} // namespace sat_device
