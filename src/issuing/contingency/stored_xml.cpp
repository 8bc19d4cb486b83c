// The part of `ContingencyPass` that finds a note's signed document: in its file, or else in its row.
#include "issuing/contingency/pass.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFile>

namespace issuing {

QString ContingencyPass::MontaCaminhoXML(const Venda& note) const
{
    const QString key = note[VEN_A05_ID].trimmed();
    const QString stored = note[VEN_CAMINHO_XML_RECEBIDO].trimmed();
    if (stored.isEmpty())
        return documentPath(nfe_, note, key);

    QString path = platform::mapPath(stored);
    const qsizetype prefix = path.indexOf(u"NFe"_s + key, 0, Qt::CaseInsensitive);
    return prefix < 0 || QFile::exists(path) ? path : path.remove(prefix, 3);
}

/// Empty when the row has no XML, or a key that names no file, which is logged. Throws `platform::FileError`.
QString ContingencyPass::ExtraiXMLBanco(const Venda& note)
{
    for (const QByteArray& xml : {note[VEN_XML_RECEBIDO], note[VEN_XML_GERADO]}) {
        if (xml.trimmed().isEmpty())
            continue;
        QString key;
        try {
            key = keyAsFileName(note);
        } catch (const InvalidKey& error) {
            logError(note, error.message());
            return {};
        }
        const QString path =
            u"%1/CFe_EXTRAIDO_BD/%2.xml"_s.arg(platform::mapPath(nfe_.Configuracoes.Arquivos.PathNFe), key);
        platform::writeFile(path, xml);
        return path;
    }
    return {};
}

/// Leaves the batch holding that document alone; null when there is none. Throws `platform::FileError`, which says
/// nothing about the note.
sefaz::NotaFiscal* ContingencyPass::loadDocument(const Venda& note)
{
    sefaz::TNotasFiscais& batch = nfe_.NotasFiscais;
    const auto holdsNote = [&](const QString& path) {
        batch.Clear();
        try {
            if (QFile::exists(path) && batch.LoadFromFile(path) && batch.Count() == 1 && batch.find(note[VEN_A05_ID]))
                return true;
        } catch (const platform::FileError&) {
            throw;
        } catch (const platform::Error& error) {
            logError(note, u"Falha na geração do arquivo. "_s + path + u' ' + error.message());
        }
        batch.Clear();
        return false;
    };
    return holdsNote(MontaCaminhoXML(note)) || holdsNote(ExtraiXMLBanco(note)) ? &batch.Items(0) : nullptr;
}

/// As `loadDocument`, and a note without a document is given up.
sefaz::NotaFiscal* ContingencyPass::requireDocument(const Venda& note)
{
    sefaz::NotaFiscal* document = loadDocument(note);
    if (!document) {
        const QString path = MontaCaminhoXML(note);
        MarcaNotaRejeitada(note, QFile::exists(path) ? u"Não existe o número da chave de acesso para consulta."_s
                                                     : u"XML não encontrado no caminho: "_s + path);
    }
    return document;
}

} // namespace issuing
