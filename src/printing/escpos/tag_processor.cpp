/*
 * Splits tagged text into plain runs, simple tags and blocks, and joins what the callbacks return
 * into one byte string. The registry decides which bracketed words are tags and whether they
 * enclose content. TraduzirTexto walks from left to right and comes back to itself through
 * translateBlock, so inner content is translated before the block around it.
 */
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
    // Steps over a stray bracket: in "a < b <n>" the last '<' before the '>' starts the tag, so
    // "<n>" is found and "a < b " stays text.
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

void TPdvTags::AdicionarTags(const QStringList& tags, const QStringList& descricoes, bool bloco)
{
    for (qsizetype i = 0; i < tags.size(); ++i) {
        QString text = tags[i].trimmed().toLower();
        if (!text.startsWith(u'<'))
            text.prepend(u'<');
        if (!tags[i].endsWith(u'>'))
            text.append(u'>');
        if (!found_.contains(text))
            found_.insert(text, tags_.size());
        // Stored even when the tag is already known, so that Itens shows it; found_ keeps pointing
        // to the first.
        tags_.push_back({text, descricoes.value(i), bloco, static_cast<int>(tags_.size()) + 1});
    }
}

// The pointer stays valid when more tags are registered, because a deque does not move its
// elements on push_back.
const TPdvTag* TPdvTags::LocalizarTag(const QString& texto) const
{
    const auto found = found_.find(texto.toLower());
    return found == found_.end() ? nullptr : &tags_[*found];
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
            // Skips the closing tag, which would otherwise be looked up as a tag of its own.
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
