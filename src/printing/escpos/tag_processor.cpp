#include "printing/escpos/tag_processor.h"

namespace printing {
namespace {

struct Candidate {
    qsizetype start;
    qsizetype end;
    QString text;
};

std::optional<Candidate> nextTag(QStringView text, qsizetype from)
{
    const qsizetype opening = text.indexOf(u'<', from);
    const qsizetype closing = opening < 0 ? -1 : text.indexOf(u'>', opening);
    if (closing < 0)
        return std::nullopt;
    const qsizetype start = text.lastIndexOf(u'<', closing);
    return Candidate{start, closing + 1, text.sliced(start, closing + 1 - start).toString().toLower()};
}

std::optional<Candidate> closerOf(const Candidate& opening, QStringView text)
{
    const QString closer = u"</"_s + opening.text.mid(1);
    auto tag = nextTag(text, opening.end);
    while (tag && tag->text != closer)
        tag = nextTag(text, tag->end);
    return tag;
}

} // namespace

void TPdvTags::AdicionarTags(const QStringList& tags, bool bloco)
{
    for (const QString& given : tags) {
        QString text = given.trimmed().toLower();
        if (!text.startsWith(u'<'))
            text.prepend(u'<');
        if (!text.endsWith(u'>'))
            text.append(u'>');
        if (!tags_.contains(text))
            tags_.insert(text, {text, bloco});
    }
}

const TPdvTag* TPdvTags::LocalizarTag(const QString& texto) const
{
    const auto found = tags_.find(texto.toLower());
    return found == tags_.end() ? nullptr : &*found;
}

QByteArray TPdvTagProcessor::TraduzirTexto(QStringView texto) const
{
    if (!TraduzirTags)
        return OnTraduzirTexto(texto.toString());
    QByteArray result;
    qsizetype consumed = 0;
    while (const auto found = nextTag(texto, consumed)) {
        result += OnTraduzirTexto(texto.sliced(consumed, found->start - consumed).toString());
        consumed = found->end;
        const TPdvTag* tag = Tags.LocalizarTag(found->text);
        if (!tag) {
            result += OnTraduzirTexto(found->text);
        } else if (!tag->TemConteudo) {
            if (OnTraduzirTag && !IgnorarTags)
                result += OnTraduzirTag(found->text);
        } else if (const auto closer = closerOf(*found, texto)) {
            result += translateBlock(found->text, texto.sliced(consumed, closer->start - consumed));
            consumed = closer->end;
        }
    }
    return result + OnTraduzirTexto(texto.sliced(consumed).toString());
}

QByteArray TPdvTagProcessor::translateBlock(const QString& tag, QStringView content) const
{
    if (IgnorarTags || tag == u"<ignorar_tags>" || !OnTraduzirTagBloco)
        return OnTraduzirTexto(content.toString());
    return OnTraduzirTagBloco(tag, TraduzirTexto(content));
}

} // namespace printing
