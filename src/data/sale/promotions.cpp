/*
 * Cuts a product's promotion text into parent and child pairs, merges them into the sale's sorted
 * table, and writes three of the sale's promotion tables out as XML. `Processa_Promocao` has
 * `pairsOf` read the whole text before it touches the table, so a text that fails leaves the table
 * as it was. `archivePromotions` passes each table to `saveAsXml`, which gets its attributes from
 * the `fieldsOf` overload for the row's type.
 */
#include "data/sale/promotions.h"

#include "data/environment.h"
#include "data/local/archive.h"
#include "data/sale/rules.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/text.h"

#include <QFile>
#include <QXmlStreamWriter>

namespace data {

namespace {

/// A parent's text has fixed places: the promotion's code, the parent, the quantity of it, and then the children.
std::vector<Promocoes::Geral> pairsOf(const QString& text, const QString& product)
{
    // A text exactly as wide as one product code is the parent's code alone, as a child carries
    // it. The pair then has no promotion code and no parent quantity until the parent's own text
    // supplies them.
    if (text.size() == productCodeWidth)
        return {{text, {}, product, 1_brl, {}}};

    constexpr qsizetype firstChild = 24;
    constexpr qsizetype childStep = 17;
    const QString code = text.mid(1, 5);
    const QString parent = text.mid(7, productCodeWidth);
    const Currency needed(platform::toInteger(text.mid(18, 5)));
    std::vector<Promocoes::Geral> pairs{{parent, needed, parent, {}, code}};
    // Children start at 24, 41, 58 and so on. A remainder too short for a whole code is ignored.
    for (qsizetype at = firstChild; at + productCodeWidth <= text.size(); at += childStep)
        pairs.push_back({parent, needed, text.mid(at, productCodeWidth), 1_brl, code});
    return pairs;
}

using Fields = std::vector<std::pair<QString, QString>>;
using platform::ValorComPonto;

Fields fieldsOf(const Promocoes::Geral& row)
{
    return {{u"CODIGO_PROMOCAO"_s, row.CODIGO_PROMOCAO},
            {u"CODIGO_ITEM_PAI"_s, row.CODIGO_ITEM_PAI},
            {u"QTD_ITEM_PAI"_s, ValorComPonto(row.QTD_ITEM_PAI)},
            {u"CODIGO_ITEM_FILHO"_s, row.CODIGO_ITEM_FILHO},
            {u"QTD_ITEM_FILHO"_s, ValorComPonto(row.QTD_ITEM_FILHO)}};
}

Fields fieldsOf(const Promocoes::Pai& row)
{
    return {{u"CODIGO"_s, row.CODIGO},
            {u"CODIGO_PROMOCAO"_s, row.CODIGO_PROMOCAO},
            {u"QTD_ACUMULADA"_s, ValorComPonto(row.QTD_ACUMULADA)},
            {u"VLR_PROMOCAO"_s, ValorComPonto(row.VLR_PROMOCAO)}};
}

Fields fieldsOf(const Promocoes::Filha& row)
{
    return {{u"CODIGO"_s, row.CODIGO},
            {u"CODIGO_PAI"_s, row.CODIGO_PAI},
            {u"QTD_ACUMULADA"_s, ValorComPonto(row.QTD_ACUMULADA)},
            {u"VLR_PROMOCAO"_s, ValorComPonto(row.VLR_PROMOCAO)},
            {u"NUMERO_ORDEM"_s, row.NUMERO_ORDEM}};
}

void saveAsXml(const QString& path, const auto& rows)
{
    // An empty table creates no file, but it does overwrite one that exists, so that rows archived
    // earlier under the same coupon do not stay behind.
    if (rows.empty() && !QFile::exists(path))
        return;
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(u"ROWDATA"_s);
    for (const auto& row : rows) {
        // The writer attaches attributes to the element begun last, so they must follow before the
        // next row begins.
        xml.writeEmptyElement(u"ROW"_s);
        for (const auto& [name, value] : fieldsOf(row))
            xml.writeAttribute(name, value);
    }
    xml.writeEndDocument();
    platform::writeFile(path, bytes);
}

} // namespace

QString Processa_Promocao(const Environment& environment, Promocoes& promotions, const QString& text,
                          const QString& product)
{
    std::vector<Promocoes::Geral> pairs;
    try {
        pairs = pairsOf(text, product);
    } catch (const platform::Error& error) {
        const QString message = u"Erro ao processar promoção "_s + text.mid(1, 5) + u' ' + error.message();
        environment.show(message, {});
        environment.log(u"011 - ERRO no Cupom Fiscal:  "_s + message);
        return {};
    }

    const auto keyOf = [](const Promocoes::Geral& row) {
        return std::pair(row.CODIGO_ITEM_PAI, row.CODIGO_ITEM_FILHO);
    };
    std::vector<Promocoes::Geral>& table = promotions.CDS_PROMOCAO_GERAL;
    // The search needs the table sorted by parent, then child, and inserting at `place` keeps it
    // so. If child B of parent A is sold first, (A, B) enters without a code; A's own text later
    // adds (A, A) and replaces (A, B). In the other order, B's bare text finds the full row and
    // leaves it alone.
    for (const Promocoes::Geral& pair : pairs) {
        const auto place = std::ranges::lower_bound(table, keyOf(pair), {}, keyOf);
        if (place == table.end() || keyOf(*place) != keyOf(pair))
            table.insert(place, pair);
        else if (!pair.CODIGO_PROMOCAO.isEmpty())
            *place = pair; // A child sold first knew neither the promotion's code nor the parent's quantity.
    }
    // There is at least one pair here. For a child's bare text the result is empty, even when the
    // table already knows the promotion's code.
    return pairs.front().CODIGO_PROMOCAO;
}

void archivePromotions(const Environment& environment, const Promocoes& promotions, const QString& coupon)
{
    const QString folder = archiveFolder(Archive::Finished, environment.clock->now());
    const auto pathOf = [&](const QString& name) { return folder + u'/' + name + coupon + u".XML"_s; };
    // The three files share one attempt: the first that fails leaves those after it unwritten.
    try {
        saveAsXml(pathOf(u"Promocao_"_s), promotions.CDS_PROMOCAO_GERAL);
        saveAsXml(pathOf(u"Promocao_Pai_"_s), promotions.CDS_PROMOCAO_PAI);
        saveAsXml(pathOf(u"Promocao_Filha_"_s), promotions.CDS_PROMOCAO_FILHA);
    } catch (const platform::FileError& error) {
        environment.log(u"011 - ERRO no Cupom Fiscal:  Erro ao processar promoção "_s + error.message());
    }
}

} // namespace data
