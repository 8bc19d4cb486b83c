// Settings files that people also edit by hand.
#pragma once

#include "platform/error.h"

#include <QHash>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {

/// An INI text that keeps what it does not know: other keys, their order, comments and backslashes.
/// Names ignore case but not accents, values are trimmed, and the first of two equal keys holds.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(QStringView text);

    /// Reads UTF-8, Windows-1252 or marked UTF-16. A missing file is an empty one; an unreadable one throws
    /// `FileError`.
    static IniFile load(const QString& path);
    /// Replaces the file atomically, in UTF-8 and owner-only, because settings hold secrets.
    void save(const QString& path) const;
    QString toText() const;

    std::optional<QString> find(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    /// Line breaks in the value become blanks, so that it cannot add keys.
    void setValue(const QString& section, const QString& key, const QString& value);

    bool hasSection(const QString& section) const;
    QStringList keys(const QString& section) const;

private:
    struct Line {
        QString text;
        QString key; ///< Empty for headings, comments and blank lines.
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };

    const Line* findLine(const QString& section, const QString& key) const;
    void addSection(const QString& name, const QString& heading);

    /// In file order; the first, unnamed, holds whatever precedes the first heading.
    std::vector<Section> sections_ = {Section()};
    /// Case-folded name to positions in `sections_`: a heading may appear twice.
    QHash<QString, QList<size_t>> positions_;
};

} // namespace platform
