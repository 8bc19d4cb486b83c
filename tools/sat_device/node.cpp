/*
 * Holds XML as a plain tree of elements that can be searched by path and added to. Parsing and
 * writing walk the tree recursively, and both kinds of lookup share `descend`. What is absent
 * comes back as an empty Node or a null pointer and not as an error, so callers can read optional
 * fields without testing for them first.
 */
#include "sat_device/node.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace sat_device {
namespace {

Node readElement(QXmlStreamReader& reader)
{
    Node node{reader.name().toString()};
    for (const QXmlStreamAttribute& attribute : reader.attributes())
        node.attributes.emplace_back(attribute.name().toString(), attribute.value().toString());
    // The test for the end stops broken XML from looping forever; parse then discards the partial
    // tree.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::EndElement) {
        if (reader.isStartElement())
            node.children.push_back(readElement(reader));
        else if (reader.isCharacters())
            node.text += reader.text();
    }
    // Removes the indentation gathered between child elements.
    node.text = node.text.trimmed();
    return node;
}

void writeElement(QXmlStreamWriter& writer, const Node& node)
{
    writer.writeStartElement(node.name);
    for (const auto& [name, value] : node.attributes)
        writer.writeAttribute(name, value);
    if (!node.text.isEmpty())
        writer.writeCharacters(node.text);
    for (const Node& child : node.children)
        writeElement(writer, child);
    writer.writeEndElement();
}

// N is Node or const Node, so one body serves both `find` and `operator[]`.
template <class N>
N* descend(N* node, QStringView path)
{
    // Takes the first match at each step and does not go back to try a later sibling; "*" takes
    // the first child.
    for (const QStringView name : path.split(u'/')) {
        const auto found =
            std::ranges::find_if(node->children, [&](const Node& child) { return name == u"*" || child.name == name; });
        if (found == node->children.end())
            return nullptr;
        node = &*found;
    }
    return node;
}

} // namespace

Node Node::parse(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    Node root = reader.readNextStartElement() ? readElement(reader) : Node();
    // Reads on past the root, so that an error after it also makes the result empty.
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? Node() : root;
}

QByteArray Node::serialised() const
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writeElement(writer, *this);
    return xml;
}

const Node& Node::operator[](QStringView path) const
{
    // Static, so that the reference returned for an absent path stays valid.
    static const Node missing;
    const Node* found = descend(this, path);
    return found ? *found : missing;
}

Node* Node::find(QStringView path)
{
    // The pointer holds only until the list of children it points into changes.
    return descend(this, path);
}

QString Node::attribute(QStringView wanted) const
{
    const auto found = std::ranges::find(attributes, wanted, [](const auto& pair) { return QStringView(pair.first); });
    return found == attributes.end() ? QString() : found->second;
}

void Node::insertAfter(std::initializer_list<QStringView> names, const std::vector<Node>& nodes)
{
    // Searching backwards, base() is the place just behind the match. Of CNPJ, IE and IM, the
    // names {IE, IM} lead to the place after IM; with no match it is the front.
    const auto last = std::find_if(children.rbegin(), children.rend(), [&](const Node& child) {
        return std::ranges::find(names, QStringView(child.name)) != names.end();
    });
    children.insert(last.base(), nodes.begin(), nodes.end());
}

} // namespace sat_device
