/*
 * Checks reading mostly by round trip: a document is built, written as XML, sometimes altered as
 * text, read back and compared. The hand-altered cases cover comments, CDATA sections, missing
 * attributes and damaged text. The last test takes sample files from the fiscal data folder,
 * writes each one again and compares the two texts element by element through Qt's own XML parser,
 * so that an error shared by reader and writer cannot hide itself.
 */
#include "documents.h"
#include "nfe/error.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "support/locations.h"

#include <QXmlStreamReader>

namespace nfe::tests {
namespace {

TEST(DocumentReader, AnAuthorisedSaleIsWrittenAgainByteForByte)
{
    TNFe document = sale();
    document.det.clear();
    const QString hostile = u"A & B <total></det><vProd>9</vProd> &lt; <![CDATA["_s;
    // Numbers out of order show that items keep the order of the document and are not sorted: item
    // 3 must come back first.
    for (const int nItem : {3, 1, 2})
        addItem(document, nItem).prod.xProd = hostile;
    sign(document);
    document.infNFeSupl = {u"http://example.com/qr?p=%1|2|1|1|%2"_s.arg(saleKey, QString(40, u'A')),
                           u"www.example.com/consulta"_s};
    document.procNFe = {taProducao,
                        u"SP_1"_s,
                        saleKey,
                        {2027, 3, 5, 14, 21},
                        u"135270000000001"_s,
                        u"QUJD"_s,
                        100,
                        u"Autorizado <já> & só"_s,
                        1,
                        u"Aviso"_s};
    const QString xml = write(document).xml;

    TNFe again = read(xml);
    ASSERT_EQ(again.det.size(), 3);
    EXPECT_EQ(again.det[0].prod.nItem, 3);
    EXPECT_EQ(again.det[0].prod.xProd, hostile);
    EXPECT_EQ(again.procNFe.xMotivo, document.procNFe.xMotivo);
    // sale() sets no recipient and none is written, so this is what reading yields for an absent
    // one.
    EXPECT_EQ(again.dest.indIEDest, inNaoContribuinte);
    // This address has no character that needs protecting, so it is expected as plain text and not
    // in a CDATA section.
    EXPECT_THAT(xml, Has(u"<qrCode>http:"_s));
    EXPECT_EQ(write(again).xml, xml);
}

TEST(DocumentReader, TakesNoTagFromACommentOrACdataSection)
{
    TNFe document = sale();
    // The search text has an accent, so it is found only because write() keeps accents. Inside
    // CDATA an entity stays literal, outside it is decoded. The commented vProd of 9 stands before
    // the real one of 10 and must not be taken.
    const TNFe again = read(write(document).xml.replace(
        u"Café</xProd>"_s, u"<![CDATA[A <total></det>]]> &amp; <![CDATA[&lt;]]></xProd><!-- <vProd>9</vProd> -->"_s));
    ASSERT_EQ(again.det.size(), 1);
    EXPECT_EQ(again.det[0].prod.xProd, u"A <total></det> & &lt;"_s);
    EXPECT_EQ(again.det[0].prod.vProd, 10_brl);
}

TEST(DocumentReader, TheQrCodeAndItsAddressSurviveMarkupCharacters)
{
    // The first address holds a closing tag, the second the mark that ends a CDATA section, and
    // both must come back unchanged. The third is already wrapped in CDATA and comes back without
    // the wrapper.
    const std::pair<QString, QString> cases[] = {
        {u"http://a/?p=1&amp;b=</qrCode>"_s, u"http://a/?p=1&amp;b=</qrCode>"_s},
        {u"http://a/?b=]]>&c"_s, u"http://a/?b=]]>&c"_s},
        {u"<![CDATA[http://a/?b=1&c=2]]>"_s, u"http://a/?b=1&c=2"_s},
    };
    for (const auto& [given, expected] : cases) {
        TNFe document = sale();
        document.infNFeSupl = {given, u"www.example.com/?a=1&b=2"_s};
        const QString xml = write(document).xml;
        EXPECT_THAT(xml, Has(u"?a=1&amp;b=2</urlChave>"_s));
        EXPECT_EQ(read(xml).infNFeSupl.qrCode, expected);
    }
}

TEST(DocumentReader, AnImportForAPersonKeepsTheCpf)
{
    TNFe document = fullInvoice();
    const QString person = u"</tpIntermedio><CPF>52998224725</CPF>"_s;
    // Including the end of tpIntermedio in the search ties the swap to the import declaration,
    // since the same CNPJ occurs elsewhere in the full invoice.
    TNFe again = read(write(document).xml.replace(u"</tpIntermedio><CNPJ>11222333000181</CNPJ>"_s, person));
    EXPECT_THAT(write(again).xml, Has(person));
}

TEST(DocumentReader, RefusesADocumentWithoutIdVersionOrItemNumber)
{
    // An Id with the prefix but no key counts as missing, and so does a version that is not a
    // number. The version on nfeProc does not stand in for the one on infNFe. The last case gets
    // as far as the item, which shows that single quotes are accepted.
    const std::pair<QString, QString> cases[] = {
        {QString(), u"Não encontrei o atributo: Id"_s},
        {u"<infNFe Id=\"NFe\" versao=\"4.00\">"_s, u"Não encontrei o atributo: Id"_s},
        {u"<nfeProc versao=\"4.00\"><infNFe Id=\"NFe1\" versao=\"x\">"_s, u"Não encontrei o atributo: versao"_s},
        {u"<infNFe Id='NFe1' versao='4'><det nItem='um'></det><total>"_s, u"\"um\" não é um número de item válido."_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(support::thrownMessage([&] { read(c.first); }), c.second);
}

TEST(DocumentReader, DamagedTextEndsInAResultOrAnError)
{
    TNFe document = sale();
    document.infAdic.obsCont.push_back({u"a&"_s, u"b"_s});
    const QString xml = write(document).xml;
    int refused = 0;
    // At every 11th position the text is cut short, loses 9 characters or gains a broken fragment.
    // A platform::Error is an accepted outcome; another exception type would fail the test.
    for (qsizetype at = 0; at < xml.size(); at += 11) {
        for (const QString& damaged :
             {xml.first(at), QString(xml).remove(at, 9), QString(xml).insert(at, u"&#x</det:<\"")}) {
            try {
                EXPECT_LE(read(damaged).det.size(), 1);
            } catch (const platform::Error&) {
                ++refused;
            }
        }
    }
    // Guards against a reader that accepts everything; the empty text at position 0 alone must be
    // refused.
    EXPECT_GT(refused, 0);
}

using Values = std::map<QString, QString>;

/// Each element's text by its path, by a parser that is not ours. Numbers lose their insignificant zeros.
Values valuesOf(const QString& xml)
{
    Values values;
    std::map<QString, int> seen;
    QStringList path;
    for (QXmlStreamReader in(xml); !in.atEnd(); in.readNext()) {
        if (in.isStartElement()) {
            const QString name = in.name().toString();
            // The number counts equal names under one parent, so the second item's product has a
            // path ending in det#2/prod#1 and repeated elements stay apart.
            path += name + u'#' + QString::number(++seen[path.join(u'/') + name]);
        } else if (in.isEndElement()) {
            path.removeLast();
        } else if (in.isCharacters() && !in.isWhitespace()) {
            bool isNumber = false;
            const double number = in.text().toDouble(&isNumber);
            // Long digit strings stay text, because a 44-digit key would lose digits as a double.
            // Shorter numbers are normalised, so 2.0000 and 2 both become 2. Zero is not stored
            // and thus equals an absent element.
            if (!isNumber || in.text().size() > 24)
                values[path.join(u'/')] = in.text().toString().simplified();
            else if (number != 0)
                values[path.join(u'/')] = QString::number(number, 'g', 17);
        }
    }
    return values;
}

/// The changes that writing makes on purpose, and the element that the model lacks.
bool isIntended(const QString& path, const QString& before, const QString& after)
{
    const QString name = path.section(u'/', -1).section(u'#', 0, 0);
    const bool isDefault = before.isEmpty() && (after == u"1058" || after == u"BRASIL" || after == u"SEM GTIN");
    // The first 19 characters run from the year to the seconds, as in 2027-03-05T14:20:05, so a
    // different offset after them is accepted.
    const bool isOtherOffset = name.startsWith(u"dh") && before.left(19) == after.left(19);
    return isDefault || isOtherOffset || after.endsWith(u"SEM VALOR FISCAL") || name == u"cDV" || name == u"qBCMonoRet";
}

TEST(DocumentReader, DocumentsOfOtherSoftwareAreWrittenAgainWithTheirValues)
{
    SKIP_WITHOUT_FISCAL_DATA();
    const auto samples = QDir(support::fiscalDataPath(u"samples/nfe"_s)).entryInfoList({u"*.xml"_s});
    // Without this an empty folder would pass with nothing compared.
    ASSERT_FALSE(samples.isEmpty());
    for (const QFileInfo& sample : samples) {
        SCOPED_TRACE(sample.fileName());
        const QString given = platform::decodeUtf8Or1252(platform::readFile(sample.filePath()));
        TNFe document = read(given);
        const QString written = write(document).xml;
        EXPECT_EQ(schemaErrors(written), QString());

        // The union of both maps is walked, so an element found on one side only is compared with
        // an empty string and not overlooked.
        Values before = valuesOf(given), after = valuesOf(written), all = before;
        all.insert(after.begin(), after.end());
        for (const auto& [path, value] : all)
            EXPECT_TRUE(before[path] == after[path] || isIntended(path, before[path], after[path]))
                << path << ": " << before[path] << " became " << after[path];
    }
}

} // namespace
} // namespace nfe::tests
