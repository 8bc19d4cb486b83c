/*
 * Parses an INI text into lines grouped by section and writes it back line for line, so that what
 * the program does not understand survives a save. Each line keeps its full text beside the key
 * and value found in it; toText uses just the former, lookups the latter. positions_ finds a
 * section by its folded name and must follow each addition to sections_, which addSection sees to.
 */
#include "platform/ini_file.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace platform {
namespace {

QString oneLine(QString text)
{
    return text.replace(u'\r', u' ').replace(u'\n', u' ').trimmed();
}

QString folded(const QString& section)
{
    return section.trimmed().toCaseFolded();
}

bool isKey(const QString& lineKey, const QString& key)
{
    // Comments and headings have an empty key, so a search for an empty name must not match them.
    return !lineKey.isEmpty() && equalsIgnoringCase(lineKey, QStringView(key).trimmed());
}

} // namespace

IniFile::IniFile(QStringView text)
{
    if (text.isEmpty())
        return;
    // toText ends each line with a line break, so without this cut each load and save would add a
    // blank line at the end.
    for (QStringView line : (text.endsWith(u'\n') ? text.chopped(1) : text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView content = line.trimmed();
        if (content.startsWith(u'[') && content.contains(u']')) {
            addSection(content.left(content.indexOf(u']')).mid(1).trimmed().toString(), line.toString());
            continue;
        }
        Line& added = sections_.back().lines.emplace_back(Line{line.toString()});
        const auto equals = content.indexOf(u'=');
        // The first = divides: a=b=c gives key a and value b=c. A line that starts with = has no
        // key and is just kept.
        if (equals > 0 && !content.startsWith(u';') && !content.startsWith(u'#')) {
            added.key = content.left(equals).trimmed().toString();
            added.value = content.mid(equals + 1).trimmed().toString();
        }
    }
}

IniFile IniFile::load(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    const QByteArray bytes = readFile(path);
    if (QStringConverter::encodingForData(bytes) == QStringConverter::Utf16LE)
        return IniFile(QString(QStringDecoder(QStringConverter::Utf16)(bytes)));
    // Line by line, or one accent typed in an editor of the other kind would garble every accented name.
    QStringList lines;
    // Cutting at the byte of the line break works in UTF-8 and Windows-1252 but not in UTF-16,
    // which is therefore dealt with first.
    for (const QByteArray& line : bytes.split('\n'))
        lines += decodeUtf8Or1252(line);
    return IniFile(lines.join(u'\n'));
}

void IniFile::save(const QString& path) const
{
    writeFile(path, toText().toUtf8(), FileAccess::OwnerOnly);
}

QString IniFile::toText() const
{
    QString text;
    for (const Section& section : sections_) {
        for (const Line& line : section.lines)
            text += line.text + u'\n';
    }
    return text;
}

std::optional<QString> IniFile::find(const QString& section, const QString& key) const
{
    const Line* line = findLine(section, key);
    return line ? std::optional(line->value) : std::nullopt;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    return find(section, key).value_or(fallback);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString clean = oneLine(value);
    if (auto* line = const_cast<Line*>(findLine(section, key))) {
        // An equal value leaves the line as typed, say with blanks around the =; a new one
        // rewrites it as key=value with the file's spelling of the key.
        if (line->value != clean)
            *line = {line->key + u'=' + clean, line->key, clean};
        return;
    }
    if (!hasSection(section)) {
        if (auto& last = sections_.back().lines; !last.empty() && !isBlank(last.back().text))
            last.emplace_back();
        addSection(oneLine(section), u'[' + oneLine(section) + u']');
    }
    // After the section's last key: the comments below that belong to the next section.
    auto& lines = sections_[positions_[folded(section)].first()].lines;
    // The search leaves out the first line, the heading. If no line has a key it stops there, and
    // base() is the place right below the heading.
    const auto lastKey = std::find_if(lines.rbegin(), lines.rend() - 1, [](auto& line) { return !line.key.isEmpty(); });
    lines.insert(lastKey.base(), {oneLine(key) + u'=' + clean, oneLine(key), clean});
}

bool IniFile::hasSection(const QString& section) const
{
    return positions_.contains(folded(section));
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    for (const size_t position : positions_.value(folded(section))) {
        for (const Line& line : sections_[position].lines) {
            if (!line.key.isEmpty() && !names.contains(line.key, Qt::CaseInsensitive))
                names += line.key;
        }
    }
    return names;
}

const IniFile::Line* IniFile::findLine(const QString& section, const QString& key) const
{
    for (const size_t position : positions_.value(folded(section))) {
        for (const Line& line : sections_[position].lines) {
            if (isKey(line.key, key))
                return &line;
        }
    }
    return nullptr;
}

void IniFile::addSection(const QString& name, const QString& heading)
{
    // The size before push_back is the index that the new section gets, so these two lines cannot
    // change places.
    positions_[folded(name)] += sections_.size();
    sections_.push_back({name, {Line{heading}}});
}

} // namespace platform
