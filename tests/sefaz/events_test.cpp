#include "issuer.h"
#include "nfe/xml/xml_text.h"

namespace sefaz {
namespace {

using authority::Service;

// The markup characters check that the text is escaped when written and restored when read.
const QString reason = u"Cliente desistiu <troco> & saiu"_s;

class Events : public OnlineIssuer {
protected:
    // Leaves key, CNPJ, protocol and sequence unset. EnviarEvento takes what it needs from the
    // loaded note, so a test without one must fill them in itself.
    TInfEvento& addEvent(nfe::TTpEvento type)
    {
        TInfEvento& event = component.EventoNFe.Evento.New().InfEvento;
        event.tpEvento = type;
        event.dhEvento = clock.now();
        event.detEvento.xJust = reason;
        return event;
    }

    // Throws when there is no answer, since at() checks the index.
    const TRetInfEvento& answer() const { return services.EnvEvento.EventoRetorno.retEvento.at(0); }
    QStringList eventFiles() const { return files().filter(u"-procEventoNFe.xml"_s); }

    TNFeConsulta& query = services.Consulta;
};

TEST_F(Events, ACancellationIsKeptOnceAndLaterQueriesReportIt)
{
    const QString key = authorise().NumID();
    const TInfEvento& event = addEvent(nfe::teCancelamento);
    ASSERT_TRUE(component.EnviarEvento(7));
    ASSERT_EQ(answer().cStat, 135) << answer().xMotivo;
    // The ID is the type 110111, the key and the sequence in two digits, here 01 by default.
    EXPECT_EQ(event.ID, u"ID110111"_s + key + u"01"_s);
    EXPECT_THAT(server.requests().back().body, Has("versao=\"1.00\"><idLote>7</idLote>"));

    // The file name is the ID without its two leading letters.
    const QString file =
        u"RETORNO/11222333000181/202403/Evento/Cancelamento/"_s + event.ID.mid(2) + u"-procEventoNFe.xml"_s;
    ASSERT_EQ(eventFiles(), QStringList{file});
    EXPECT_EQ(textOf(file), answer().XML);
    EXPECT_TRUE(component.SSL.ValidarAssinatura(textOf(file), u"infEvento"_s));
    TRetEventoNFe stored;
    ASSERT_TRUE(stored.LerXml(textOf(file)));
    EXPECT_EQ(stored.InfEvento.detEvento.xJust, reason);
    const QString protocol = server.documents().at(0).cancellationProtocol;
    EXPECT_EQ(stored.retEvento.at(0).nProt, protocol);

    // With the first file gone, the empty list below proves that the repetition saved nothing.
    QFile::remove(root.path(file));
    // The event is still in the batch and goes out again. The call succeeds although the event
    // itself is refused as a duplicate with 573.
    EXPECT_TRUE(component.EnviarEvento(8));
    EXPECT_EQ(component.EventoNFe.Evento[0].RetInfEvento.cStat, 573);
    EXPECT_EQ(answer().XML, QString());
    EXPECT_EQ(eventFiles(), QStringList());

    // The query brings the cancellation back, and with the second argument set it also writes the
    // deleted event file again.
    component.Consultar(key, true);
    EXPECT_EQ(query.cStat, 101);
    EXPECT_EQ(query.Protocolo, protocol);
    EXPECT_EQ(query.RetCancNFe.nProt, protocol);
    EXPECT_EQ(query.RetCancNFe.cStat, 135);
    // Protocolo has become the cancellation's, while protNFe still carries the authorisation's.
    EXPECT_EQ(query.protNFe.nProt, server.documents().at(0).protocol);
    EXPECT_TRUE(component.SSL.ValidarAssinatura(textOf(file), u"infEvento"_s));
}

TEST_F(Events, ALostAnswerIsRecoveredByQueryAndTheNoteCancelledBySubstitution)
{
    // The server registers the note but its answer is lost, so the component sees a transport
    // failure and cannot know the outcome.
    server.misbehave(Service::Authorisation, {authority::Fault::DropAnswer});
    EXPECT_EQ(failureOf([&] { authorise(123); }).kind, Failure::Transport);
    // Without a key, the notes in the batch are queried. The failed send left the note there.
    component.Consultar();
    // A copy, because authorise() below clears the batch.
    const NotaFiscal lost = component.NotasFiscais.Items(0);
    EXPECT_EQ(lost.cStat(), 100);
    EXPECT_THAT(textOf(lost.NomeArq), Has(query.Protocolo + u"</nProt>"_s));

    settings.Geral.FormaEmissao = nfe::teOffLine;
    const QString substitute = authorise(124).NumID();
    // With no note loaded, nothing can be filled in for the event: key and protocol have to be
    // given.
    component.NotasFiscais.Clear();
    TInfEvento& event = addEvent(nfe::teCancelamentoPorSubstituicao);
    event.chNFe = lost.NumID();
    // Replaces the whole detail, including the justification that addEvent() set, so that is
    // repeated here.
    event.detEvento = {.nProt = lost.NFe.procNFe.nProt,
                       .xJust = reason,
                       .cOrgaoAutor = 35,
                       .tpAutor = nfe::tauFisco,
                       .verAplic = u"ZOZ"_s,
                       .chNFeRef = substitute};
    component.EnviarEvento(1);
    ASSERT_EQ(answer().cStat, 135) << answer().xMotivo;
    EXPECT_EQ(server.documents().at(0).substituteKey, substitute);
    component.Consultar(lost.NumID());
    EXPECT_EQ(query.RetCancNFe.nProt, answer().nProt);
}

TEST_F(Events, ACancelledNoteKeepsItsAuthorisationUnlessAskedOtherwise)
{
    NotaFiscal& note = authorise();
    // Without a protocol in the note, EnviarEvento must ask for it first, which shows as one query
    // on the server.
    note.NFe.procNFe.nProt.clear();
    addEvent(nfe::teCancelamento);
    component.EnviarEvento(1);
    EXPECT_EQ(server.requests(Service::Query).size(), 1u);

    const authority::Document held = server.documents().at(0);
    component.Consultar();
    EXPECT_THAT(textOf(note.NomeArq), Has(u"<nProt>"_s + held.protocol));
    EXPECT_EQ(textOf(files().filter(u"-NFeDFe.xml"_s).value(0)).count(u"<procEventoNFe "), 2);

    // By default the query above left the authorisation's protocol in the file. With this setting
    // the cancellation's takes its place; the signature holds because the protocol lies outside
    // infNFe.
    settings.Geral.AtualizarXMLCancelado = true;
    component.Consultar();
    EXPECT_EQ(note.cStat(), 101);
    EXPECT_THAT(textOf(note.NomeArq), Has(u"<nProt>"_s + held.cancellationProtocol));
    EXPECT_TRUE(component.SSL.ValidarAssinatura(textOf(note.NomeArq), u"infNFe"_s));
}

TEST_F(Events, EachEventGetsTheAnswerOfItsOwnSequence)
{
    const QString key = authorise().NumID();
    // The higher sequence comes first and is refused, so an answer assigned to the wrong event
    // would swap 594 and 135.
    addEvent(nfe::teCancelamento).nSeqEvento = 2;
    addEvent(nfe::teCancelamento).nSeqEvento = 1;
    component.EnviarEvento(1);
    EXPECT_EQ(component.EventoNFe.Evento[0].RetInfEvento.cStat, 594);
    EXPECT_EQ(component.EventoNFe.Evento[1].RetInfEvento.cStat, 135);
    ASSERT_EQ(eventFiles().size(), 1);
    // The ID in the saved file ends in 01, so it belongs to the accepted event.
    EXPECT_THAT(textOf(eventFiles()[0]), Has(key + u"01\""_s));
}

TEST_F(Events, ARefusalBeforeSendingLeavesNoFormerAnswer)
{
    const QString key = authorise().NumID();
    TInfEvento& event = addEvent(nfe::teCancelamento);
    component.EnviarEvento(1);
    // Leaves a successful event answer and query result behind for the refusals to clear.
    component.Consultar();

    event.detEvento.xJust = u"curta"_s;
    const auto failure = failureOf([&] { component.EnviarEvento(2); });
    EXPECT_EQ(failure.kind, Failure::InvalidDocument);
    EXPECT_THAT(failure.message(), Has(u"Falha na validação dos dados do Evento: "_s));
    event.chNFe = u"123"_s;
    EXPECT_EQ(failureOf([&] { component.EnviarEvento(3); }).message(), u"Não existe NFe com a chave [123] carregada"_s);
    EXPECT_TRUE(services.EnvEvento.EventoRetorno.retEvento.empty());
    // Still the one request from the start: both refusals happened before sending.
    EXPECT_EQ(server.requests(Service::Event).size(), 1u);

    EXPECT_EQ(failureOf([&] { query.setNFeChave(u"1.2"_s); }).message(), uR"(Chave "1.2" inválida.)"_s);
    EXPECT_EQ(query.Protocolo, QString());
    EXPECT_EQ(query.RetCancNFe.cStat, 0);
}

using Query = Events;

TEST_F(Query, AdoptsNoProtocolForAnUnknownKeyOrOtherContent)
{
    authorise(123);
    component.NotasFiscais.Clear();
    NotaFiscal& note = addNote(124);
    note.Assinar();
    // An unknown key is an answer, not a failure: the call returns true and the status tells.
    EXPECT_TRUE(component.Consultar());
    EXPECT_EQ(query.cStat, 217);

    // The number gives the note the key of the registered one, while natOp, which is not part of
    // the key, changes the signed content. Signing again renews key and digest, so the server
    // finds the key but the digests differ.
    note.NFe.ide.nNF = 123;
    note.NFe.ide.natOp = u"OUTRA VENDA"_s;
    note.Assinar();
    const auto failure = failureOf([&] { component.Consultar(); });
    EXPECT_EQ(failure.kind, Failure::DigestMismatch);
    EXPECT_THAT(failure.message(), Has(u"DigestValue do documento %1 não confere."_s.arg(note.NumID())));
    EXPECT_EQ(note.cStat(), 0);
}

class Voiding : public OnlineIssuer {
protected:
    // Voids a range of one: the number is both its start and its end.
    void voidNumber(int number, const QString& why = reason)
    {
        services.Inutiliza(u"11.222.333/0001-81"_s, why, 2024, 65, 1, number, number);
    }

    TNFeInutilizacao& voiding = services.Inutilizacao;
};

TEST_F(Voiding, IsKeptWithItsRequestAndARepetitionFailsWithTheSameProtocol)
{
    voidNumber(7);
    EXPECT_EQ(server.stateOf(1, 7), authority::NumberState::Voided);
    // After ID come state 35, year 24, the CNPJ, model 65, series 001 and the first and last
    // number in nine digits each.
    EXPECT_EQ(voiding.ID, u"ID35241122233300018165001000000007000000007"_s);
    const QString file = u"RETORNO/11222333000181/202403/Inu/"_s + voiding.ID.mid(2) + u"-procInutNFe.xml"_s;
    EXPECT_TRUE(textOf(file).startsWith(nfe::xmlDeclaration.toString() + u"<ProcInutNFe versao=\"4.00\""_s));
    EXPECT_TRUE(component.SSL.ValidarAssinatura(textOf(file), u"infInut"_s));
    TRetInutNFe stored;
    ASSERT_TRUE(stored.LerXml(textOf(file)));
    EXPECT_EQ(stored.xJust, reason);
    EXPECT_EQ(stored.ano, 24);
    EXPECT_EQ(stored.nProt, voiding.Protocolo);

    QFile::remove(root.path(file));
    // A repeated voiding throws 563, but unlike a repeated event it still delivers the protocol
    // and writes the file again.
    EXPECT_EQ(failureOf([&] { voidNumber(7); }).cStat, 563);
    EXPECT_EQ(voiding.Protocolo, stored.nProt);
    EXPECT_THAT(files(), Has(file));
}

TEST_F(Events, APastedJustificationIsMadeToFitTheSchema)
{
    // Tab, line break, typographic quotes, long dash and emoji need replacing or removing, and 300
    // more letters exceed the permitted length. The start must come out with plain quotes, a
    // hyphen and single spaces.
    const QString pasted = u"\tCliente “desistiu” –\r\nsaiu 🙁 "_s + QString(300, u'x');
    authorise(50);
    addEvent(nfe::teCancelamento).detEvento.xJust = pasted;
    component.EnviarEvento(1);
    // No live document is left, so the cancellation was accepted.
    EXPECT_TRUE(server.liveDocuments().empty());

    services.Inutiliza(sample_note::issuer, pasted, 2024, 65, 1, 7, 7);
    EXPECT_EQ(server.stateOf(1, 7), authority::NumberState::Voided);
    EXPECT_THAT(services.Inutilizacao.Justificativa(), Has(uR"(Cliente "desistiu" - saiu xxx)"_s));
}

TEST_F(Voiding, ARefusalLeavesNoProtocolOfAnEarlierOne)
{
    authorise(50);
    // The first text has 16 characters with its outer spaces but 14 without, so it is trimmed
    // before counting. Number 50 is already issued and is refused by the server; the other cases
    // fail on their own arguments.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[&] { voidNumber(40, u" 14 caracteres. "_s); }, u"deve ter no minimo 15 caracteres"_s},
        {[&] { services.Inutiliza(u"123"_s, reason, 2024, 65, 1, 40, 40); }, u"CNPJ: 123, inválido."_s},
        {[&] { services.Inutiliza(sample_note::issuer, reason, 2024, 59, 1, 40, 40); }, u"Modelo Inválido: 59"_s},
        {[&] { voidNumber(50); }, u"Rejei"_s},
    };
    int number = 0;
    for (const auto& [request, text] : cases) {
        // A fresh number is voided before each refusal, so there is a protocol to erase. It must
        // be a new one because a repetition would throw.
        voidNumber(++number);
        EXPECT_THAT(failureOf(request).message(), Has(text));
        EXPECT_EQ(voiding.Protocolo, QString());
        EXPECT_NE(voiding.cStat, 102);
    }
}

TEST(EventWriter, WritesTheAuthorAndTheDetailsOfEachKind)
{
    const QString company = u"35240311222333000181650010000001231050320240"_s;
    // The fourteen digits for the issuer hold a CPF padded with three zeros, 00052998224725, and
    // the model is 55 instead of 65.
    const QString person = u"35240300052998224725559200000001231050320240"_s;
    // A padded CPF is written as CPF with its zeros removed, and an author given explicitly wins
    // over the issuer in the key. The two EPEC cases expect different layouts: one ends after
    // vICMS, the other has the amounts inside dest and goes on with vST.
    const struct {
        TInfEvento event;
        QString part;
    } cases[] = {
        {{.chNFe = company, .tpEvento = nfe::teCCe}, u"<xCondUso>A Carta de Correcao e disciplinada"_s},
        {{.chNFe = company, .tpEvento = nfe::teEPECNFe, .detEvento = {.IE = u"12"_s, .vNF = 5_brl}},
         u"<IE>12</IE><vNF>5.00</vNF><vICMS>0.00</vICMS></detEvento>"_s},
        {{.chNFe = person, .tpEvento = nfe::teEPECNFe, .detEvento = {.dest = {u"EX"_s, {}, u"AB123"_s}}},
         u"<dest><UF>EX</UF><idEstrangeiro>AB123</idEstrangeiro><vNF>0.00</vNF><vICMS>0.00</vICMS><vST>"_s},
        {{.CNPJ = u"00052998224725"_s, .chNFe = person, .tpEvento = nfe::teCancelamento},
         u"<cOrgao>35</cOrgao><tpAmb>1</tpAmb><CPF>52998224725</CPF>"_s},
        {{.CNPJ = sample_note::issuer, .chNFe = person, .tpEvento = nfe::teManifDestCiencia},
         u"<CNPJ>11222333000181</CNPJ>"_s},
        {{.chNFe = company,
          .tpEvento = nfe::teAtorInteressadoNFe,
          .detEvento = {.autXML = {u"52998224725"_s}, .tpAutorizacao = nfe::auPermite}},
         u"<autXML><CPF>52998224725</CPF></autXML><tpAutorizacao>1</tpAutorizacao><xCondUso>O emitente"_s},
    };
    for (const auto& c : cases) {
        TEventoNFe batch{.Versao = u"1.00"_s};
        batch.Evento.New().InfEvento = c.event;
        batch.GerarXML();
        EXPECT_THAT(batch.Gerador.ArquivoFormatoXML, Has(c.part));
    }
}

} // namespace
} // namespace sefaz
