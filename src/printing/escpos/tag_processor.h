// The syntax of the tag language: plain text, simple tags and blocks. What a tag means is its user's business.
#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QHash>

#include <functional>

namespace printing {

struct TPdvTag {
    QString TextoTag;         ///< In lower case, with its angle brackets.
    bool TemConteudo = false; ///< Encloses content up to a closing tag.
};

class TPdvTags {
public:
    /// Missing brackets are supplied. Of two registrations of one tag the first holds.
    void AdicionarTags(const QStringList& tags, bool bloco);
    const TPdvTag* LocalizarTag(const QString& texto) const;

private:
    QHash<QString, TPdvTag> tags_;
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
