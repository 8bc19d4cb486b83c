#include "issuer.h"
#include "platform/files.h"

namespace sefaz {
namespace {

using Batch = Issuer;

// Keeps the pointers it is asked to print, where null stands for the whole batch, and hands back a
// preset path as its PDF.
struct RecordingPrintout : Printout {
    nfe::TTipoImpressao printKind() const override { return nfe::tiMsgEletronica; }
    void ImprimirDANFE(const nfe::TNFe* document) override { printed.push_back(document); }
    QString ImprimirDANFEPDF(const nfe::TNFe*) override { return pdf; }

    std::vector<const nfe::TNFe*> printed;
    QString pdf;
};

TEST_F(Batch, LoadsEveryDocumentOfAFileWrappedOrNot)
{
    const QString bare = addNote(1).GerarXML();
    // A protocol in procNFe is what makes GerarXML wrap the note.
    addNote(2).NFe.procNFe = {.nProt = u"135240000000001"_s, .cStat = 100};
    const QString wrapped = component.NotasFiscais.Items(1).GerarXML();
    // The wrapped note is there twice: a repeated document is loaded as a note of its own.
    platform::writeFile(root.path(u"notas.xml"_s), (bare + u'\n' + wrapped + u'\n' + wrapped).toUtf8());

    TNotasFiscais& batch = component.NotasFiscais;
    batch.Clear();
    EXPECT_FALSE(batch.LoadFromString(u"<html/>"_s));
    // Text without a note returns false, but a note without content throws.
    EXPECT_EQ(failureOf([&] { batch.LoadFromString(u"<NFe></NFe>"_s); }).kind, Failure::InvalidDocument);
    ASSERT_TRUE(batch.LoadFromFile(uR"(C:\notas.xml)"_s));
    ASSERT_EQ(batch.Count(), 3);
    EXPECT_EQ(batch.Items(0).XMLDocumento(), bare);
    EXPECT_FALSE(batch.Items(0).Confirmada());
    EXPECT_EQ(batch.Items(2).XMLDocumento(), wrapped);
    EXPECT_TRUE(batch.Items(2).Confirmada());
    EXPECT_EQ(batch.Items(2).NomeArq, root.path(u"notas.xml"_s));
    EXPECT_EQ(batch.Items(2).NFe.det[1].prod.xProd, u"PAO D'AGUA & CIA <500 G>"_s);
    EXPECT_THROW(batch.Items(3), EPdvNFeException);
}

TEST_F(Batch, AFileFollowsItsDocumentsKey)
{
    NotaFiscal& note = addNote();
    // The first path already names a folder, so nothing goes to the second. Signing under the new
    // number saves again in A, named by the new key, and leaves the old file there.
    note.GravarXML(uR"(C:\A\nota.xml)"_s, uR"(C:\B)"_s);
    note.NFe.ide.nNF = 124;
    note.Assinar();
    EXPECT_EQ(files(), (QStringList{u"A/%1-nfe.xml"_s.arg(note.NumID()), u"A/nota.xml"_s}));
}

TEST_F(Batch, IsPrintedAndMailedThroughWhatIsLinked)
{
    std::vector<platform::MailMessage> mailed;
    component.MAIL = [&](platform::MailMessage message) { mailed.push_back(std::move(message)); };
    {
        RecordingPrintout printout;
        printout.pdf = root.path(u"nota.pdf"_s);
        platform::writeFile(printout.pdf, "%PDF");
        component.setDANFE(&printout);
        // A new note takes its print type from the linked printout, so the linking has to come
        // first.
        EXPECT_EQ(component.NotasFiscais.Add().NFe.ide.tpImp, nfe::tiMsgEletronica);

        NotaFiscal& note = addNote();
        note.Imprimir();
        component.NotasFiscais.Imprimir();
        EXPECT_THAT(printout.printed, testing::ElementsAre(&note.NFe, nullptr));

        // The last argument adds the PDF to the XML. The mail's plain text is the message with its
        // tags removed.
        note.EnviarEmail({.recipient = u"a@b.example"_s, .message = {u"<b>Obrigado</b>"_s}}, true);
        ASSERT_EQ(mailed.size(), 1u);
        EXPECT_EQ(mailed[0].text, u"Obrigado"_s);
        ASSERT_EQ(mailed[0].attachments.size(), 2u);
        EXPECT_EQ(mailed[0].attachments[0].name, note.NumID() + u"-nfe.xml"_s);
        EXPECT_EQ(mailed[0].attachments[1].content, "%PDF"_ba);
    }
    // The component does not own the printout. Its destruction at the brace above must have
    // unlinked it, or this call would follow a dangling pointer.
    EXPECT_EQ(failureOf([&] { component.NotasFiscais.Imprimir(); }).message(), u"Componente DANFE não associado."_s);
}

} // namespace
} // namespace sefaz
