// An XML element as a plain value, which the device completes and writes back.
#pragma once

#include <QString>

#include <vector>

namespace sat_device {

struct Node {
    QString name;
    QString text;
    std::vector<Node> children;
    std::vector<std::pair<QString, QString>> attributes;

    /// Nameless when the text is not well-formed XML.
    static Node parse(const QByteArray& xml);
    QByteArray serialised() const;

    explicit operator bool() const { return !name.isEmpty(); }

    /// The first element down a path, "prod/qCom", in which "*" is any name; a nameless one when there is none.
    const Node& operator[](QStringView path) const;
    /// The same element, to be changed; null when there is none.
    Node* find(QStringView path);
    QString attribute(QStringView name) const;

    /// Puts `nodes` behind the last child that has one of `names`, or first when there is none.
    void insertAfter(std::initializer_list<QStringView> names, const std::vector<Node>& nodes);
};

} // namespace sat_device
