/*
 * Keeps documents and voided ranges in memory and rebuilds them from an append-only journal.
 * Recording writes a line first and then feeds it to apply, the same method that the constructor
 * uses for old lines, so a restart reaches the same state. A changed document is written again in
 * full, and its later line replaces the earlier one in memory. Lookups go by number range;
 * entries_ and ranges_ must stay parallel, since an index found in one is used in the other.
 */
#include "authority/ledger.h"

#include "authority/document_rules.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <stdexcept>

namespace authority {
namespace {

using namespace Qt::StringLiterals;

// Both reading and writing walk these tables, so a field missing from them is lost even before a
// restart: record stores only what apply reads back. Series, number and tpEmis are left out
// because the key contains them.
constexpr std::pair<QStringView, QString Entry::*> textFields[] = {
    {u"key", &Entry::key},
    {u"vNF", &Entry::vNF},
    {u"protocol", &Entry::protocol},
    {u"cancellationProtocol", &Entry::cancellationProtocol},
    {u"substituteKey", &Entry::substituteKey}};

constexpr std::pair<QStringView, QByteArray Entry::*> byteFields[] = {{u"tpAmb", &Entry::tpAmb},
                                                                      {u"xml", &Entry::xml},
                                                                      {u"protNFe", &Entry::protNFe},
                                                                      {u"procEventoNFe", &Entry::procEventoNFe}};

Entry entryFrom(const QJsonObject& line)
{
    Entry entry;
    for (const auto& [name, field] : textFields)
        entry.*field = line[name].toString();
    for (const auto& [name, field] : byteFields)
        entry.*field = line[name].toString().toUtf8();
    entry.state = NumberState(line[u"state"].toInt());

    const AccessKey key{entry.key.toLatin1()};
    entry.series = key.series();
    entry.number = key.number();
    entry.tpEmis = key.tpEmis();
    return entry;
}

} // namespace

bool NumberRange::overlaps(const NumberRange& other) const
{
    // Both ends are inclusive: 1 to 10 meets 10 to 20, but not 11 to 20.
    return first <= other.last && other.first <= last && series == other.series && owner == other.owner;
}

NumberRange rangeOf(const QByteArray& tpAmb, const QByteArray& digits)
{
    const AccessKey key{digits};
    // Whoever builds an owner by hand must join the same parts in the same order, or the ranges
    // never meet.
    return {tpAmb + key.cnpj() + key.model(), key.series(), key.number(), key.number()};
}

Ledger::Ledger(const QString& journalFile) : journal_(journalFile)
{
    // ReadWrite creates a missing file and keeps an existing one. Reading to the end also leaves
    // the position where new lines belong.
    if (!journal_.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot open " + journalFile.toStdString());
    while (!journal_.atEnd())
        apply(QJsonDocument::fromJson(journal_.readLine()).object());
}

const Entry* Ledger::entryIn(const NumberRange& range) const
{
    const auto found = std::ranges::find_if(ranges_, [&](const NumberRange& taken) { return taken.overlaps(range); });
    // The pointer leads into the vector, so it may dangle after the next record.
    return found == ranges_.end() ? nullptr : &entries_[found - ranges_.begin()];
}

const Voiding* Ledger::voidingIn(const NumberRange& range) const
{
    const auto found = std::ranges::find_if(voidings_, [&](const Voiding& v) { return v.range.overlaps(range); });
    return found == voidings_.end() ? nullptr : &*found;
}

NumberState Ledger::stateOf(int series, int number) const
{
    for (const Entry& entry : entries_)
        if (entry.series == series && entry.number == number)
            return entry.state;
    // No owner is given, so each voiding is tested against its own and only series and number
    // decide.
    for (const Voiding& voiding : voidings_)
        if (voiding.range.overlaps({voiding.range.owner, series, number, number}))
            return NumberState::Voided;
    return NumberState::Unused;
}

QByteArray Ledger::nextProtocol(const QByteArray& cUF, int year) const
{
    // With 41 lines recorded, state 35 and year 2025 give "135250000000042". Asking reserves
    // nothing: until something is recorded, the same number comes back.
    return '1' + cUF + QByteArray::number(year).right(2) + QByteArray::number(recorded_ + 1).rightJustified(10, '0');
}

void Ledger::record(const Entry& entry)
{
    QJsonObject line{{u"state"_s, int(entry.state)}};
    for (const auto& [name, field] : textFields)
        line[name] = entry.*field;
    for (const auto& [name, field] : byteFields)
        line[name] = QString::fromUtf8(entry.*field);
    append(line);
}

void Ledger::record(const Voiding& voiding)
{
    append({{u"owner"_s, QString::fromUtf8(voiding.range.owner)},
            {u"series"_s, voiding.range.series},
            {u"first"_s, voiding.range.first},
            {u"last"_s, voiding.range.last},
            {u"protocol"_s, QString::fromUtf8(voiding.protocol)}});
}

void Ledger::append(const QJsonObject& line)
{
    // The break goes first, so that a line torn by a crash never swallows the next one.
    if (journal_.write('\n' + QJsonDocument(line).toJson(QJsonDocument::Compact)) < 0 || !journal_.flush())
        throw std::runtime_error("cannot write " + journal_.fileName().toStdString());
    // Reached only once the line is written and flushed, so a failed write leaves memory as it
    // was.
    apply(line);
}

void Ledger::apply(const QJsonObject& line)
{
    // Blank lines and torn ones that do not parse arrive as empty objects. They are not counted,
    // so protocol numbers skip nothing for them.
    if (line.isEmpty())
        return;
    ++recorded_;
    // Only voidings are written with an owner, which tells the two kinds of line apart.
    if (line.contains(u"owner")) {
        voidings_.push_back({{line[u"owner"].toString().toUtf8(), line[u"series"].toInt(), line[u"first"].toInt(),
                              line[u"last"].toInt()},
                             line[u"protocol"].toString().toUtf8()});
        return;
    }
    Entry entry = entryFrom(line);
    const NumberRange range = rangeOf(entry.tpAmb, entry.key.toLatin1());
    if (const auto known = std::ranges::find(ranges_, range); known != ranges_.end()) {
        // The entry keeps its place, so ranges_ needs no change.
        entries_[known - ranges_.begin()] = std::move(entry);
    } else {
        entries_.push_back(std::move(entry));
        ranges_.push_back(range);
    }
}

} // namespace authority
