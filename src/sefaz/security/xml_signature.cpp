#include "sefaz/security/xml_signature.h"

#include "nfe/xml/xml_text.h"
#include "platform/text.h"
#include "sefaz/security/xml_tree.h"

#include <libxml/c14n.h>
#include <libxml/xmlsave.h>

#include <cstring>

namespace sefaz {
namespace {

using platform::joined;

constexpr std::string_view signatureNamespace = "http://www.w3.org/2000/09/xmldsig#";

[[noreturn]] void refuse(const QString& message)
{
    throw EPdvDFeException(message, Failure::InvalidDocument);
}

const char* textOf(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

/// Takes over a text that libxml2 allocated.
QByteArray take(xmlChar* text)
{
    const QByteArray copy(textOf(text));
    xmlFree(text);
    return copy;
}

QByteArray localName(const QString& name)
{
    return name.mid(name.indexOf(u':') + 1).toUtf8();
}

/// The first element of that name at or below `node`; `node` itself for an empty name.
xmlNode* LocalizarNo(xmlNode* node, const QByteArray& name)
{
    if (name.isEmpty() || name == textOf(node->name))
        return node;
    for (xmlNode* child = xmlFirstElementChild(node); child; child = xmlNextElementSibling(child)) {
        if (xmlNode* found = LocalizarNo(child, name))
            return found;
    }
    return nullptr;
}

xmlNode* partOf(xmlNode* signature, const QByteArray& name)
{
    xmlNode* part = LocalizarNo(signature, name);
    if (!part)
        refuse(u"Node %1 não encontrado"_s.arg(QString::fromLatin1(name)));
    return part;
}

bool isSignature(const xmlNode* node)
{
    return node && textOf(node->name) == std::string_view("Signature") && node->ns &&
           textOf(node->ns->href) == signatureNamespace;
}

/// The last signature among the siblings that follow the signed element, or else the root's last child.
xmlNode* LocalizarAssinatura(xmlNode* root, const QString& infElement)
{
    xmlNode* signedElement = LocalizarNo(root, localName(infElement));
    if (signedElement && signedElement != root) {
        for (xmlNode* node = xmlLastElementChild(signedElement->parent); node != signedElement;
             node = xmlPreviousElementSibling(node)) {
            if (isSignature(node))
                return node;
        }
    }
    return isSignature(xmlLastElementChild(root)) ? xmlLastElementChild(root) : nullptr;
}

void discard(xmlNode* node)
{
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

/// libxml2 is shown a document whose only child is the element, which still inherits its ancestors' namespaces.
/// As a node set the time would grow with the square of the element's size, and a copy would double it.
QByteArray CanonizarNo(xmlNode* element)
{
    xmlDoc alone = *element->doc;
    alone.children = alone.last = element;
    xmlNode* sibling = std::exchange(element->next, nullptr);
    xmlChar* output = nullptr;
    const int size = xmlC14NDocDumpMemory(&alone, nullptr, XML_C14N_1_0, nullptr, 0, &output);
    element->next = sibling;
    if (size < 0 || !output)
        refuse(u"Erro ao aplicar transformação C14N"_s);
    return take(output);
}

QByteArray CanonizarElemento(xmlNode* root, const QString& name)
{
    xmlNode* element = LocalizarNo(root, localName(name));
    if (!element)
        refuse(u"Erro: Falha ao localizar o nó de Assinatura"_s);
    return CanonizarNo(element);
}

/// True when there were any.
bool dropLineBreaks(xmlNode* element)
{
    bool dropped = false;
    for (xmlNode* node = element->children; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            dropped |= dropLineBreaks(node);
        } else if (node->content && std::strpbrk(textOf(node->content), "\r\n")) {
            const QByteArray text = QByteArray(textOf(node->content)).replace('\r', "").replace('\n', "");
            xmlNodeSetContent(node, BAD_CAST text.constData());
            dropped = true;
        }
    }
    return dropped;
}

xmlNode* InserirAssinatura(xmlNode* root, const QString& signatureXml, const QString& docElement)
{
    xmlNode* parent = LocalizarNo(root, localName(docElement));
    if (!parent)
        refuse(u"Nenhum elemento encontrado"_s);
    const XmlTree signature = parseXml(signatureXml);
    return xmlAddChild(parent, xmlDocCopyNode(xmlDocGetRootElement(signature.get()), root->doc, 1));
}

void fill(xmlNode* signature, const QByteArray& name, const QByteArray& bytes)
{
    xmlNodeSetContent(partOf(signature, name), BAD_CAST bytes.toBase64().constData());
}

QByteArray valueOf(xmlNode* signature, const QByteArray& name)
{
    return QByteArray::fromBase64(take(xmlNodeGetContent(partOf(signature, name))));
}

QString serialise(xmlNode* element)
{
    QByteArray bytes;
    const auto append = [](void* target, const char* data, int size) {
        static_cast<QByteArray*>(target)->append(data, size);
        return size;
    };
    xmlSaveCtxt* output = xmlSaveToIO(append, nullptr, &bytes, "UTF-8", XML_SAVE_NO_EMPTY | XML_SAVE_AS_XML);
    if (!output || (xmlSaveTree(output, element), xmlSaveClose(output)) < 0)
        refuse(u"Erro ao selecionar os elementos do XML."_s);
    return QString::fromUtf8(bytes);
}

/// Whether the text is that element alone, on one line and with no empty element in the short form.
bool isTidy(QStringView text, const xmlNode* element)
{
    const QString name = QString::fromUtf8(textOf(element->name));
    const auto isShortEnd = [](QChar a, QChar b) { return b == u'>' && a == u'/'; };
    return text.startsWith(u'<' + name) && text.endsWith(u"</%1>"_s.arg(name)) && !text.contains(u'\n') &&
           !text.contains(u'\r') && std::ranges::adjacent_find(text, isShortEnd) == text.end();
}

/// Reads the text of our own writers, which have no declaration, comment, processing instruction, line break,
/// prefix or short empty element, quote every value in double quotes, and declare only the root's namespace.
class TidyText {
public:
    explicit TidyText(QStringView text) : text_(text) {}

    /// The canonical form of the only child of the root, when they have those names, or nothing when the text is not of
    /// the kind above. It then equals what the inclusive C14N of the parsed document gives for that child.
    std::optional<QByteArray> canonicalChild(QStringView rootName, QStringView name)
    {
        Attributes rootAttributes;
        if (!text_.startsWith(u'<'))
            return std::nullopt;
        const std::optional<QStringView> root = startTag(rootAttributes);
        if (root != rootName || rootAttributes.size() != 1 || rootAttributes.front().first != u"xmlns")
            return std::nullopt;
        const QString closing = u"</"_s + root->toString() + u'>';
        if (!text_.endsWith(closing) || !text_.sliced(position_).startsWith(u'<' + name.toString()))
            return std::nullopt;
        const qsizetype end = text_.size() - closing.size();

        // The canonical form is mostly the text itself, so runs of it are copied whole and only what differs is
        // written anew: the child's start tag, which takes the namespace, tags with attributes, and some references.
        QString canonical;
        canonical.reserve(end - position_ + 64);
        run_ = position_;
        std::vector<QStringView> open;
        open.reserve(16);
        while (position_ < end) {
            if (text_[position_] != u'<') {
                if (!characters(canonical, end))
                    return std::nullopt;
            } else if (position_ + 1 < end && text_[position_ + 1] == u'/') {
                const qsizetype tagEnd = text_.indexOf(u'>', position_);
                if (tagEnd < 0 || open.empty() || text_.sliced(position_ + 2, tagEnd - position_ - 2) != open.back())
                    return std::nullopt;
                open.pop_back();
                position_ = tagEnd + 1;
                // Nothing may follow the child.
                if (open.empty() && position_ != end)
                    return std::nullopt;
            } else {
                const qsizetype tagStart = position_;
                Attributes attributes;
                const std::optional<QStringView> element = startTag(attributes);
                if (!element || (open.empty() && *element != name) ||
                    std::ranges::any_of(attributes, [](const auto& a) { return a.first == u"xmlns"; }))
                    return std::nullopt;
                const bool isChild = open.empty();
                open.push_back(*element);
                if (attributes.empty() && !isChild)
                    continue;
                flush(canonical, tagStart);
                // The namespace is the child's, and comes before the attributes, which go by name.
                std::ranges::sort(attributes);
                if (isChild)
                    attributes.insert(attributes.begin(), rootAttributes.front());
                canonical += u'<';
                canonical += *element;
                for (const auto& [attribute, value] : attributes) {
                    canonical += u' ';
                    canonical += attribute;
                    canonical += u"=\"";
                    canonical += value;
                    canonical += u'"';
                }
                canonical += u'>';
                run_ = position_;
            }
        }
        if (!open.empty())
            return std::nullopt;
        flush(canonical, end);
        return canonical.toUtf8();
    }

private:
    using Attributes = std::vector<std::pair<QStringView, QString>>;

    /// Copies the text from the end of what was last written up to `upTo`.
    void flush(QString& output, qsizetype upTo)
    {
        output += text_.sliced(run_, upTo - run_);
        run_ = upTo;
    }

    /// Text up to the next tag, as C14N writes it.
    bool characters(QString& output, qsizetype end)
    {
        while (position_ < end && text_[position_] != u'<') {
            const char16_t c = text_[position_].unicode();
            if (c == u'&' || c == u'>') {
                flush(output, position_);
                if (c == u'>') {
                    output += u"&gt;";
                    ++position_;
                } else if (!reference(output, false)) {
                    return false;
                }
                run_ = position_;
            } else if ((c < u' ' && c != u'\t') || c >= 0xFFFE) {
                // Line breaks are normalised by a parser; the rest is not XML.
                return false;
            } else {
                ++position_;
            }
        }
        return true;
    }

    /// At a '<', reads a start tag up to its '>': its name, and its attributes with their values as C14N writes them.
    std::optional<QStringView> startTag(Attributes& attributes)
    {
        const qsizetype end = text_.indexOf(u'>', position_);
        if (end < 0 || text_[end - 1] == u'/')
            return std::nullopt;
        ++position_;
        const QStringView name = plainName();
        if (name.isEmpty())
            return std::nullopt;
        while (position_ < end) {
            if (text_[position_] != u' ')
                return std::nullopt;
            ++position_;
            const QStringView attribute = plainName();
            if (attribute.isEmpty() || position_ + 1 >= end || text_[position_] != u'=' || text_[position_ + 1] != u'"')
                return std::nullopt;
            position_ += 2;
            QString value;
            while (position_ < end && text_[position_] != u'"') {
                const char16_t c = text_[position_].unicode();
                if (c == u'&') {
                    if (!reference(value, true))
                        return std::nullopt;
                } else if (c < u' ' || c == u'<' || c >= 0xFFFE) {
                    return std::nullopt;
                } else {
                    value += QChar(c);
                    ++position_;
                }
            }
            if (position_ >= end)
                return std::nullopt;
            ++position_;
            if (std::ranges::any_of(attributes, [&](const auto& a) { return a.first == attribute; }))
                return std::nullopt;
            attributes.emplace_back(attribute, value);
        }
        position_ = end + 1;
        return name;
    }

    /// Letters, digits and underscores, without a prefix.
    QStringView plainName()
    {
        const qsizetype start = position_;
        while (position_ < text_.size()) {
            const QChar c = text_[position_];
            if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
                break;
            ++position_;
        }
        return text_.sliced(start, position_ - start);
    }

    /// At a '&', one of the references that our writers make, as C14N writes that character.
    bool reference(QString& output, bool inAttribute)
    {
        static constexpr struct {
            QStringView reference;
            QStringView inText;
            QStringView inAttribute;
        } known[] = {
            {u"&amp;", u"&amp;", u"&amp;"}, {u"&lt;", u"&lt;", u"&lt;"}, {u"&gt;", u"&gt;", u">"},
            {u"&quot;", u"\"", u"&quot;"},  {u"&#39;", u"'", u"'"},
        };
        for (const auto& entry : known) {
            if (text_.sliced(position_).startsWith(entry.reference)) {
                output += inAttribute ? entry.inAttribute : entry.inText;
                position_ += entry.reference.size();
                return true;
            }
        }
        return false;
    }

    QStringView text_;
    qsizetype position_ = 0;
    /// Where the text not yet written to the canonical form begins.
    qsizetype run_ = 0;
};

TSSLDgst ObterDigestAlgorithm(xmlNode* signature)
{
    xmlNode* method = LocalizarNo(signature, "SignatureMethod");
    const QString address = method ? QString::fromUtf8(take(xmlGetProp(method, BAD_CAST "Algorithm"))) : QString();
    const QString name = address.section(u'#', 1).toLower();
    const bool isKnownFamily = address.startsWith(u"http://www.w3.org/2000/09/xmldsig#") ||
                               address.startsWith(u"http://www.w3.org/2001/04/xmldsig-more#");
    if (!isKnownFamily || name.isEmpty())
        refuse(uR"(Não foi possivel recuperar o "Digest Algorithm" do XML)"_s);
    if (name == u"rsa-sha1")
        return nfe::dgstSHA1;
    if (name == u"rsa-sha256")
        return nfe::dgstSHA256;
    if (name != u"rsa-sha512")
        refuse(u"Digest Algorithm, "_s + quoted(name) + u" não suportado"_s);
    return nfe::dgstSHA512;
}

void verify(const QString& xml, const QString& infElement)
{
    const XmlTree document = parseXml(xml);
    xmlNode* root = xmlDocGetRootElement(document.get());
    xmlNode* signature = LocalizarAssinatura(root, infElement);
    if (!signature)
        refuse(u"Erro: Falha ao localizar o nó de Assinatura"_s);

    const TSSLDgst algorithm = ObterDigestAlgorithm(signature);
    xmlNode* signedInfo = partOf(signature, "SignedInfo");
    const bool signsElement = !take(xmlGetProp(partOf(signedInfo, "Reference"), BAD_CAST "URI")).isEmpty();
    const QByteArray expectedDigest = valueOf(signedInfo, "DigestValue");
    const bool isAuthentic = Certificate::fromDer(valueOf(signature, "X509Certificate"))
                                 .verifies(CanonizarNo(signedInfo), algorithm, valueOf(signature, "SignatureValue"));

    discard(signature);
    const QByteArray content = CanonizarElemento(root, signsElement ? infElement : QString());
    if (digest(content, algorithm) != expectedDigest)
        refuse(u"DigestValue não confere. Conteúdo de "_s + quoted(infElement) + u" foi alterado"_s);
    if (!isAuthentic)
        refuse(u"SignatureValue não confere com o Certificado da Assinatura"_s);
}

/// For what our own writers make, which is most of what is signed: the signed element is canonicalised from the text,
/// which spares parsing and canonicalising the whole document, and only the signature is parsed and written.
std::optional<QString> signTidyXml(const QString& xml, const SignatureTarget& target, const QString& uri,
                                   const Certificate& signer, TSSLDgst algorithm)
{
    const QStringView text = nfe::afterDeclaration(xml);
    const std::optional<QByteArray> content =
        uri.isEmpty() ? std::nullopt
                      : TidyText(text).canonicalChild(QString::fromUtf8(localName(target.docElement)),
                                                      QString::fromUtf8(localName(target.infElement)));
    if (!content)
        return std::nullopt;
    const XmlTree document = parseXml(nfe::SignatureElement(uri, true, target.IdSignature, algorithm));
    xmlNode* signature = xmlDocGetRootElement(document.get());
    fill(signature, "DigestValue", digest(*content, algorithm));
    fill(signature, "SignatureValue", signer.sign(CanonizarNo(partOf(signature, "SignedInfo")), algorithm));
    fill(signature, "X509Certificate", signer.der());
    return joined({nfe::utf8Declaration(xml), text.first(text.lastIndexOf(u'<')), serialise(signature),
                   text.sliced(text.lastIndexOf(u'<'))});
}

} // namespace

QString signXml(const QString& xml, const SignatureTarget& target, const Certificate& signer, TSSLDgst algorithm)
{
    const QString uri =
        nfe::ExtraiURI(xml, target.docElement, target.idAttribute.isEmpty() ? u"Id"_s : target.idAttribute);
    if (std::optional<QString> tidy = signTidyXml(xml, target, uri, signer, algorithm))
        return *std::move(tidy);
    const XmlTree document = parseXml(xml);
    xmlNode* root = xmlDocGetRootElement(document.get());
    xmlNode* earlier = LocalizarAssinatura(root, target.infElement);
    const bool hadSignature = earlier != nullptr;
    if (hadSignature)
        discard(earlier);
    const bool hadLineBreaks = dropLineBreaks(root);

    const QByteArray content = CanonizarElemento(root, uri.isEmpty() ? QString() : target.infElement);
    xmlNode* signature =
        InserirAssinatura(root, nfe::SignatureElement(uri, true, target.IdSignature, algorithm), target.docElement);
    fill(signature, "DigestValue", digest(content, algorithm));
    fill(signature, "SignatureValue", signer.sign(CanonizarNo(partOf(signature, "SignedInfo")), algorithm));
    fill(signature, "X509Certificate", signer.der());

    QString text = nfe::withoutDeclaration(xml);
    if (hadSignature || hadLineBreaks || signature->parent != root || !isTidy(text, root))
        return nfe::utf8Declaration(xml) + serialise(root);
    // What our own writers make needs only the signature, which saves writing the whole tree out again.
    return joined({nfe::utf8Declaration(xml), QStringView(text).first(text.lastIndexOf(u'<')), serialise(signature),
                   QStringView(text).sliced(text.lastIndexOf(u'<'))});
}

Verdict verifyXml(const QString& xml, const QString& infElement)
{
    try {
        verify(xml, infElement);
        return {};
    } catch (const EPdvDFeException& error) {
        return {error.message()};
    }
}

} // namespace sefaz
