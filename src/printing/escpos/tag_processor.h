// The syntax of the tag language: plain text, simple tags and blocks. What a tag means is its user's business.
#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QHash>

#include <deque>
#include <functional>

namespace printing {

struct TPdvTag {
    QString TextoTag;         ///< In lower case, with its angle brackets.
    QString Descricao;        ///< A help text for whoever writes tagged text; the printing never reads it.
    bool TemConteudo = false; ///< Encloses content up to a closing tag.
    int Ordem = 0;            ///< Its place in the registry, from 1.
};

class TPdvTags {
public:
    /// Each tag with the help text of the same place, when there is one. Missing brackets are supplied. Of two
    /// registrations of one tag the first is found.
    void AdicionarTags(const QStringList& tags, const QStringList& descricoes, bool bloco);
    const TPdvTag* LocalizarTag(const QString& texto) const;
    /// Every registration, in its order.
    const std::deque<TPdvTag>& Itens() const { return tags_; }

private:
    std::deque<TPdvTag> tags_;
    /// The place of each tag's first registration.
    QHash<QString, std::size_t> found_;
};

/// There are no syntax errors: an unregistered tag is text, in lower case; a block that is never closed loses its
/// opening tag; and the first closing tag ends a block, whatever is nested in it.
struct TPdvTagProcessor {
    const TPdvTags& Tags;
    bool TraduzirTags = true;
    bool IgnorarTags = false; ///< Simple tags give nothing, and blocks their content as written.
    std::function<QByteArray(const QString& text)> OnTraduzirTexto = [](const QString& text) { return text.toUtf8(); };
    std::function<QByteArray(const QString& tag)> OnTraduzirTag = {};
    /// Gets the content already translated.
    std::function<QByteArray(const QString& tag, const QByteArray& content)> OnTraduzirTagBloco = {};

    QByteArray TraduzirTexto(QStringView texto) const;

private:
    QByteArray translateBlock(const QString& tag, QStringView content) const;
};

} // namespace printing
