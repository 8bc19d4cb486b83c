/*
 * Checks how the web service classes build their requests and read the authorities' answers. A
 * test prepares notes and settings, gives the answer with answerWith, runs a service and then
 * looks at its fields, at sent, at files() or at the failure that failureOf returns; an answer
 * stays in place for repeated requests until the next answerWith. The aliases of Issuer only give
 * one fixture several suite names. A rule that recurs is that an answer about another document,
 * environment or range is a Transport failure that leaves cStat at 0 and is described in
 * foreignAnswer.
 */
#include "issuer.h"
#include "platform/encoding.h"
#include "support/locations.h"

#include <QRegularExpression>

namespace sefaz {
namespace {

using Answers = Issuer;

/// The answer, with its protocol's key and digest those of `note`.
QString ownProtocol(QString answer, const NotaFiscal& note)
{
    // The patterns match whatever the elements hold and replace every occurrence, but an element
    // that the answer lacks is not added. The note must already be signed, since its digest is
    // read from the signature.
    static const QRegularExpression key(u"<chNFe>[^<]*</chNFe>"_s), digest(u"<digVal>[^<]*</digVal>"_s);
    return answer.replace(key, u"<chNFe>%1</chNFe>"_s.arg(note.NumID()))
        .replace(digest, u"<digVal>%1</digVal>"_s.arg(note.NFe.Signature.DigestValue));
}

QString statusAnswer(const QString& fields)
{
    // The fields follow cStat. The answer states environment 2, homologation, so it suits only
    // requests made for that environment.
    return u"<retConsStatServ versao=\"4.00\"><tpAmb>2</tpAmb><cStat>107</cStat>%1</retConsStatServ>"_s.arg(fields);
}

TEST_F(Answers, OfRealServersAreRead)
{
    SKIP_WITHOUT_FISCAL_DATA();
    // The samples come from homologation.
    settings.WebServices.Ambiente = nfe::taHomologacao;
    NotaFiscal& note = addNote();
    note.NFe.ide.tpAmb = nfe::taHomologacao;
    // Signed after tpAmb is set, because the signature must cover the final content; its digest
    // then goes into the protocols of the samples.
    note.Assinar();
    services.Enviar.Sincrono = true;
    services.Consulta.setNFeChave(u"26200124494200000106550010000010111352744151"_s);
    services.Inutilizacao.Modelo = 55;
    services.Inutilizacao.CNPJ = u"00000000000000"_s;
    component.EventoNFe.Evento.New().InfEvento = {
        .tpAmb = nfe::taHomologacao,
        .chNFe = component.NotasFiscais.Items(0).NumID(),
        .dhEvento = clock.now(),
        .tpEvento = nfe::teCancelamento,
        .nSeqEvento = 1,
        .detEvento = {.nProt = u"135240000000001"_s, .xJust = u"Cliente desistiu da compra"_s}};
    // Year, series and number have to be those that the voiding sample answers for, as an answer
    // for another range is refused.
    services.Inutilizacao.Ano = 2025;
    services.Inutilizacao.Serie = 3;
    services.Inutilizacao.NumeroInicial = services.Inutilizacao.NumeroFinal = 53;
    const struct {
        QString file;
        // A reference to the base class lets one loop run every kind of service and still read the
        // results from the real objects afterwards.
        TDFeWebService& service;
        int cStat;
        bool succeeds;
        QString key = {};
    } cases[] = {
        {u"retConsStatServ-em_operacao"_s, services.StatusServico, 107, true},
        {u"retEnviNFe-rejeitada"_s, services.Enviar, 225, false},
        {u"retEnviNFe-denegada"_s, services.Enviar, 302, true},
        {u"retEnviNFe-soap"_s, services.Enviar, 100, true},
        {u"retConsSitNFe-nao_consta_na_base"_s, services.Consulta, 217, false,
         u"42230675277525000259550010000364481754015406"_s},
        {u"retEnvEvento-nfce_cancelamento"_s, services.EnvEvento, 128, true},
        {u"retInutNFe-soap"_s, services.Inutilizacao, 102, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // An empty key keeps the one set earlier; only the query case needs its own, since the
        // answer must name the key asked for.
        if (!c.key.isEmpty())
            services.Consulta.setNFeChave(c.key);
        QString answer = textOf(support::fiscalDataPath(u"samples/answers/%1.xml"_s.arg(c.file)));
        // Those protocols are for other documents: given as this one's, they must bring it its protocol.
        if (&c.service == &services.Enviar)
            answer = ownProtocol(answer, note);
        answerWith(answer);
        EXPECT_EQ(c.service.Executar(), c.succeeds);
        EXPECT_EQ(c.service.cStat, c.cStat);
    }
    // The last answer to Enviar in the table is the authorisation, so its protocol is the one that
    // the service and the note are left with.
    EXPECT_EQ(services.Enviar.Protocolo, u"143210000624926"_s);
    EXPECT_EQ(note.NFe.procNFe.nProt, u"143210000624926"_s);
    // The batch and its event have separate statuses: 128 is that of the batch, checked in the
    // loop, and 135 that of the event inside it.
    EXPECT_EQ(services.EnvEvento.EventoRetorno.retEvento.at(0).cStat, 135);

    // This one cancels another key than the one that it answers for.
    services.Consulta.setNFeChave(u"26200124494200000106550010000010111352744151"_s);
    answerWith(textOf(support::fiscalDataPath(u"samples/answers/retConsSitNFe-cancelado.xml"_s)));
    EXPECT_EQ(failureOf([&] { services.Consulta.Executar(); }).kind, Failure::Transport);
    ASSERT_TRUE(services.Consulta.foreignAnswer);
    EXPECT_EQ(services.Consulta.foreignAnswer->named, u"43060992665611012850550070000081711388781007"_s);
    // The cancellation in the refused answer must not be kept either, or a caller could take this
    // key for a cancelled one.
    EXPECT_EQ(services.Consulta.RetCancNFe.nProt, QString());

    // An authorisation as it came, for another key than this document's, says nothing of it.
    answerWith(textOf(support::fiscalDataPath(u"samples/answers/retEnviNFe-soap.xml"_s)));
    // The same sample succeeded in the table only because ownProtocol had given it this note's key
    // and digest.
    EXPECT_EQ(failureOf([&] { services.Enviar.Executar(); }).kind, Failure::Transport);
    ASSERT_TRUE(services.Enviar.foreignAnswer);
    EXPECT_EQ(services.Enviar.foreignAnswer->named, u"43211105730928000145650010000002401717268120"_s);
    EXPECT_EQ(services.Enviar.cStat, 0);
}

TEST_F(Answers, AreDecodedOnceWhetherTheyComeAsXmlOrAsText)
{
    // Decoded once, the reason reads <cUF>99</cUF> &lt; as plain text. Decoding it twice would
    // turn the last part into a bare < and could let the 99 pass for the real cUF, 35.
    const QString answer = statusAnswer(u"<xMotivo>&lt;cUF&gt;99&lt;/cUF&gt; &amp;lt;</xMotivo><cUF>35</cUF>"_s);
    // The second form has the whole answer escaped, as when a server returns it as text, so it
    // carries one more layer that must be removed before the XML is read.
    for (const QString& result : {answer, answer.toHtmlEscaped()}) {
        answerWith(result);
        EXPECT_TRUE(services.StatusServico.Executar());
        EXPECT_EQ(services.StatusServico.xMotivo, u"<cUF>99</cUF> &lt;"_s);
        EXPECT_EQ(services.StatusServico.cUF, 35);
    }
}

TEST_F(Answers, OfTheSharedAuthorityLoseAnHourWhenFarFromTheClock)
{
    // The first two rows differ only in the time and the first and third only in the state, so the
    // hour is taken off only when both conditions hold. The offset -02:00 itself does not shift
    // any result.
    const struct {
        QString state, time;
        DateTime expected;
    } cases[] = {
        {u"AC"_s, u"11:30:30"_s, {2024, 3, 5, 10, 30, 30}},
        {u"AC"_s, u"11:11:29"_s, {2024, 3, 5, 11, 11, 29}},
        {u"SP"_s, u"11:30:30"_s, {2024, 3, 5, 11, 30, 30}},
    };
    settings.WebServices.AjustaAguardaConsultaRet = true;
    for (const auto& c : cases) {
        // The state of the settings decides, not that of the answer, which names cUF 12 in all
        // three cases.
        settings.WebServices.setUF(c.state);
        answerWith(statusAnswer(u"<cUF>12</cUF><dhRecbto>2024-03-05T%1-02:00</dhRecbto><tMed>3</tMed>"_s.arg(c.time)));
        services.StatusServico.Executar();
        EXPECT_EQ(services.StatusServico.dhRecbto, c.expected);
    }
    // The tMed of 3 seconds becomes a wait of 3000 milliseconds, taken over because
    // AjustaAguardaConsultaRet is on.
    EXPECT_EQ(settings.WebServices.AguardarConsultaRet, 3000);
}

TEST_F(Answers, AreLoggedAndAHandledErrorIsNotThrown)
{
    QStringList log;
    // The comma operator appends the text and then returns true, which tells the component that
    // the message was handled.
    component.OnGerarLog = [&](const QString& text) { return log << text, true; };
    answerWith(statusAnswer(u"<cUF>35</cUF>"_s));
    services.StatusServico.Executar();
    EXPECT_EQ(log.value(0), u"Inicio TNFeStatusServico"_s);
    EXPECT_TRUE(log.value(1).startsWith(
        u"Versão Layout: 4.00 \r\nAmbiente: 2\r\nVersão Aplicativo:  \r\nStatus Código: 107\r\n"));

    // An empty answer is an error. As the handler returns true, Executar reports it by returning
    // false and by the logged text instead of throwing.
    answerWith({});
    EXPECT_FALSE(services.StatusServico.Executar());
    EXPECT_TRUE(log.last().startsWith(u"ERRO: WebService Consulta Status serviço:"));
}

TEST_F(Answers, ADamagedProtocolIsNoRejectionAndAReceiptNamesNoFolder)
{
    addNote();
    // The batch was processed, 104, but its protocol has an unreadable date, has no status or is
    // absent. None of these says that the note was refused, so the failure is Transport and not a
    // rejection.
    for (const QString& protocol :
         {u"<protNFe><infProt><dhRecbto>ontem</dhRecbto><cStat>100</cStat></infProt></protNFe>"_s,
          u"<protNFe><infProt><nProt>1</nProt></infProt></protNFe>"_s, QString()}) {
        answerWith(u"<retEnviNFe><cStat>104</cStat>%1</retEnviNFe>"_s.arg(protocol));
        EXPECT_EQ(failureOf([&] { component.Enviar(u"1"_s); }).kind, Failure::Transport) << protocol;
    }

    // The receipt number becomes part of a file name. Only its digits are used, so ../../42 gives
    // 42-pro-rec.xml inside ENVIO and leads to no other folder.
    answerWith(u"<retEnviNFe><cStat>103</cStat><nRec>../../42</nRec></retEnviNFe>"_s);
    EXPECT_EQ(failureOf([&] { component.Enviar(u"1"_s); }).cStat, 103);
    EXPECT_THAT(files(), Has(u"ENVIO/42-pro-rec.xml"_s));
}

using Requests = Issuer;

TEST_F(Requests, FollowTheLayoutAndTheContingencyAuthority)
{
    // Bahia has an address for 3.10 only and the contingency authority one without a version. The
    // cases below show that 4.00 falls back to the former and that 3.10 accepts the latter.
    settings.WebServices.Params =
        u"[NFe_BA_H]\nNfeStatusServico_3.10=https://bahia\n[NFe_SVC-AN_H]\nNfeStatusServico=https://svc\n"_s;
    settings.WebServices.setUF(u"BA"_s);
    settings.Geral.ModeloDF = nfe::moNFe;
    // Contingency SVCAN changes both the address and the action, while offline emission stays with
    // the state's own authority. In 3.10 the action also depends on the authority: Bahia's differs
    // from that of SVC-AN.
    const struct {
        nfe::TVersaoDF version;
        nfe::TTipoEmissao emission;
        QString url, action;
    } cases[] = {
        {nfe::ve310, nfe::teNormal, u"https://bahia"_s, u"NfeStatusServico/NfeStatusServicoNF"_s},
        {nfe::ve310, nfe::teSVCAN, u"https://svc"_s, u"NfeStatusServico2"_s},
        {nfe::ve400, nfe::teOffLine, u"https://bahia"_s, u"NFeStatusServico4/nfeStatusServicoNF"_s},
    };
    answerWith(statusAnswer({}));
    for (const auto& c : cases) {
        settings.Geral.VersaoDF = c.version;
        settings.Geral.FormaEmissao = c.emission;
        services.StatusServico.Executar();
        EXPECT_EQ(sent.back().url, c.url);
        EXPECT_EQ(sent.back().soapAction, u"http://www.portalfiscal.inf.br/nfe/wsdl/"_s + c.action);
        // Compares two truths: the header with state 29 and the version must be there for 3.10 and
        // must be absent for 4.00.
        EXPECT_EQ(sent.back().body.contains("<cUF>29</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg>"),
                  c.version == nfe::ve310);
    }
}

TEST_F(Requests, AZippedBatchIsTheSameBatchCompressed)
{
    const NotaFiscal& note = addNote();
    answerWith(u"<retEnviNFe><cStat>225</cStat></retEnviNFe>"_s);
    // The answer is a rejection because only the request matters here; it reaches the caller as a
    // failure with cStat 225.
    EXPECT_EQ(failureOf([&] { component.Enviar(u"1"_s, false, true, true); }).cStat, 225);
    EXPECT_TRUE(sent.at(0).soapAction.endsWith(u"/nfeAutorizacaoLoteZIP"));
    EXPECT_THAT(sent.at(0).body, Has("<nfeDadosMsgZip "));
    // DadosMsg is the batch compressed with gzip and then written in base64, so it is undone in
    // the reverse order before the note's key is looked for.
    EXPECT_THAT(platform::gunzip(*platform::fromBase64(services.Enviar.DadosMsg)), Has(note.NumID().toLatin1()));
}

TEST_F(Requests, GoThroughTheIntegratorWhenOneIsLinked)
{
    IntegratorRequest received;
    const QString soap = u"<nfeResultMsg><retEnviNFe><cStat>103</cStat></retEnviNFe></nfeResultMsg>"_s;
    // Of the seven parts, the third is the integrator's message and the seventh the authority's
    // SOAP answer in base64. Base64 has no '|', so the split cannot cut it.
    QStringList parts = (u"1|2|Integrador ocupado|4|5|6|"_s + platform::toBase64(soap.toUtf8())).split(u'|');
    // Captures parts by reference, so shortening the list later changes what the integrator
    // answers.
    component.Integrador = [&](const IntegratorRequest& request) { return received = request, parts; };
    addNote();
    EXPECT_TRUE(services.Enviar.Executar());
    EXPECT_EQ(received.NomeMetodo, u"HNfeAutorizacaoLote12"_s);
    EXPECT_EQ(received.Parametros[u"ValorNFCe"_s], u"19.80"_s);

    // Without the seventh part there is no answer to read, and the integrator's message becomes
    // the text of the failure.
    parts.resize(3);
    EXPECT_EQ(failureOf([&] { services.Enviar.Executar(); }).message(), u"\r\nIntegrador ocupado"_s);
}

using Registry = Issuer;

TEST_F(Registry, ATaxpayerQueryIsWrappedForMatoGrosso)
{
    settings.Geral.ModeloDF = nfe::moNFe;
    TNFeConsultaCadastro& query = services.ConsultaCadastro;
    query.UF = u"mt"_s;
    // Eleven digits are a CPF, so the request carries them in a CPF element although the field is
    // named CNPJ. The state is sent in capitals.
    query.CNPJ = u"52998224725"_s;
    answerWith(
        u"<retConsCad versao=\"2.00\"><infCons><cStat>112</cStat><infCad><CNPJ>191</CNPJ></infCad>"
        "<infCad><CNPJ>272</CNPJ><xNome>A &amp; B</xNome><dBaixa>2020-01-31</dBaixa></infCad></infCons></retConsCad>"_s);
    EXPECT_TRUE(query.Executar());
    // Here nfeDadosMsg sits without a namespace inside an element that ends with
    // CadConsultaCadastro4.
    EXPECT_THAT(sent.at(0).body, Has("CadConsultaCadastro4\"><nfeDadosMsg><ConsCad "));
    EXPECT_THAT(sent.at(0).body, Has("<UF>MT</UF><CPF>52998224725</CPF>"));
    // With two taxpayers in the answer, the CNPJ of the whole is that of the last one, 272, filled
    // with zeros to 14 digits.
    EXPECT_EQ(query.RetConsCad.CNPJ, u"00000000000272"_s);
    EXPECT_EQ(query.RetConsCad.InfCad.at(1).xNome, u"A & B"_s);
    EXPECT_EQ(query.RetConsCad.InfCad.at(1).dBaixa, DateTime(2020, 1, 31));
}

TEST_F(Registry, SecurityCodesTravelButAreNeverSaved)
{
    settings.WebServices.setUF(u"AM"_s);
    settings.WebServices.Salvar = true;
    TAdministrarCSCNFCe& csc = services.AdministrarCSC;
    csc.indOp = nfe::ioRevogaCSC;
    csc.idCsc = 1;
    // The old and the new code share the word SEGREDO, so one search in the saved files finds
    // either of them.
    csc.codigoCsc = u"SEGREDO-ANTIGO"_s;
    answerWith(u"<retAdmCscNFCe><cStat>153</cStat><dadosCsc><idCsc>2</idCsc><codigoCsc>SEGREDO-NOVO</codigoCsc>"
               "</dadosCsc></retAdmCscNFCe>"_s);
    EXPECT_TRUE(csc.Executar());
    EXPECT_THAT(sent.at(0).body, Has("<idCsc>000001</idCsc><codigoCsc>SEGREDO-ANTIGO<"));
    EXPECT_EQ(csc.RetAdmCSCNFCe.dadosCsc.at(0).codigoCsc, u"SEGREDO-NOVO"_s);
    // Makes sure that files were written; with an empty list the loop below would pass without
    // checking anything.
    ASSERT_EQ(files().size(), 4);
    for (const QString& file : files())
        EXPECT_FALSE(textOf(file).contains(u"SEGREDO")) << file;
}

TEST_F(Registry, DistributedDocumentsAreSavedUnderNamesOfDigits)
{
    // Packs a document as the distribution service sends it: compressed with gzip, written in
    // base64 and labelled with its schema, which tells what is inside.
    const auto packed = [](const QString& schema, const QString& xml) {
        return u"<docZip NSU=\"1\" schema=\"%1_v1.01.xsd\">%2</docZip>"_s.arg(
            schema, platform::toBase64(platform::gzip(xml.toUtf8())));
    };
    const auto answer = [&](const QString& documents) {
        answerWith(u"<retDistDFeInt><cStat>138</cStat><ultNSU>3</ultNSU>%1</retDistDFeInt>"_s.arg(documents));
    };
    NotaFiscal& note = addNote();
    // Status 110 in the protocol makes the distributed note a denied one, which the last check on
    // cSitNFe expects.
    note.NFe.procNFe = {.nProt = u"1"_s, .cStat = 110};
    answer(packed(u"resNFe"_s, u"<resNFe><chNFe>../../55</chNFe></resNFe>"_s) +
           packed(u"resEvento"_s,
                  u"<resEvento><chNFe>55</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento></resEvento>"_s) +
           packed(u"procEventoNFe"_s,
                  u"<procEventoNFe><infEvento Id=\"ID7\"/><detEvento><xJust>x</xJust></detEvento></procEventoNFe>"_s) +
           packed(u"procNFe"_s, note.GerarXML()));
    settings.Geral.ModeloDF = nfe::moNFe;
    settings.Geral.Salvar = false;
    TDistribuicaoDFe& distribution = services.DistribuicaoDFe;
    distribution.ultNSU = u"12"_s;
    EXPECT_TRUE(distribution.Executar());

    EXPECT_THAT(sent.at(0).body, Has("<distNSU><ultNSU>000000000000012</ultNSU></distNSU></distDFeInt></nfeDadosMsg>"));
    const QString document = note.NumID() + u"-nfe.xml"_s;
    // Names follow the order of the answer. The note summary ../../55 keeps only 55; the event
    // summary joins type 110111, key 55 and sequence 01; the full event drops the letters of ID7;
    // the full note uses its key.
    EXPECT_EQ(distribution.ListaArqs,
              (QStringList{u"55-resNFe.xml"_s, u"1101115501-resEventoNFe.xml"_s, u"7-procEventoNFe.xml"_s, document}));
    const QString folder = u"ENVIO/11222333000181/202403/Down/"_s;
    // Of the four names listed, only the two notes are written, into a folder made of the CNPJ,
    // the year and month, and Down; the events are not.
    EXPECT_EQ(files(), (QStringList{folder + document, folder + u"55-resNFe.xml"_s}));
    EXPECT_EQ(distribution.RetDistDFeInt.docZip.at(2).procEvento.detEvento.xJust, u"x"_s);
    EXPECT_EQ(distribution.RetDistDFeInt.docZip.at(3).resDFe.vNF, 19.80_brl);
    EXPECT_EQ(distribution.RetDistDFeInt.docZip.at(3).resDFe.cSitNFe, nfe::snDenegada);

    // The content cannot be unpacked, so the whole request fails with a message that names the
    // service.
    answer(u"<docZip schema=\"resNFe\">AAAA</docZip>"_s);
    EXPECT_THAT(failureOf([&] { distribution.Executar(); }).message(), Has(u"WebService Distribuição de DFe:"_s));
}

TEST_F(Registry, AFreeMessageGivesBackTheSoapBody)
{
    TNFeEnvioWebService& service = services.EnvioWebService;
    service.URLEnvio = u"https://servidor.example"_s;
    service.SoapAction = u"urn:acao"_s;
    service.DadosEnvio = u"<pedido/>"_s;
    answerWith(u"<soap:Envelope><soap:Body><ok/></soap:Body></soap:Envelope>"_s);
    EXPECT_TRUE(service.Executar());
    // The message is sent as given, inside nfeDadosMsg, whose namespace is the SOAP action. What
    // comes back is the content of the Body without its envelope.
    EXPECT_THAT(sent.at(0).body, Has("<nfeDadosMsg xmlns=\"urn:acao\"><pedido/></nfeDadosMsg>"));
    EXPECT_EQ(service.RespostaServico, u"<ok/>"_s);
    EXPECT_EQ(files(), QStringList());
}

using ForeignAnswers = Issuer;

/// Nothing of the answer is taken: the caller sees no status, no protocol and what the answer named.
void expectNoResult(const TDFeWebService& service, ForeignAnswer::Subject subject, const QString& named)
{
    // Ends the helper when there is no foreign answer, since the next lines dereference it; the
    // calling test goes on.
    ASSERT_TRUE(service.foreignAnswer);
    EXPECT_EQ(service.foreignAnswer->subject, subject);
    EXPECT_EQ(service.foreignAnswer->named, named);
    EXPECT_EQ(service.cStat, 0);
    EXPECT_THAT(service.Msg, Has(u"continua pendente"_s));
}

TEST_F(ForeignAnswers, AQueryAnsweredWithAnotherNotesProtocolSettlesNeitherNote)
{
    settings.WebServices.Ambiente = nfe::taHomologacao;
    addNote(1);
    addNote(2);
    for (int i = 0; i < 2; ++i)
        component.NotasFiscais.Items(i).Assinar();
    const QString one = component.NotasFiscais.Items(0).NumID(), two = component.NotasFiscais.Items(1).NumID();
    const QString digest = component.NotasFiscais.Items(0).NFe.Signature.DigestValue;
    // An empty digVal leaves the element out altogether, as in an answer that gives no digest.
    const auto situation = [](const QString& answerKey, const QString& protocolKey, const QString& digVal) {
        return u"<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><cStat>100</cStat><xMotivo>Autorizado</xMotivo>"
               "<cUF>35</cUF><chNFe>%1</chNFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>%2</chNFe>"
               "<dhRecbto>2024-03-05T10:00:00-03:00</dhRecbto><nProt>135240000000001</nProt>%3<cStat>100</cStat>"
               "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></retConsSitNFe>"_s.arg(
                   answerKey, protocolKey, digVal.isEmpty() ? QString() : u"<digVal>%1</digVal>"_s.arg(digVal));
    };
    // Note two is always the one asked for, and each case names note one in the answer, in the
    // protocol or in both. A single wrong key is enough to refuse, even when the other is right or
    // absent.
    const struct {
        QString answerKey, protocolKey, digVal;
    } cases[] = {{one, one, digest}, {one, one, {}}, {two, one, {}}, {{}, one, digest}, {one, two, {}}};
    // The second round runs after the notes are cleared, which shows that the comparison is with
    // the key asked for and needs no loaded note.
    for (const bool holdsDocuments : {true, false}) {
        if (!holdsDocuments)
            component.NotasFiscais.Clear();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.answerKey + u' ' + c.protocolKey + u' ' + c.digVal);
            services.Consulta.setNFeChave(two);
            answerWith(situation(c.answerKey, c.protocolKey, c.digVal));
            EXPECT_EQ(failureOf([&] { services.Consulta.Executar(); }).kind, Failure::Transport);
            expectNoResult(services.Consulta, ForeignAnswer::Document, one);
            EXPECT_EQ(services.Consulta.Protocolo, QString());
            EXPECT_EQ(services.Consulta.protNFe.nProt, QString());
            for (int i = 0; i < component.NotasFiscais.Count(); ++i)
                EXPECT_EQ(component.NotasFiscais.Items(i).NFe.procNFe.nProt, QString());
        }
    }
    // With the right key the same service recovers: the protocol is taken and the foreign answer
    // of the last refusal is gone.
    services.Consulta.setNFeChave(one);
    answerWith(situation(one, one, {}));
    EXPECT_TRUE(services.Consulta.Executar());
    EXPECT_FALSE(services.Consulta.foreignAnswer);
    EXPECT_EQ(services.Consulta.Protocolo, u"135240000000001"_s);

    addNote(1);
    component.NotasFiscais.Items(0).Assinar();
    services.Consulta.setNFeChave(component.NotasFiscais.Items(0).NumID());
    answerWith(situation(component.NotasFiscais.Items(0).NumID(), component.NotasFiscais.Items(0).NumID(), {}));
    // The query succeeds, yet the loaded note gets no protocol, because only a digest can show
    // that the authority holds this same content.
    EXPECT_TRUE(services.Consulta.Executar());
    EXPECT_EQ(component.NotasFiscais.Items(0).NFe.procNFe.nProt, QString()) << "without a digest, no proof of content";
}

TEST_F(ForeignAnswers, AnAnswerFromTheOtherEnvironmentIsNoResultEvenWhenTheLogTakesTheFailure)
{
    settings.WebServices.Ambiente = nfe::taHomologacao;
    answerWith(u"<retConsStatServ versao=\"4.00\"><tpAmb>1</tpAmb><cStat>107</cStat></retConsStatServ>"_s);
    EXPECT_EQ(failureOf([&] { services.StatusServico.Executar(); }).kind, Failure::Transport);
    expectNoResult(services.StatusServico, ForeignAnswer::Environment, u"de produção"_s);
    EXPECT_EQ(services.StatusServico.foreignAnswer->asked, u"de homologação"_s);

    // With the failure handled by the log, no exception tells the caller what happened; the result
    // false and foreignAnswer must still do so.
    component.OnGerarLog = [](const QString&) { return true; };
    EXPECT_FALSE(services.StatusServico.Executar());
    expectNoResult(services.StatusServico, ForeignAnswer::Environment, u"de produção"_s);
}

TEST_F(ForeignAnswers, AVoidingAnsweredForAnotherRangeVoidsNothing)
{
    settings.WebServices.Ambiente = nfe::taHomologacao;
    // In the text %2, the year, comes before %1, the range; the numbers decide which argument goes
    // where, not their positions.
    const auto answer = [](const QString& range, const QString& year = u"24"_s) {
        return u"<retInutNFe versao=\"4.00\"><infInut><tpAmb>2</tpAmb><cStat>102</cStat><xMotivo>Inutilizacao de "
               "numero homologado</xMotivo><cUF>35</cUF><ano>%2</ano><CNPJ>11222333000181</CNPJ><mod>65</mod>%1"
               "<dhRecbto>2024-03-05T10:00:00-03:00</dhRecbto><nProt>135240000000009</nProt></infInut></retInutNFe>"_s
                   .arg(range, year);
    };
    const QString seven = u"<serie>1</serie><nNFIni>7</nNFIni><nNFFin>7</nNFFin>"_s;
    // The name is compared only by its beginning, so most rows stop at the model. An answer
    // without a range is named "nenhuma" and refused as well.
    const struct {
        QString range, year, named;
    } foreign[] = {
        {u"<serie>1</serie><nNFIni>8</nNFIni><nNFFin>8</nNFFin>"_s, u"24"_s, u"8 a 8 da série 1 do modelo 65"_s},
        {u"<serie>2</serie><nNFIni>7</nNFIni><nNFFin>7</nNFFin>"_s, u"24"_s, u"7 a 7 da série 2 do modelo 65"_s},
        {QString(), u"24"_s, u"nenhuma"_s},
        // The same numbers of another year are another range.
        {seven, u"23"_s, u"7 a 7 da série 1 do modelo 65 do CNPJ 11222333000181 do ano 23"_s},
    };
    // The answer writes the year 2024 as 24 and the CNPJ without punctuation; both must still
    // match this request, as the accepted answer at the end shows.
    const auto voidSeven = [&] {
        services.Inutiliza(u"11.222.333/0001-81"_s, u"Numero pulado por falha"_s, 2024, 65, 1, 7, 7);
    };
    for (const auto& [range, year, named] : foreign) {
        answerWith(answer(range, year));
        EXPECT_EQ(failureOf(voidSeven).kind, Failure::Transport) << range;
        ASSERT_TRUE(services.Inutilizacao.foreignAnswer);
        EXPECT_TRUE(services.Inutilizacao.foreignAnswer->named.startsWith(named)) << range;
        EXPECT_EQ(services.Inutilizacao.Protocolo, QString());
        EXPECT_EQ(services.Inutilizacao.cStat, 0);
    }
    // The same request is accepted once range and year agree, so the earlier refusals came from
    // those differences alone and left nothing behind.
    answerWith(answer(seven));
    voidSeven();
    EXPECT_EQ(services.Inutilizacao.Protocolo, u"135240000000009"_s);
}

} // namespace
} // namespace sefaz
