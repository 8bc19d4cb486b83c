#include "issuer.h"
#include "platform/files.h"

#include <future>

namespace sefaz {
namespace {

using authority::Fault;
using authority::Service;
using Authorisation = OnlineIssuer;

TEST_F(Authorisation, LeavesTheAuthorisedDocumentAndTheExchangeOnDisk)
{
    std::vector<TStatusNFe> statuses;
    component.OnStatusChange = [&](TStatusNFe status) { statuses.push_back(status); };
    const NotaFiscal& note = authorise();

    EXPECT_EQ(note.cStat(), 100);
    EXPECT_EQ(services.Enviar.Protocolo, server.documents().at(0).protocol);
    EXPECT_THAT(statuses, testing::ElementsAre(TStatusNFe::Sending, TStatusNFe::Idle));
    const QByteArray envelope = server.requests().at(0).body;
    EXPECT_THAT(envelope, Has("soap-envelope\"><soap12:Body><nfeDadosMsg "));
    // The note's number doubles as the batch number in authorise(), so the default 123 appears as
    // idLote. indSinc is 1 because the batch goes out synchronously.
    EXPECT_THAT(envelope, Has("<idLote>123</idLote><indSinc>1</indSinc><NFe "));

    // The levels come from configure(): the CNPJ, then year and month together, then the literal
    // for the model.
    const QString file = u"RETORNO/11222333000181/202403/NFCe/%1-nfe.xml"_s.arg(note.NumID());
    // The list is sorted and complete, so a stray extra file fails here too.
    EXPECT_EQ(files(), (QStringList{u"ENVIO/123-env-lot.xml"_s, u"ENVIO/123-pro-lot.xml"_s, file}));
    EXPECT_EQ(textOf(file), note.XMLDocumento());
    EXPECT_THAT(textOf(file), Has(services.Enviar.Protocolo + u"</nProt>"_s));
    // The protocol is added around the signed infNFe and must not disturb its signature.
    EXPECT_TRUE(component.SSL.ValidarAssinatura(textOf(file), u"infNFe"_s));
    if (authority::schemasInUse().official) {
        EXPECT_EQ(component.SSL.Validar(textOf(file), settings.Arquivos.PathSchemas() + u"procNFe_v4.00.xsd"_s).error,
                  QString());
    }
}

TEST_F(Authorisation, AnOfflineNoteSentLaterIsTheOneThatWasPrinted)
{
    settings.Geral.FormaEmissao = nfe::teOffLine;
    NotaFiscal& printed = addNote();
    printed.Assinar();
    printed.GravarXML(uR"(C:\PENDENTES\)"_s);

    // This component is not told to issue offline. Equal digest and QR code therefore show that
    // the loaded note was sent as printed, not rebuilt from these settings.
    TPdvNFe later(clock);
    configure(later);
    connect(later, server);
    later.NotasFiscais.LoadFromFile(printed.NomeArq);
    later.Enviar(u"123"_s);

    const NotaFiscal& note = later.NotasFiscais.Items(0);
    EXPECT_EQ(server.liveDocuments().at(0).key, printed.NumID());
    EXPECT_EQ(note.NFe.procNFe.digVal, printed.NFe.Signature.DigestValue);
    EXPECT_EQ(note.NFe.infNFeSupl.qrCode, printed.NFe.infNFeSupl.qrCode);
    EXPECT_THAT(textOf(printed.NomeArq), Has(u"<nfeProc "_s));
}

TEST_F(Authorisation, IsGivenToAZippedBatchWithTheOlderQrCode)
{
    settings.Geral.VersaoQRCode = nfe::veqr100;
    const NotaFiscal& note = addNote();
    // The third argument keeps the batch synchronous and the fourth zips it.
    component.Enviar(u"1"_s, false, true, true);
    EXPECT_EQ(note.cStat(), 100);
    EXPECT_THAT(server.documents().at(0).xml, Has("cHashQRCode="));
}

TEST_F(Authorisation, ARejectionThrowsItsStatusAndLeavesTheDocumentAlone)
{
    authorise();
    component.NotasFiscais.Clear();
    NotaFiscal& twin = addNote();
    // cNF is part of the access key, so the twin repeats number 123 under another key.
    twin.NFe.ide.cNF = 6032024;
    const auto failure = failureOf([&] { component.Enviar(u"123"_s); });

    EXPECT_EQ(failure.kind, Failure::StatusCode);
    EXPECT_EQ(failure.cStat, 539);
    EXPECT_EQ(failure.message(), server.requests().back().xMotivo);
    EXPECT_EQ(services.Enviar.cStat, 539);
    // The first send was accepted and left a protocol here, which the rejected one must erase.
    EXPECT_EQ(services.Enviar.Protocolo, QString());
    EXPECT_EQ(twin.cStat(), 0);
    EXPECT_FALSE(twin.XMLDocumento().contains(u"nfeProc"));
}

// Unlike a rejection, a denial does not throw: the note takes status 302 and is wrapped like an
// authorised one.
TEST_F(Authorisation, ADenialIsAnAnswerWithAProtocol)
{
    server.misbehave(Service::Authorisation, {Fault::Deny});
    const NotaFiscal& note = authorise();
    EXPECT_EQ(note.cStat(), 302);
    EXPECT_THAT(note.XMLDocumento(), Has(u"<nfeProc "_s));
}

TEST_F(Authorisation, AFailedSaveIsTypedAndKeepsTheProtocol)
{
    settings.Arquivos.SalvarApenasNFeProcessadas = true;
    // A plain file in the place of the folder makes the save fail. Status 100 below shows that the
    // failure came after the answer had been taken in.
    platform::writeFile(root.path(u"RETORNO"_s), "a file where the folder should be");
    EXPECT_EQ(failureOf([&] { authorise(); }).kind, Failure::FileWrite);
    EXPECT_EQ(component.NotasFiscais.Items(0).cStat(), 100);
    EXPECT_THAT(component.NotasFiscais.Items(0).XMLDocumento(), Has(services.Enviar.Protocolo));
}

TEST_F(Authorisation, AnAsynchronousBatchIsPolledAndListsItsRejections)
{
    std::vector<long> waits;
    component.OnAguardar = [&](std::chrono::milliseconds span) { waits.push_back(span.count()); };
    settings.WebServices.AguardarConsultaRet = 3000;
    // Two queued answers make three queries: the configured 3000 is waited before the first, then
    // 1000 before each of the two repeats.
    server.misbehave(Service::Receipt, {Fault::Queue}, 2);
    const NotaFiscal& sound = addNote(1);
    // The payment no longer matches the note's total, which earns the 865 below. The reference to
    // the first note must stay valid although a second one is added.
    addNote(2).NFe.pag.front().vPag = 1_brl;

    EXPECT_TRUE(component.Enviar(u"9"_s, false, false));
    EXPECT_THAT(waits, testing::ElementsAre(3000, 1000, 1000));
    EXPECT_THAT(textOf(sound.NomeArq), Has(services.Retorno.Protocolo));
    EXPECT_TRUE(services.Retorno.Msg.startsWith(u"Nota(s) não confirmadas:\r\n2->865-")) << services.Retorno.Msg;
    EXPECT_THAT(files(), Has(u"ENVIO/%1-pro-rec.xml"_s.arg(services.Enviar.Recibo)));

    services.Recibo.Recibo = services.Enviar.Recibo;
    EXPECT_TRUE(services.Recibo.Executar());
    EXPECT_EQ(services.Recibo.RespostaRecibo.ProtDFe.size(), 2u);
}

TEST_F(Authorisation, AQueuedBatchThrowsAtOnceWhenSynchronousAndAfterSixQueriesWhenNot)
{
    component.OnAguardar = [](auto) {};
    // Set without a service or a count, the fault holds for both sends. The synchronous one gives
    // up on 103 without a receipt query; the asynchronous one asks six times and ends with 105.
    server.misbehave({Fault::Queue});
    EXPECT_EQ(failureOf([&] { authorise(); }).cStat, 103);
    EXPECT_EQ(server.requests(Service::Receipt).size(), 0u);
    EXPECT_EQ(failureOf([&] { component.Enviar(u"1"_s, false, false); }).cStat, 105);
    EXPECT_EQ(server.requests(Service::Receipt).size(), 6u);
    EXPECT_EQ(component.Status(), TStatusNFe::Idle);
}

TEST_F(Authorisation, NothingIsSentForAnEmptyOversizedOrForeignBatch)
{
    const auto refusal = [&] { return failureOf([&] { component.Enviar(u"1"_s); }).message(); };
    EXPECT_EQ(refusal(), u"ERRO: Nenhuma NF-e adicionada ao Lote"_s);
    addNote().NFe.ide.tpAmb = nfe::taProducao;
    EXPECT_THAT(refusal(), Has(u"Ambiente do XML (tpAmb) é diferente"_s));
    // The foreign note is still in the batch, yet the size is what gets reported, so the count is
    // checked before the environment.
    while (component.NotasFiscais.Count() < 51)
        addNote();
    EXPECT_THAT(refusal(), Has(u"excedido. Quantidade atual: 51"_s));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Authorisation, TwoThreadsIssueAtOnceWithAComponentEach)
{
    const auto issue = [&](int first) {
        TPdvNFe own(clock);
        configure(own);
        connect(own, server);
        for (int number = first; number < first + 4; ++number) {
            own.NotasFiscais.Clear();
            sample_note::fill(own.NotasFiscais.Add().NFe, number);
            own.Enviar(QString::number(number));
        }
    };
    // The threads share the clock and the server but no component. Numbers 100 to 103 and 200 to
    // 203 do not overlap, so eight documents must result.
    auto other = std::async(std::launch::async, issue, 100);
    issue(200);
    // Waits for the other thread and rethrows here what it threw.
    other.get();
    EXPECT_EQ(server.liveDocuments().size(), 8u);
}

} // namespace
} // namespace sefaz
