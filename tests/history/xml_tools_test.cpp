/*
 * Runs the history tools for a note's XML against a shop that holds one authorised note, and
 * checks what each tool leaves in the row, on the disk, in the log and on paper. The fixture sells
 * and authorises the note, and each test reads its row from the database and hands it to the tool.
 * Prompts are queued before the call that shows them, with the manager's password first where a
 * tool asks for it. Tests that need a note in another state edit the row directly. The last test
 * compares the folder tree before and after each call, to show that a malformed key writes
 * nothing.
 */
#include "authorised_sale.h"
#include "data/sale/document_state.h"
#include "history/xml_files.h"
#include "history/xml_tools.h"
#include "nfe/access_key.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "sefaz/component.h"
#include "shop/shop.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <map>

namespace {

using data::Venda;

/// What whoever writes the database may leave in a key, of at most its 47 characters: each would name a file outside
/// its folder, or no file at all.
const QStringList hostileKeys{u"x/../../../../../../../../../../../outside/D"_s,
                              u"x/../../../Pdv/Bd/D"_s,
                              u"/outside/D"_s,
                              u"x\\..\\..\\..\\D"_s,
                              QString(40, u'x'),
                              u"3527030112223330001816500100000000519050320"_s,
                              u"3527030112223330001816500100000000519050320A"_s};

/// Every file and folder under `folder`, with the content of its XML files.
std::map<QString, QByteArray> contentsOf(const QString& folder)
{
    std::map<QString, QByteArray> found;
    // Hidden entries are included, since a file written under a name such as ".xml" would
    // otherwise go unnoticed.
    for (QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        // Files other than XML are recorded with empty content, so a snapshot shows that they
        // exist but not that they changed.
        found[path] = path.endsWith(u".xml"_s, Qt::CaseInsensitive) ? platform::readFile(path) : QByteArray();
    }
    return found;
}

/// The XML files and the folders that are new or changed under `folder` since `before`.
QString writtenSince(const std::map<QString, QByteArray>& before, const QString& folder)
{
    QStringList written;
    // The loop runs over the later snapshot, so a file that was deleted since `before` is not
    // reported.
    for (const auto& [path, content] : contentsOf(folder)) {
        const auto found = before.find(path);
        // Anything that is a file but not XML counts as the database's and is left out. A folder
        // is not a file, so a new one is reported, even when nothing was written in it.
        const bool isDatabaseFile = !path.endsWith(u".xml"_s, Qt::CaseInsensitive) && QFileInfo(path).isFile();
        if (!isDatabaseFile && (found == before.end() || found->second != content))
            written << path;
    }
    return written.join(u'\n');
}

/// Note 000005, authorised.
class XmlTools : public testing::Test, public shop::Shop {
protected:
    void SetUp() override
    {
        sellAuthorised(*this, 5);
        // Takes the receipt of the sale itself off the printer, so that what a test takes later
        // was printed by the tool under test.
        takePrinted();
    }
    // Reads the database on each call. A test that needs the former values must keep a copy before
    // it runs the tool.
    Venda row() { return g.DM.read().find(VEN_NUMERO == u"000005"_s).value(); }
    void change(const data::Changes<Venda>& changes)
    {
        g.DM.write([&](data::Transaction& t) { t.update(VEN_NUMERO == u"000005"_s, changes); });
    }
    void expectPassword() { prompts.expectManager({demo::usuario::gerente.password}); }
};

TEST_F(XmlTools, ExtractsTheStoredTextAndPrintsTheReceiptAgain)
{
    prompts.expectQuestion(u"A NFc-e: 000005 será Extraído. Confirma ?"_s, station::Answer::Yes);
    prompts.expectPlainMessage(u"XML extraído com sucesso em: "_s);
    history::ExtrairXML(g, row(), history::XmlGuardado::Recebido);
    const QString file = platform::mapPath(g.NFe.Configuracoes.Arquivos.PathSalvar()) +
                         u"/CFe_EXTRAIDO_BD_RECEBIDO_"_s + row()[VEN_A05_ID] + u".xml"_s;
    // The file must hold the stored text byte for byte: a reformatted XML would no longer match
    // its signature.
    EXPECT_EQ(platform::readFile(QDir::cleanPath(file)), row()[VEN_XML_RECEBIDO]);

    history::ImprimirNFCe(g, row());
    EXPECT_THAT(takePrinted(), Has(nfe::FormatarChaveAcesso(row()[VEN_A05_ID])));
}

TEST_F(XmlTools, RepointsOnlyToTheXmlOfAListedNote)
{
    // The file holds this note's own XML but lies in a folder of the test's choosing, as one that
    // the shop has moved by hand.
    const QString file = root.path() + u"/movida-nfe.xml"_s;
    platform::writeFile(file, row()[VEN_XML_RECEBIDO]);
    const Venda before = row();

    expectPassword();
    prompts.expectFile(u"Selecione o XML da NFC-e Recebido da SEFAZ"_s, file);
    prompts.expectPlainMessage(u"Não existe NFC-e correspondente ao XML selecionado. Chave: "_s + before[VEN_A05_ID]);
    // The empty list stands for the notes on show. The XML belongs to the very row that is passed,
    // and is still refused because its key is not among the listed ones.
    EXPECT_THROW(history::AtualizarCaminhoXML(g, before, {}, history::XmlGuardado::Recebido), Abort);
    expectPassword();
    // No value means that the operator closed the file dialog without choosing.
    prompts.expectFile(u"Selecione o XML"_s, std::nullopt);
    prompts.expectPlainMessage(u"Caminho ou Arquivo XML não encontrado"_s);
    EXPECT_THROW(history::AtualizarCaminhoXML(g, before, {before}, history::XmlGuardado::Recebido), Abort);
    // Neither refusal may have touched the row, so it is compared as a whole.
    EXPECT_EQ(row(), before);

    expectPassword();
    prompts.expectFile(u"Selecione o XML"_s, file);
    prompts.expectPlainMessage(u"Caminho do XML atualizado com sucesso: "_s + file);
    // The same file is accepted once the list holds the note. Only the list differs from the first
    // attempt.
    history::AtualizarCaminhoXML(g, before, {before}, history::XmlGuardado::Recebido);
    EXPECT_EQ(row()[VEN_CAMINHO_XML_RECEBIDO], file);
    EXPECT_EQ(row()[VEN_XML_RECEBIDO], before[VEN_XML_RECEBIDO]) << "a stored text is kept";
    EXPECT_THAT(logText(), Has(u"Usuário Incluiu MANUALMENTE o Caminho/Arquivo XML "_s + file));
}

TEST_F(XmlTools, SignsOnlyANoteThatTheAuthorityDoesNotHold)
{
    expectPassword();
    prompts.expectPlainMessage(u"já foi autorizada, cancelada ou inutilizada"_s);
    EXPECT_THROW(history::AssinarXML(g, row()), Abort);

    // Without protocol, received text, closing and transmission date the note no longer counts as
    // held by the authority. The key stays, because signing needs a valid one.
    change({VEN_NR_PROTOCOLO.to({}), VEN_XML_RECEBIDO.to({}), VEN_VENDA_ENCERRADA.to(u"N"_s),
            VEN_DT_TRANSMISSAO.cleared(), VEN_STATUS_NFCE.to(u"778"_s)});
    expectPassword();
    prompts.expectQuestion(u"A NFc-e: 000005 será Assinada. Confirma ?"_s, station::Answer::Yes);
    prompts.expectPlainMessage(u"Assinatura Realizada com Sucesso."_s);
    history::AssinarXML(g, row());
    const QString signedFile = root.path() + u"/assinado.xml"_s;
    platform::writeFile(signedFile, row()[VEN_XML_RECEBIDO]);
    QProcess xmlsec;
    // The signature refers to the `Id` attribute of `infNFe`, which xmlsec1 can't resolve without
    // a DTD unless it is told that the attribute is an ID. `--insecure` skips the certificate's
    // chain, so the check covers the digest and the signature, not who issued the certificate.
    xmlsec.start(u"xmlsec1"_s, {u"--verify"_s, u"--insecure"_s, u"--id-attr:Id"_s, u"infNFe"_s, signedFile});
    // Stops here if xmlsec1 is not installed, since the exit code says nothing about a program
    // that did not run.
    ASSERT_TRUE(xmlsec.waitForFinished());
    EXPECT_EQ(xmlsec.exitCode(), 0) << xmlsec.readAllStandardError().toStdString();
}

TEST_F(XmlTools, GivesAKeylessNoteAKeyWhoseCodeIsItsDate)
{
    expectPassword();
    prompts.expectPlainMessage(u"Já existe Protocolo de Autorização para o Registro selecionado."_s);
    EXPECT_THROW(history::GerarChaveAcesso(g, row()), Abort);

    // The protocol alone blocks the tool, as shown above. The key and its code are emptied too, so
    // that whatever is found later was generated by the tool.
    change({VEN_NR_PROTOCOLO.to({}), VEN_A05_ID.to({}), VEN_NR_MD5_TXT.to({}), VEN_VENDA_ENCERRADA.to(u"N"_s),
            VEN_DT_TRANSMISSAO.cleared(), VEN_STATUS_NFCE.to({})});
    expectPassword();
    prompts.expectQuestion(u"Confirma a Geração da Chave de Acesso para NFC-e número: 000005-001"_s,
                           station::Answer::No);
    // Answering No ends in Abort like a refusal, and the row must still be without a key.
    EXPECT_THROW(history::GerarChaveAcesso(g, row()), Abort);
    EXPECT_TRUE(row()[VEN_A05_ID].isEmpty());

    expectPassword();
    prompts.expectQuestion(u"Confirma a Geração da Chave de Acesso"_s, station::Answer::Yes);
    history::GerarChaveAcesso(g, row());
    // The clock of the test stands at 5 March 2027, written as day, month and year: 05032027.
    EXPECT_EQ(row()[VEN_NR_MD5_TXT], u"05032027"_s);
    EXPECT_TRUE(nfe::ValidarChave(row()[VEN_A05_ID])) << row()[VEN_A05_ID];
    // Counted from zero, characters 35 to 42 of the 44 hold the numeric code, and the last one is
    // the check digit. The code in the key must equal the one stored in the row.
    EXPECT_EQ(row()[VEN_A05_ID].mid(35, 8), u"05032027"_s);
    EXPECT_THAT(logText(), Has(u"Chave de Acesso Gerada Manualmente para essa NFC-e: 000005"_s));
}

TEST_F(XmlTools, AStoredKeyThatIsNotFortyFourDigitsNamesNoFile)
{
    history::Historico historico;
    // The recorded file is gone: the e-mail and the reprint write the stored text out.
    change({VEN_CAMINHO_XML_RECEBIDO.to(root.path(u"sumido-nfe.xml"_s))});
    const struct {
        const char* writer;
        std::function<void(const Venda&)> run;
    } writers[] = {
        {"Extrair XML, Recebido da SEFAZ",
         [&](const Venda& row) { history::ExtrairXML(g, row, history::XmlGuardado::Recebido); }},
        {"Extrair XML, Enviado para SEFAZ",
         [&](const Venda& row) { history::ExtrairXML(g, row, history::XmlGuardado::Enviado); }},
        {"E-mail", [&](const Venda& row) { history::EnviarEmailNFCe(g, historico, row); }},
        {"Imprimir NFC-e", [&](const Venda& row) { history::ImprimirNFCe(g, row); }},
        {"Assinar XML", [&](const Venda& row) { history::AssinarXML(g, row); }},
    };
    for (const auto& [writer, run] : writers) {
        SCOPED_TRACE(writer);
        // Signing is for a note that the authority does not hold.
        const bool signs = writer == std::string_view("Assinar XML");
        // This state stays for the rest of the test, so signing has to be the last writer: the
        // others expect a note that is still authorised.
        if (signs)
            change({VEN_NR_PROTOCOLO.to({}), VEN_VENDA_ENCERRADA.to(u"N"_s), VEN_DT_TRANSMISSAO.cleared(),
                    VEN_STATUS_NFCE.to(u"778"_s)});
        // The last two keys fail for different reasons: one has 43 digits, the other 44 characters
        // ending in a letter. A check of the length alone would let the second through.
        for (const QString& key : hostileKeys) {
            SCOPED_TRACE(key.toStdString());
            change({VEN_A05_ID.to(key)});
            // Taken again for each key, so that a file left behind is reported under the key that
            // caused it.
            const auto before = contentsOf(root.path());
            if (signs)
                expectPassword();
            prompts.expectPlainMessage(u"A chave de acesso da NFC-e 000005-001 não é válida: "_s + key +
                                       u". Nenhum arquivo foi gravado."_s);
            EXPECT_THROW(run(row()), Abort);
            prompts.verify();
            EXPECT_EQ(writtenSince(before, root.path()), QString());
            // The snapshot covers the test's own folder alone, and some of the keys point to the
            // root of the file system, so that place is looked at separately.
            EXPECT_FALSE(QFileInfo::exists(u"/outside/D.xml"_s));
        }
    }
}

} // namespace
