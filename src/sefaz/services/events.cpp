/*
 * Takes the component's batch of events to the authority and brings the answers back. DefinirURL
 * reads environment, layout and destination from the first event, DefinirDadosMsg writes, signs
 * and validates a copy of the batch, and TratarResposta pairs answers with events and saves the
 * registered ones. They depend on that order: the message uses the layout and environment chosen
 * with the address, and the processed documents are cut from signedEvents_. Positions in
 * signedEvents_ match those in the component's list, so that list must not be reordered between
 * sending and handling the answer.
 */
#include "sefaz/services/events.h"

#include "nfe/access_key.h"
#include "nfe/xml/xml_text.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "sefaz/services/descriptor.h"
#include "sefaz/services/protocols.h"
#include "sefaz/xml_fragments.h"

namespace sefaz {
namespace {

using namespace nfe;

// No layout is given here, because DefinirURL picks one for each batch from the type of its first
// event.
constexpr ServiceDescriptor descriptor{
    .className = u"TNFeEnvEvento",
    .status = TStatusNFe::Event,
    .requestFile = u"ped-eve",
    .answerFile = u"eve",
    .name = u"NFeRecepcaoEvento4",
    .operation = u"nfeRecepcaoEvento",
    .olderName = u"RecepcaoEvento",
    .results = {u"nfeRecepcaoEventoResult", u"nfeRecepcaoEventoNFResult", u"nfeResultMsg"},
    .integratorMethod = u"RecepcaoEvento",
};

// Where a type of event goes and which schema checks its detail. The defaults describe a type that
// has no schema and goes to the national environment.
struct EventKind {
    TTpEvento type;
    TSchemaNFe schema = schErro;
    /// The rest go to the national environment.
    bool goesToState = false;
};

EventKind kindOf(TTpEvento type)
{
    static constexpr EventKind kinds[] = {
        {teCCe, schEnvCCe, true},
        {teCancelamento, schcancNFe, true},
        {teCancelamentoPorSubstituicao, schCancSubst, true},
        {tePedProrrog1, schPedProrrog1, true},
        {tePedProrrog2, schPedProrrog2, true},
        {teCanPedProrrog1, schCanPedProrrog1, true},
        {teCanPedProrrog2, schCanPedProrrog2, true},
        {teEPECNFe, schEnvEPEC},
        {teManifDestConfirmacao, schManifDestConfirmacao},
        {teManifDestCiencia, schManifDestCiencia},
        {teManifDestDesconhecimento, schManifDestDesconhecimento},
        {teManifDestOperNaoRealizada, schManifDestOperNaoRealizada},
        {teComprEntregaNFe, schCompEntrega},
        {teCancComprEntregaNFe, schCancCompEntrega},
        {teAtorInteressadoNFe, schAtorInteressadoNFe},
    };
    // A type missing from the table comes back with schErro, which makes validate refuse the
    // batch. A new type therefore needs a row here before it can be sent.
    const auto* kind = std::ranges::find(kinds, type, &EventKind::type);
    return kind == std::end(kinds) ? EventKind{type} : *kind;
}

/// A refusal may leave out the type and the sequence.
bool answers(const TRetInfEvento& answer, const TInfEvento& event)
{
    // The key must always match, while type and sequence count only when the answer gives them. An
    // answer with teNaoMapeado and sequence 0 thus fits an event of the same key whatever its
    // type, but one with sequence 2 does not fit an event with sequence 1.
    return answer.chNFe == event.chNFe && (answer.tpEvento == teNaoMapeado || answer.tpEvento == event.tpEvento) &&
           (answer.nSeqEvento == 0 || answer.nSeqEvento == event.nSeqEvento);
}

void require(const Verdict& verdict, const QString& complaint)
{
    // The verdict's kind goes into the exception, so a caller can still tell the sort of failure
    // after the complaint is put before the text.
    if (!verdict)
        throw EPdvNFeException(complaint + verdict.error, verdict.kind);
}

} // namespace

TNFeEnvEvento::TNFeEnvEvento(TPdvNFe& component) : TDFeWebService(component, descriptor) {}

void TNFeEnvEvento::Clear()
{
    TDFeWebService::Clear();
    CNPJ = IE = QString();
    EventoRetorno = TRetEventoNFe();
    // DefinirDadosMsg appends to this list, so leftovers would shift the new events away from
    // their positions in the batch.
    signedEvents_.clear();
}

void TNFeEnvEvento::DefinirURL()
{
    // Refused here because the lines below, and later methods, take the front of the list without
    // asking whether there is one.
    if (component_.EventoNFe.Evento.empty())
        throw EPdvNFeException(u"ERRO: Nenhum Evento adicionado ao Lote"_s);
    const TInfEvento& first = component_.EventoNFe.Evento.front().InfEvento;
    CNPJ = first.CNPJ;
    IE = first.detEvento.IE;
    tpAmb = first.tpAmb;

    constexpr int saoPaulo = 35;
    // Only an EPEC event under model NFC-e with state code 35 takes this layout; an EPEC event
    // otherwise falls to the table, which sends it to the national environment.
    if (first.tpEvento == teEPECNFe && settings_.WebServices.UFCodigo() == saoPaulo &&
        settings_.Geral.ModeloDF == moNFCe)
        layout_ = ltEventoEPEC;
    else
        layout_ = kindOf(first.tpEvento).goesToState ? ltRecepcaoEvento : ltRecepcaoEventoAN;

    ServiceQuery query = queryFor(layout_);
    query.model = ModeloDFToPrefixo(ModeloDFDaChave(first.chNFe));
    // The whole batch goes to one place. Under the national layout that is AN; under the others it
    // is the state in the first event's access key, which may differ from the state in the
    // settings.
    query.place = layout_ == ltRecepcaoEventoAN ? u"AN"_s : placeFor(ExtrairUFChaveAcesso(first.chNFe));
    query.tpAmb = tpAmb;
    useEntry(query);
}

TEventoNFe TNFeEnvEvento::writeBatch() const
{
    TEventoNFe batch{.idLote = idLote,
                     .Versao = VersaoDados,
                     .Gerador = newWriter(),
                     .TimeZoneConf = settings_.WebServices.TimeZoneConf};
    // The events are cut out of this text and joined again with nothing between them, so the
    // writer adds no indentation.
    batch.Gerador.Opcoes.IdentarXML = false;
    for (const TInfEventoCollectionItem& item : component_.EventoNFe.Evento) {
        // The changes below are made on the batch's own copy and leave the component's event as
        // the caller wrote it. Each copy takes the environment of the first event, the one the
        // address was chosen for.
        TInfEvento& copy = batch.Evento.New().InfEvento = item.InfEvento;
        copy.tpAmb = tpAmb;
        copy.detEvento.xJust = justificationText(copy.detEvento.xJust);
        // Its schema fixes a text that has accents.
        if (copy.tpEvento == teAtorInteressadoNFe)
            batch.Gerador.Opcoes.RetirarAcentos = false;
    }
    // Generated after the loop, since one event that needs its accents turns their removal off for
    // the whole batch.
    batch.GerarXML();
    return batch;
}

void TNFeEnvEvento::DefinirDadosMsg()
{
    const TEventoNFe batch = writeBatch();
    const QString& xml = batch.Gerador.ArquivoFormatoXML;
    // Each event is signed as a document of its own, and the signed texts are kept in batch order
    // for validate and processedEvent.
    for (const QString& event : elementsNamed(xml, u"evento"_s))
        signedEvents_ << AssinarXML(event, {u"evento"_s, u"infEvento"_s}, u"Falha ao assinar o Envio de Evento "_s);
    // The head of the batch is what stands before its first event. The space in the search text
    // ends the element's name there, so a longer name with the same beginning is not taken for it.
    // The signed events then replace the unsigned ones.
    DadosMsg = xml.left(xml.indexOf(u"<evento ")) + signedEvents_.join(QString()) + u"</envEvento>"_s;
    validate(batch);
    // Writing worked on copies, so their identifiers are brought back; saveRegistered names the
    // file by them.
    for (size_t i = 0; i < batch.Evento.size(); ++i)
        component_.EventoNFe.Evento[i].InfEvento.ID = batch.Evento[i].InfEvento.ID;
}

void TNFeEnvEvento::validate(const TEventoNFe& batch)
{
    const double version = VersaoDados.toDouble();
    const QString badMessage = u"Falha na validação da Mensagem do Evento: "_s;
    // The whole message is checked first against the schema of the layout, then each event's
    // detail against that of its type.
    require(component_.SSL.Validar(DadosMsg, component_.GerarNomeArqSchema(layout_, version)), badMessage);
    // A batch may mix types, and each type's detail has a schema of its own: one schema for them all would refuse a
    // sound detail of another type, or let a wrong one through. An event whose type has no schema cannot be checked,
    // so the batch is refused rather than sent with it unchecked.
    for (size_t i = 0; i < batch.Evento.size(); ++i) {
        const TSchemaNFe schema = kindOf(batch.Evento[i].InfEvento.tpEvento).schema;
        if (schema == schErro)
            require({u"Schema do Evento não foi definido"_s}, badMessage);
        // Taken from the signed text, so what is checked is what is sent. The content loses its
        // element when cut out, so a new one with version and namespace is put around it for the
        // schema.
        const QString detail = contentOf(signedEvents_.value(static_cast<qsizetype>(i)), u"detEvento"_s);
        require(component_.SSL.Validar(wrap(u"detEvento", versionAndNamespace(VersaoDados), detail),
                                       component_.GetSchemaEvento(schema, version)),
                u"Falha na validação dos dados do Evento: "_s);
    }
}

void TNFeEnvEvento::DefinirDadosIntegrador(IntegratorRequest& request) const
{
    request.Parametros[u"versaoDados"_s] = VersaoDados;
    // The first event speaks for the batch, and the first loaded document is described only when
    // that event is a cancellation.
    if (component_.EventoNFe.Evento.front().InfEvento.tpEvento == teCancelamento && !component_.NotasFiscais.empty())
        describeForIntegrator(component_.NotasFiscais.Items(0), request);
}

bool TNFeEnvEvento::TratarResposta()
{
    auto& events = component_.EventoNFe.Evento;
    component_.EventoNFe.idLote = idLote;
    adopt(EventoRetorno, EventoRetorno.LerXml(RespostaServico));
    // With another status no answer is paired with an event and nothing is saved.
    if (cStat != 128)
        return false;

    // Every event has its answer before the first is saved, so that a full disk loses none.
    std::vector<std::pair<TInfEventoCollectionItem*, TRetInfEvento*>> registered;
    // A copy, because the loop overwrites the XML in EventoRetorno. If two events match one
    // answer, the second is still built from the text received and not from the first one's
    // finished document.
    const std::vector<TRetInfEvento> received = EventoRetorno.retEvento;
    for (size_t i = 0; i < events.size(); ++i) {
        const auto found =
            std::ranges::find_if(received, [&](auto& item) { return answers(item, events[i].InfEvento); });
        // An event without an answer keeps the RetInfEvento it had.
        if (found == received.end())
            continue;
        // The position found in the copy leads to the same answer in EventoRetorno. The pointers
        // kept below stay valid because neither vector grows or shrinks before the saving.
        TRetInfEvento& answer = EventoRetorno.retEvento[static_cast<size_t>(found - received.begin())];
        answer.XML = found->isRegistered() ? processedEvent(i, *found) : QString();
        events[i].RetInfEvento = answer;
        if (answer.isRegistered() && settings_.Arquivos.Salvar)
            registered.emplace_back(&events[i], &answer);
    }
    for (const auto& [event, answer] : registered)
        saveRegistered(*event, *answer);
    return true;
}

QString TNFeEnvEvento::processedEvent(size_t index, const TRetInfEvento& answer)
{
    // The version is that of ltRecepcaoEvento even when the batch went out under another layout.
    const QString version = component_.LerVersaoDeParams(ltRecepcaoEvento);
    const QString attribute = xmlAttribute(u"versao", version);
    // Cut from the signed text, so the signature stays with the request. The answer loses its XML
    // declaration, which may stand only at the start of a document; the finished whole gets one.
    const QString request = contentOf(signedEvents_.value(static_cast<qsizetype>(index)), u"evento"_s);
    return nfe::withDeclaration(
        wrap(u"procEventoNFe", versionAndNamespace(version),
             wrap(u"evento", attribute, request) + wrap(u"retEvento", attribute, nfe::withoutDeclaration(answer.XML))));
}

void TNFeEnvEvento::saveRegistered(TInfEventoCollectionItem& item, TRetInfEvento& answer)
{
    const TInfEvento& event = item.InfEvento;
    // The folder follows the type of the batch's first event, so a mixed batch is saved together.
    const TTpEvento batchType = component_.EventoNFe.Evento.front().InfEvento.tpEvento;
    const QString path = settings_.Arquivos.GetPathEvento(batchType, {event.CNPJ, event.detEvento.IE}) +
                         platform::SomenteNumeros(event.ID) + u"-procEventoNFe.xml"_s;
    // The file name is recorded only after a successful write, and in both places: the component's
    // event holds a copy of the answer.
    if (component_.Gravar(path, answer.XML))
        item.RetInfEvento.NomeArquivo = answer.NomeArquivo = path;
}

QString TNFeEnvEvento::GerarMsgLog() const
{
    AnswerLog log(*this);
    log.environment().application().status();
    // Only the first answer's date is logged, and the line is left out when the batch brought no
    // answers.
    if (!EventoRetorno.retEvento.empty())
        log.add(u"Recebimento", EventoRetorno.retEvento.front().dhRegEvento);
    return log.text();
}

} // namespace sefaz
