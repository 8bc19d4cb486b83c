/*
 * Each finder runs a series of queries on one local table through a Search, which collects display
 * cells instead of rows. The order of the add calls is the ranking: exact codes come first, then
 * names that start with the text, then, at Depth::Anywhere, names that hold its words. A row
 * already listed is dropped, and collecting stops at mostRows. thenByName must be the last call,
 * because it moves the collected list out.
 */
#include "dialogs/searches.h"

#include "data/local/word_index.h"
#include "data/tdmxml.h"
#include "platform/documents.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/products.h"
#include "station/tg.h"

namespace dialogs {
namespace {

/// The GLOB set of a letter in both cases and with any Portuguese accent; any other character stands for itself.
QString anySpellingOf(QChar letter)
{
    // GLOB gives *, ? and [ a special meaning, so each is wrapped in a set of its own: a typed "*"
    // becomes "[*]" and matches only an asterisk.
    if (!letter.isLetter())
        return u"*?["_s.contains(letter) ? u"[%1]"_s.arg(letter) : QString(letter);
    QString spellings = letter;
    // The letter has to come in upper case and without accent, or nothing here equals it. "A"
    // gives [AÁÀÂÃaáàâã], and "B", which has no accented form in the list, gives [Bb].
    for (const QChar accented : QStringView(u"ÁÀÂÃÉÊÍÓÔÕÚÜÇ")) {
        if (platform::removeAccents(accented) == letter)
            spellings += accented;
    }
    return u'[' + spellings + spellings.toLower() + u']';
}

/// Only the local tables understand it.
template <class R>
data::Where<R> holdsWords(data::Column<R, QString> name, const QStringList& words)
{
    data::Where<R> where;
    // One pattern for each word, joined by AND, so the words may stand in any order within the
    // name: "SILVA JOAO" also finds "João da Silva".
    for (const QString& word : words) {
        QString pattern;
        for (const QChar letter : word)
            pattern += anySpellingOf(letter);
        where = where && data::Where<R>{{name.info().sqlName() + u" GLOB ?"_s, {QString(u'*' + pattern + u'*')}}};
    }
    return where;
}

/// From this many entries of a word index on, a walk in the order of the names finds the first rows sooner.
constexpr int manyEntries = 2'000;

/// Gathers the rows of several queries on one table, the likeliest first, each row once.
template <class R>
class Search {
public:
    using Cells = std::function<QStringList(const R&)>;

    // Keeps a reference to the table, which must outlive the search. The scope is joined to the
    // condition of every query, so no add can bring in a row from outside it.
    Search(data::TabelaLocal<R>& table, data::Where<R> scope, Cells cells)
        : table_(table), scope_(std::move(scope)), cells_(std::move(cells))
    {
    }

    void add(const data::Where<R>& where, const data::Order<R>& order = {}) { addRows(scope_ && where, order); }

    Found thenByName(data::Column<R, QString> name, const QString& text, Depth depth)
    {
        // With nothing typed there is no name condition, and the list opens with the first names
        // of the scope. The start of the name is compared with the text as typed, accents
        // included; only the word patterns below ignore them.
        add(text.isEmpty() ? data::Where<R>() : name.startingWith(text), {name});
        if (depth == Depth::Anywhere && !text.isEmpty())
            addHolding(name, platform::removeAccents(text).split(u' ', Qt::SkipEmptyParts));
        return std::move(found_);
    }

private:
    void addHolding(data::Column<R, QString> name, const QStringList& words)
    {
        // Leaves before the index is counted, since a full list could take no more rows.
        if (std::ssize(found_) == mostRows)
            return;
        const data::Table& table = R::table();
        const data::Where<R> holding = holdsWords(name, words);
        // Rows of equal names come as the index of the names gives them, whichever way they are found.
        const data::Order<R> order{name, {data::storageOrder(table)}};
        const data::Index* index = data::wordIndexOf(table, name.position);
        const QString query = index ? data::wordQuery(words) : QString();
        // Without a usable index query, or with so many entries that the index hardly narrows the
        // search, the names are tested by pattern alone.
        if (query.isEmpty() || table_.count({data::amongIndexed(*index, query, manyEntries)}) == manyEntries)
            return add(holding, order);

        std::vector<data::Clause> terms;
        for (const data::Sort<R>& term : order)
            terms.push_back(term.clause);
        // The index only narrows the candidates: the scope and the word patterns still go along as
        // conditions, so both routes apply the same test to a name.
        addRows({data::throughIndex(table, *index, query, (scope_ && holding).clause, terms, mostRows)}, order);
    }

    void addRows(const data::Where<R>& where, const data::Order<R>& order)
    {
        if (std::ssize(found_) == mostRows)
            return;
        // Only the rows added from here on are sorted below, so the likelier ones of earlier
        // queries stay above them. The sort reads cells[1], so every Cells function must put the
        // name second.
        const auto earlier = std::ssize(found_);
        // Asks for the full mostRows even when fewer places are left, because some rows may be
        // listed already. With 150 found, a limit of 50 could return nothing but repeats.
        for (const R& row : table_.select(where, order, mostRows)) {
            QStringList cells = cells_(row);
            if (std::ssize(found_) < mostRows && std::ranges::find(found_, cells) == found_.end())
                found_.push_back(std::move(cells));
        }
        // The index puts every accented letter after Z.
        std::ranges::stable_sort(found_.begin() + earlier, found_.end(), {},
                                 [](const QStringList& cells) { return platform::removeAccents(cells[1]); });
    }

    data::TabelaLocal<R>& table_;
    data::Where<R> scope_;
    Cells cells_;
    Found found_;
};

QString punctuated(const QString& document)
{
    // 11 digits make a CPF and 14 a CNPJ; a document of any other length is returned as it came.
    const QString digits = platform::SomenteNumeros(document);
    return digits.size() == 11 || digits.size() == 14 ? platform::formatCpfCnpj(digits) : document;
}

QStringList customerCells(const data::Cliente& row)
{
    const QString status = row[CLR_STATUS];
    const QString standing = status == u"B" ? u"Bloqueado"_s : status == u"S" ? u"Suspenso"_s : QString();
    return {row[CLR_CODIGO], row[CLR_NOME], punctuated(row[CLR_CNPJ_CIC]), row[CLR_CIDADE], standing};
}

QStringList staffCells(const data::Vendedor& row)
{
    const QString type = row[vendedor::VEN_TIPO];
    // Any type other than "O" or "V", an empty one included, is shown as both roles.
    const QString role = type == u"O" ? u"Operador"_s : type == u"V" ? u"Vendedor"_s : u"Operador e vendedor"_s;
    return {row[vendedor::VEN_CODIGO], row[vendedor::VEN_NOME], row[vendedor::VEN_APELIDO], role};
}

} // namespace

Found findProducts(station::TG& g, const QString& typed, Depth depth)
{
    const auto cells = [&config = g.config](const data::Produto& row) -> QStringList {
        return {row[ITR_CODIGO],
                row[ITR_DESCRICAO],
                row[ITR_REFERENCIA],
                row[ITR_UNIDADE],
                platform::formatDecimal(row[ITR_SALDO], config.CasasDecimaisQuantidade),
                platform::formatDecimal(row[ITR_VLR_VENDA], std::max(2, config.CasasDecimaisValor))};
    };
    const auto onSale =
        ITR_CODIGO_EMPRESA == g.sessao.Empresa && ITR_CODIGO_ESTAB == g.sessao.Estabelecimento && ITR_ATIVO != u"N"_s;
    Search<data::Produto> search(g.DMXML.CDS_ITENS, onSale, cells);

    const QString text = typed.simplified().toUpper();
    if (!text.isEmpty()) {
        // A barcode leads to an item code, and the item itself is then looked up within the scope,
        // so one that is inactive or of another establishment stays out. The queries that follow
        // may hit the same item again, which is listed once.
        if (const auto barcode = g.DMXML.barcode(text))
            search.add(ITR_CODIGO == (*barcode)[COB_CODIGO_ITEM]);
        search.add(ITR_CODIGO == text);
        search.add(ITR_CODIGO == station::codigoDoProduto(g.config, text));
        search.add(ITR_REFERENCIA == text);
    }
    return search.thenByName(ITR_DESCRICAO, text, depth);
}

Found findCustomers(station::TG& g, const QString& typed, Depth depth)
{
    Search<data::Cliente> search(g.DMXML.CDS_CLIENTERESUMIDO, {}, customerCells);
    const QString text = typed.simplified().toUpper();
    if (!text.isEmpty())
        search.add(CLR_CODIGO == platform::PreencheZerosEsquerda(text, 6));
    // Shorter numbers are not tried as documents. Both the bare digits and the punctuated form are
    // compared, so a customer is found whichever way the table holds the document.
    if (const QString digits = platform::SomenteNumeros(text); digits.size() >= 11)
        search.add(CLR_CNPJ_CIC == digits || CLR_CNPJ_CIC == punctuated(digits));
    return search.thenByName(CLR_NOME, text, depth);
}

Found findStaff(station::TG& g, const QString& typed, Depth depth)
{
    Search<data::Vendedor> search(g.DMXML.CDS_VENDEDOR, {}, staffCells);
    const QString text = typed.simplified().toUpper();
    if (!text.isEmpty()) {
        search.add(vendedor::VEN_CODIGO == platform::PreencheZerosEsquerda(text, 2));
        // Nicknames are matched by their start at either depth, and come above the matches by
        // name.
        search.add(vendedor::VEN_APELIDO.startingWith(text));
    }
    return search.thenByName(vendedor::VEN_NOME, text, depth);
}

} // namespace dialogs
