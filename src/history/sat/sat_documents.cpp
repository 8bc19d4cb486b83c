/*
 * Finds the XML of a stored CF-e and loads, prints or extracts it. The sale is taken from the file
 * named on the row, then from the text in the database, and, for loading and printing, from a file
 * that the user picks. Loading leaves the document in `g.SAT`, where the printing and the
 * cancellation expect it, so one coupon's document must be replaced or cleared before another's is
 * used.
 */
#include "history/sat/sat_documents.h"

#include "history/tickets_reprint.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "receipts/printer_setup.h"
#include "sat/pdv_sat.h"
#include "station/fiscal_mode.h"
#include "station/prompts.h"
#include "station/tg.h"

#include <QDir>
#include <QFileInfo>

namespace history {

using namespace data;
using station::TG;

// Returns false without touching `g.SAT.CFe` when the row has neither a usable file nor a text, so
// a caller must not take the loaded document for this row's.
bool loadStoredSale(TG& g, const Venda& row)
{
    const QString path = row[VEN_CAMINHO_XML_RECEBIDO].trimmed();
    // A path alone is not enough: the file may have been moved or deleted, and the text in the
    // database then takes over.
    if (!path.isEmpty() && QFileInfo::exists(platform::mapPath(path))) {
        g.SAT.CFe.LoadFromFile(platform::mapPath(path));
        return true;
    }
    if (row[VEN_XML_RECEBIDO].trimmed().isEmpty())
        return false;
    g.SAT.CFe.SetXMLBytes(row[VEN_XML_RECEBIDO]);
    return true;
}

namespace {

std::optional<QString> pickCFe(TG& g)
{
    const QString sales = platform::mapPath(g.SAT.ConfigArquivos.PastaCFeVenda());
    // The dialog opens in the folder above the sales folder. Cleaning the path first drops a
    // trailing slash: "/sat/vendas/" gives "/sat", where the raw text would give "/sat/vendas".
    const std::optional<QString> file =
        g.prompts.pickFile(u"Selecione o CF-e"_s, QFileInfo(QDir::cleanPath(sales)).path(), u"Arquivo XML (*.xml)"_s);
    if (!file || file->trimmed().isEmpty())
        return std::nullopt;
    return file;
}

/// Through the mode's reprint, which loads the file into `g.SAT.CFe`; then the unused tickets of its first item.
void printExtract(TG& g, const Venda& row, const QString& file, ExtratoCFe kind)
{
    g.fiscalMode().reprint(g, file, kind == ExtratoCFe::Completo ? station::Reprint::Full : station::Reprint::Summary);
    const sat::TCFe& cfe = g.SAT.CFe;
    // The first item's description and unit price select the tickets. A document without items
    // prints the extract alone.
    if (!cfe.det.empty())
        ReimprimirIngressos(g, row, {cfe.det[0].prod.xProd, Currency::fromDouble(cfe.det[0].prod.vUnCom)});
}

/// The row's file, or its stored text written where the extraction puts it; empty when it has neither.
QString storedFile(TG& g, const Venda& row)
{
    const QString path = platform::mapPath(row[VEN_CAMINHO_XML_RECEBIDO].trimmed());
    if (!row[VEN_CAMINHO_XML_RECEBIDO].trimmed().isEmpty() && QFileInfo::exists(path))
        return path;
    if (row[VEN_XML_RECEBIDO].trimmed().isEmpty())
        return {};
    // Coupon 000123 is written as "CFe_EXTRAIDO_BD_000123.xml", the same name that `ExtrairXMLCFe`
    // uses.
    const QString file =
        QDir(g.SAT.ConfigArquivos.PastaCFeVenda()).filePath(u"CFe_EXTRAIDO_BD_"_s + row[VEN_NUMERO] + u".xml"_s);
    // The sales folder may not exist yet on this machine, so it is created before the file is
    // written.
    QDir().mkpath(QFileInfo(file).path());
    platform::writeFile(file, row[VEN_XML_RECEBIDO]);
    return file;
}

} // namespace

bool loadSaleDocument(TG& g, const Venda& row)
{
    if (loadStoredSale(g, row))
        return true;
    const std::optional<QString> file = pickCFe(g);
    if (!file)
        return false;
    g.SAT.CFe.LoadFromFile(*file);
    // Only a picked file is compared with the row's key, since the user may choose any XML. Its
    // key is known only after loading, and a mismatch stops the caller by throwing.
    if (g.SAT.CFe.infCFe.Id != row[VEN_A05_ID].trimmed())
        station::refuse(g.prompts,
                        u"O CF-e selecionado não é o CF-e %1. Chave: "_s.arg(row[VEN_NUMERO]) + g.SAT.CFe.infCFe.Id);
    return true;
}

void ImprimirCFe(TG& g, const Venda& row, ExtratoCFe kind)
{
    // Printing needs a file, not just a loaded document, because the reprint takes a path. This is
    // why a text from the database is first written to disk.
    QString file = storedFile(g, row);
    if (file.isEmpty()) {
        const std::optional<QString> picked = pickCFe(g);
        if (!picked)
            return;
        file = *picked;
    }
    try {
        printExtract(g, row, file, kind);
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagem(u"Erro ao Imprimir o CF-e"_s, error.message());
    }
}

void ImprimirCancelamentoCFe(TG& g, const Venda& row)
{
    const QString path = row[VEN_CAMINHO_XML_CANCELADO].trimmed();
    // Either source is enough; the message appears only when both the text and the path are blank.
    if (row[VEN_XML_CANCELADO].trimmed().isEmpty() && path.isEmpty()) {
        g.prompts.ExibeMensagemSimples(u"CF-e sem caminho de XML Cancelado"_s);
        return;
    }
    // Clearing keeps a coupon loaded earlier from being printed beside this cancellation.
    if (!loadStoredSale(g, row))
        g.SAT.CFe.Clear();
    // Here the text in the database comes before the file, the reverse of the order used for the
    // sale.
    if (!row[VEN_XML_CANCELADO].trimmed().isEmpty())
        g.SAT.CFeCanc.SetXMLBytes(row[VEN_XML_CANCELADO]);
    else
        g.SAT.CFeCanc.SetXMLBytes(platform::readFile(platform::mapPath(path)));
    receipts::ConfiguraImpressora(g);
    g.SAT.ImprimirExtratoCancelamento();
}

void ExtrairXMLCFe(TG& g, const Venda& row)
{
    // Only the text in the database counts here: a row that has just a file path has nothing to
    // extract.
    if (row[VEN_XML_RECEBIDO].trimmed().isEmpty()) {
        g.prompts.ExibeMensagemSimples(u"Não existe XML do CF-e selecionado."_s);
        return;
    }
    if (!g.prompts.confirm(u"O CF-e: %1 será Extraído. Confirma ?"_s.arg(row[VEN_NUMERO]), u"Confirmação"_s))
        return;
    const QString file =
        QDir(g.SAT.ConfigArquivos.PastaCFeVenda()).filePath(u"CFe_EXTRAIDO_BD_"_s + row[VEN_NUMERO] + u".xml"_s);
    QDir().mkpath(QFileInfo(file).path());
    platform::writeFile(file, row[VEN_XML_RECEBIDO]);
    g.prompts.ExibeMensagemSimples(u"XML extraído com sucesso em: "_s + file);
}

} // namespace history
