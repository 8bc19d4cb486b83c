// One pass of the NF-e reader: the short forms in which its groups read.
#pragma once

#include "nfe/layout/amounts.h"
#include "nfe/xml/group_reader.h"

namespace nfe::reader {

using namespace layout;

/// The group that a `TLeitor` holds at one level. Its own fields are read before any of its inner groups.
class Input {
public:
    Input(TLeitor& leitor, double version, int level = 0) : leitor_(leitor), version_(version), level_(level) {}

    bool since(double version) const { return version_ >= version; }
    const TLeitor* operator->() const { return &leitor_; }

    /// in.read(u"nLote", batch.nLote, u"qLote", batch.qLote, …)
    void read(QStringView tag, auto& target, auto&... others) const
    {
        leitor_.read(tag, target);
        if constexpr (sizeof...(others) > 0)
            read(others...);
    }

    /// A code that other software may write with zeros in front.
    template <Coded Enum>
    void readNumeric(QStringView tag, Enum& target) const
    {
        target = fromCode<Enum>(QString::number(leitor_.rCampo<tcInteiro>(tag)));
    }

    template <class Group, size_t count>
    void readAmounts(Group& group, const Amount<Group> (&table)[count]) const
    {
        for (const auto& amount : table)
            read(amount.tag, group.*amount.member);
    }

    bool has(QStringView tag) const { return leitor_.enter(level_ + 1, tag); }

    /// Calls `content(inner, target)` when the group is there.
    void group(QStringView tag, auto& target, const auto& content) const
    {
        if (has(tag))
            content(inner(), target);
    }

    template <class Group, size_t count>
    void amountsGroup(QStringView tag, Group& group, const Amount<Group> (&table)[count]) const
    {
        if (has(tag))
            readAmounts(group, table);
    }

    /// Replaces the list's items, calling `content(inner, item)` for each group.
    void groups(QStringView tag, auto& list, const auto& content) const
    {
        list.clear();
        leitor_.forEach(level_ + 1, tag, [&] { content(inner(), list.New()); });
    }

private:
    Input inner() const { return {leitor_, version_, level_ + 1}; }

    TLeitor& leitor_;
    double version_;
    int level_;
};

void readObservation(const Input&, TobsItem&);
void readItem(const Input&, TTpNF, TDetCollectionItem&);

} // namespace nfe::reader
