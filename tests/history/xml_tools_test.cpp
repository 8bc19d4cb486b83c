#include "authorised_sale.h"
#include "data/sale/document_state.h"
#include "history/xml_tools.h"
#include "nfe/access_key.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "sefaz/component.h"
#include "shop/shop.h"

#include <QDir>
#include <QProcess>

namespace {

using data::Venda;

/// Note 000005, authorised.
class XmlTools : public testing::Test, public shop::Shop {
protected:
    void SetUp() override
    {
        sellAuthorised(*this, 5);
        takePrinted();
    }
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
    EXPECT_EQ(platform::readFile(QDir::cleanPath(file)), row()[VEN_XML_RECEBIDO]);

    history::ImprimirNFCe(g, row());
    EXPECT_THAT(takePrinted(), Has(nfe::FormatarChaveAcesso(row()[VEN_A05_ID])));
}

TEST_F(XmlTools, RepointsOnlyToTheXmlOfAListedNote)
{
    const QString file = root.path() + u"/movida-nfe.xml"_s;
    platform::writeFile(file, row()[VEN_XML_RECEBIDO]);
    const Venda before = row();

    expectPassword();
    prompts.expectFile(u"Selecione o XML da NFC-e Recebido da SEFAZ"_s, file);
    prompts.expectPlainMessage(u"Não existe NFC-e correspondente ao XML selecionado. Chave: "_s + before[VEN_A05_ID]);
    EXPECT_THROW(history::AtualizarCaminhoXML(g, before, {}, history::XmlGuardado::Recebido), Abort);
    expectPassword();
    prompts.expectFile(u"Selecione o XML"_s, std::nullopt);
    prompts.expectPlainMessage(u"Caminho ou Arquivo XML não encontrado"_s);
    EXPECT_THROW(history::AtualizarCaminhoXML(g, before, {before}, history::XmlGuardado::Recebido), Abort);
    EXPECT_EQ(row(), before);

    expectPassword();
    prompts.expectFile(u"Selecione o XML"_s, file);
    prompts.expectPlainMessage(u"Caminho do XML atualizado com sucesso: "_s + file);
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

    change({VEN_NR_PROTOCOLO.to({}), VEN_XML_RECEBIDO.to({}), VEN_VENDA_ENCERRADA.to(u"N"_s),
            VEN_DT_TRANSMISSAO.cleared(), VEN_STATUS_NFCE.to(u"778"_s)});
    expectPassword();
    prompts.expectQuestion(u"A NFc-e: 000005 será Assinada. Confirma ?"_s, station::Answer::Yes);
    prompts.expectPlainMessage(u"Assinatura Realizada com Sucesso."_s);
    history::AssinarXML(g, row());
    const QString signedFile = root.path() + u"/assinado.xml"_s;
    platform::writeFile(signedFile, row()[VEN_XML_RECEBIDO]);
    QProcess xmlsec;
    xmlsec.start(u"xmlsec1"_s, {u"--verify"_s, u"--insecure"_s, u"--id-attr:Id"_s, u"infNFe"_s, signedFile});
    ASSERT_TRUE(xmlsec.waitForFinished());
    EXPECT_EQ(xmlsec.exitCode(), 0) << xmlsec.readAllStandardError().toStdString();
}

TEST_F(XmlTools, GivesAKeylessNoteAKeyWhoseCodeIsItsDate)
{
    expectPassword();
    prompts.expectPlainMessage(u"Já existe Protocolo de Autorização para o Registro selecionado."_s);
    EXPECT_THROW(history::GerarChaveAcesso(g, row()), Abort);

    change({VEN_NR_PROTOCOLO.to({}), VEN_A05_ID.to({}), VEN_NR_MD5_TXT.to({}), VEN_VENDA_ENCERRADA.to(u"N"_s),
            VEN_DT_TRANSMISSAO.cleared(), VEN_STATUS_NFCE.to({})});
    expectPassword();
    prompts.expectQuestion(u"Confirma a Geração da Chave de Acesso para NFC-e número: 000005-001"_s,
                           station::Answer::No);
    EXPECT_THROW(history::GerarChaveAcesso(g, row()), Abort);
    EXPECT_TRUE(row()[VEN_A05_ID].isEmpty());

    expectPassword();
    prompts.expectQuestion(u"Confirma a Geração da Chave de Acesso"_s, station::Answer::Yes);
    history::GerarChaveAcesso(g, row());
    EXPECT_EQ(row()[VEN_NR_MD5_TXT], u"05032027"_s);
    EXPECT_TRUE(nfe::ValidarChave(row()[VEN_A05_ID])) << row()[VEN_A05_ID];
    EXPECT_EQ(row()[VEN_A05_ID].mid(35, 8), u"05032027"_s);
    EXPECT_THAT(logText(), Has(u"Chave de Acesso Gerada Manualmente para essa NFC-e: 000005"_s));
}

} // namespace
