/*
 * Answers the six services of a simulated tax authority. answer gathers what a request's replies
 * share into a Call and dispatches to one method, which judges the message inside verdictOf and
 * wraps the resulting status in XML. Rules reject by throwing a Status; the ledger is written only
 * after they have passed. A scripted Fault can refuse, deny, queue or misname an answer along the
 * way. In batches the outer XML carries the batch's status, while the returned Answer carries that
 * of the last document or event.
 */
#include "authority/services.h"

#include "authority/document_rules.h"
#include "authority/signature.h"
#include "authority/time_rules.h"

namespace authority {
namespace {

const QByteArray layout400 = R"(versao="4.00")";
const QByteArray layout100 = R"(versao="1.00")";
// Begins with a space because it is appended to a layout attribute.
const QByteArray portalNamespace = R"( xmlns="http://www.portalfiscal.inf.br/nfe")";
const QByteArray cancellation = "110111";
const QByteArray cancellationBySubstitution = "110112";

QByteArray statusTags(const Status& status)
{
    return tag("cStat", QByteArray::number(status.cStat)) + tag("xMotivo", escaped(status.xMotivo));
}

/// The status that `judge` returns or throws.
Status verdictOf(const auto& judge)
{
    // Only a Status is caught; a journal that cannot be written still throws through. What a judge
    // assigned to captured variables before throwing stays assigned, so callers set those
    // variables late.
    try {
        return judge();
    } catch (const Status& rejection) {
        return rejection;
    }
}

/// The digits of the first of the elements that has any, or `fallback`.
QByteArray firstOf(Element message, std::initializer_list<const char*> paths, const QByteArray& fallback)
{
    // Two characters are enough for each path: access keys and receipt numbers begin with the
    // state's code, so a chNFe starting with "35" yields "35". Text that is not a positive number
    // is passed over.
    for (const char* path : paths)
        if (const QByteArray code = message[path].text().left(2); code.toInt() > 0)
            return code;
    return fallback;
}

} // namespace

/// One request, and what every answer to it repeats.
struct Services::Call {
    const XmlDocument& document;
    const std::optional<Fault>& fault;
    QDateTime now;
    // Initialised from document, and the two codes below from message, so the order of declaration
    // matters.
    Element message = document.root();
    QByteArray tpAmb =
        firstOf(message, {"tpAmb", "NFe/infNFe/ide/tpAmb", "evento/infEvento/tpAmb", "infInut/tpAmb"}, "2");
    QByteArray cUF =
        firstOf(message, {"cUF", "chNFe", "nRec", "NFe/infNFe/ide/cUF", "evento/infEvento/chNFe", "infInut/cUF"}, "35");

    bool suffers(Fault::Kind kind) const { return fault && fault->kind == kind; }

    Status scriptedStatus(int byDefault) const
    {
        // Dereferences the fault, so call it only when there is one. A cStat of 0 or an empty
        // xMotivo falls back to the usual value.
        const Status usual = Status::of(fault->cStat ? fault->cStat : byDefault);
        return {usual.cStat, fault->xMotivo.isEmpty() ? usual.xMotivo : fault->xMotivo.toUtf8()};
    }

    void refuseIfScripted() const
    {
        if (suffers(Fault::Refuse))
            throw scriptedStatus(999);
    }

    QByteArray origin() const { return tag("tpAmb", tpAmb) + tag("verAplic", "SEFAZ-SIMULADA"); }
    QByteArray time(const char* name = "dhRecbto") const { return tag(name, now.toString(Qt::ISODate).toLatin1()); }
    // Element order follows the answers' layout. The receipt's answer spells these parts out
    // itself, because its nRec stands among them.
    QByteArray heading(const Status& status) const { return origin() + statusTags(status) + tag("cUF", cUF); }
};

Services::Services(const Options& options, Ledger& ledger)
    : options_(options), ledger_(ledger), schemas_(options.schemaFolder)
{
}

Answer Services::answer(Service service, const XmlDocument& message, const std::optional<Fault>& fault)
{
    constexpr int brasiliaOffset = -3 * 3600;
    // The clock is read once, so the deadline checks and the times written in one answer agree.
    const Call call{message, fault, options_.now().toOffsetFromUtc(brasiliaOffset)};
    // Must list the methods in the order of the Service enumeration, whose value is the index.
    constexpr Answer (Services::*byService[])(const Call&) = {&Services::status,  &Services::authorisation,
                                                              &Services::receipt, &Services::query,
                                                              &Services::events,  &Services::voiding};
    // Indexed within the call, GCC 12 has its sanitizer check an uninitialised index.
    const auto serve = byService[int(service)];
    return (this->*serve)(call);
}

void Services::checkSchema(const XmlDocument& document, const QByteArray& schemaName, int cStat)
{
    const QByteArray complaint = schemas_.complaint(document, schemaName);
    rejectIf(!complaint.isEmpty(), cStat, complaint);
}

const Entry* Services::entryOf(const QByteArray& tpAmb, const QByteArray& key) const
{
    // The ledger finds whatever document holds the number. The whole key is then compared, since
    // another document can hold the same number under a different cNF or emission type.
    const Entry* entry = ledger_.entryIn(rangeOf(tpAmb, key));
    return entry && entry->key.toLatin1() == key ? entry : nullptr;
}

Answer Services::status(const Call& call)
{
    const Status status = verdictOf([&] {
        checkSchema(call.document, "consStatServ_v4.00", 215);
        // Scripted after the schema check, so a malformed message still gets 215.
        call.refuseIfScripted();
        return Status::of(107);
    });
    return {tag("retConsStatServ", call.heading(status) + call.time() + tag("tMed", "1"), layout400 + portalNamespace),
            status};
}

Answer Services::authorisation(const Call& call)
{
    const auto reply = [&](const Status& status, const QByteArray& rest) {
        return tag("retEnviNFe", call.heading(status) + call.time() + rest, layout400 + portalNamespace);
    };
    // The batch is judged first, and only one that earns 103 has its documents looked at. Those
    // are judged at once even when a receipt is handed out: the receipt merely delays telling the
    // result.
    const std::vector<Element> documents = call.message.children("NFe");
    const bool synchronous = call.message["indSinc"].number() == 1;
    const Status received = verdictOf([&] {
        checkSchema(call.document, "enviNFe_v4.00", 225);
        rejectIf(call.message.hasTextBetweenTags(), 588);
        rejectIf(synchronous && documents.size() > 1, 764);
        // A service that is down says so of the batch, without looking at its documents.
        if (call.fault && (call.fault->cStat == 108 || call.fault->cStat == 109))
            call.refuseIfScripted();
        return Status::of(103);
    });
    if (received.cStat != 103)
        return {reply(received, {}), received};

    Answer protocols;
    for (const Element nfe : documents) {
        // The document's rules start from the root, so each NFe is made a document of its own.
        const Answer protocol = authorise(call, XmlDocument(nfe));
        // The XML accumulates, while the status is overwritten and ends as the last document's.
        protocols = {protocols.xml + protocol.xml, protocol.status};
    }
    // The reply itself says 104, while the status returned beside it is the document's. The Queue
    // fault forces the receipt even on a synchronous request.
    if (synchronous && !call.suffers(Fault::Queue))
        return {reply(Status::of(104), protocols.xml), protocols.status};

    // The first receipt for state 35 is "351000000000001". The count of stored receipts numbers
    // them, so removing one would make a number repeat.
    const QByteArray nRec = call.cUF + '1' + QByteArray::number(protocolsByReceipt_.size() + 1).rightJustified(12, '0');
    protocolsByReceipt_[nRec] = protocols;
    return {reply(received, tag("infRec", tag("nRec", nRec) + tag("tMed", "1"))), received};
}

void Services::checkNumberIsFree(const QByteArray& tpAmb, const QByteArray& key) const
{
    // Returns only if nothing holds the number; otherwise one of the statuses below is thrown.
    const NumberRange number = rangeOf(tpAmb, key);
    rejectIf(ledger_.voidingIn(number), 206);
    const Entry* holder = ledger_.entryIn(number);
    if (!holder)
        return;
    // Keys are compared before states, because the states below speak of this very document and
    // not of another under its number.
    rejectIf(holder->key.toLatin1() != key, 539, "chNFe:" + holder->key.toLatin1());
    rejectIf(holder->state == NumberState::Denied, 205);
    rejectIf(holder->state == NumberState::Cancelled, 218);
    // The same document sent again is told the protocol that it already has.
    throw Status::of(204, "nProt:" + holder->protocol.toLatin1());
}

Answer Services::authorise(const Call& call, const XmlDocument& nfe)
{
    const Element info = nfe.root()["infNFe"];
    const QByteArray key = info.attribute("Id").mid(3);
    const AccessKey accessKey{key};
    const QByteArray namedKey = accessKey.withNumber(accessKey.number() + 1).digits;
    // Stays empty unless the document passes every check, and so marks below whether it takes its
    // number.
    QByteArray nProt;
    const Status status = verdictOf([&] {
        call.refuseIfScripted();
        checkDocument(nfe, options_);
        // A scripted verdict wins over the clock.
        if (!call.suffers(Fault::Deny))
            checkEmission(info["ide/dhEmi"].text(), info["ide/tpEmis"].number(), call.now);
        checkNumberIsFree(call.tpAmb, key);
        nProt = ledger_.nextProtocol(call.cUF, call.now.date().year());
        // A denial is returned and not thrown: it comes after nProt was set, so a denied document
        // is recorded and keeps its number.
        return call.suffers(Fault::Deny) ? call.scriptedStatus(302) : Status::of(100);
    });

    const QByteArray digest = nfe.root()["Signature/SignedInfo/Reference/DigestValue"].text();
    const auto protocolNaming = [&](const QByteArray& chNFe) {
        return tag("protNFe",
                   tag("infProt", call.origin() + tag("chNFe", chNFe) + call.time() + tag("nProt", nProt) +
                                      tag("digVal", escaped(digest)) + statusTags(status)),
                   layout400);
    };
    // The wrong key is in this answer alone: the protocol is kept, and later told, under the document's own.
    const QByteArray protNFe = protocolNaming(key);
    if (!nProt.isEmpty()) {
        // A scripted denial may carry another code, so the status decides the state.
        const bool authorised = status.cStat == 100 || status.cStat == 150;
        // Series, number and tpEmis are left at their defaults, since the ledger derives them from
        // the key.
        ledger_.record(Entry{{.key = QString::fromLatin1(key),
                              .vNF = QString::fromLatin1(info["total/ICMSTot/vNF"].text()),
                              .state = authorised ? NumberState::Authorised : NumberState::Denied,
                              .protocol = QString::fromLatin1(nProt),
                              .xml = nfe.serialised()},
                             call.tpAmb,
                             protNFe});
    }
    return {call.suffers(Fault::NamesAnotherNote) ? protocolNaming(namedKey) : protNFe, status};
}

Answer Services::receipt(const Call& call)
{
    const QByteArray nRec = call.message["nRec"].text();
    const Status status = verdictOf([&] {
        checkSchema(call.document, "consReciNFe_v4.00", 215);
        call.refuseIfScripted();
        // An unknown receipt gives 106 even while queueing is scripted; a known one gives 105
        // until the fault is gone.
        return Status::of(!protocolsByReceipt_.contains(nRec) ? 106 : call.suffers(Fault::Queue) ? 105 : 104);
    });
    // If no result is ready, the service's own status is also the one returned to the caller.
    const Answer protocols = status.cStat == 104 ? protocolsByReceipt_[nRec] : Answer{{}, status};
    return {tag("retConsReciNFe",
                call.origin() + tag("nRec", escaped(nRec)) + statusTags(status) + tag("cUF", call.cUF) + call.time() +
                    protocols.xml,
                layout400 + portalNamespace),
            protocols.status};
}

Answer Services::query(const Call& call)
{
    const AccessKey key{call.message["chNFe"].text()};
    QByteArray found;
    const Status status = verdictOf([&] {
        checkSchema(call.document, "consSitNFe_v4.00", 215);
        call.refuseIfScripted();
        rejectIf(!key.hasRightDigit(), 236);
        // Looked up by number, not by key, so that a document under a slightly different key can
        // be told from none at all.
        const Entry* entry = ledger_.entryIn(rangeOf(call.tpAmb, key.digits));
        if (!entry)
            return Status::of(217);
        const AccessKey held{entry->key.toLatin1()};
        // A different cNF has a code of its own and is tested first; 613 covers any other
        // difference in the key.
        rejectIf(held.cNF() != key.cNF(), 562, "chNFe:" + held.digits);
        rejectIf(held.digits != key.digits, 613, "chNFe:" + held.digits);

        // Set after both comparisons, so a query with the wrong key gets no protocol.
        found = entry->protNFe + entry->procEventoNFe;
        // A cancellation registered after its deadline is told apart.
        if (entry->state == NumberState::Cancelled)
            return Status::of(
                XmlDocument(entry->procEventoNFe).root()["retEvento/infEvento/cStat"].number() == 155 ? 151 : 101);
        // Otherwise the answer repeats the status in the stored protocol, which also covers denied
        // documents.
        return Status::of(XmlDocument(entry->protNFe).root()["infProt/cStat"].number());
    });
    // The wrong key is in this answer alone, and only in its heading.
    const QByteArray named =
        call.suffers(Fault::NamesAnotherNote) ? key.withNumber(key.number() + 1).digits : key.digits;
    return {tag("retConsSitNFe", call.heading(status) + call.time() + tag("chNFe", escaped(named)) + found,
                layout400 + portalNamespace),
            status};
}

Answer Services::events(const Call& call)
{
    // Only the envelope is judged here. A scripted refusal strikes in cancel, so it shows in the
    // event's result while the batch still says 128.
    const Status batch = verdictOf([&] {
        checkSchema(call.document, "envEvento_v1.00", 215);
        return Status::of(128);
    });
    Answer results{{}, batch};
    if (batch.cStat == 128) {
        for (const Element evento : call.message.children("evento")) {
            const Answer result = cancel(call, XmlDocument(evento));
            results = {results.xml + result.xml, result.status};
        }
    }
    return {tag("retEnvEvento",
                tag("idLote", escaped(call.message["idLote"].text())) + call.origin() + tag("cOrgao", call.cUF) +
                    statusTags(batch) + results.xml,
                layout100 + portalNamespace),
            results.status};
}

void Services::checkSubstitute(const Entry& cancelled, const QByteArray& substituteKey) const
{
    const Entry* substitute = entryOf(cancelled.tpAmb, substituteKey);
    if (!substitute)
        throw Status::of(912);
    // Only a normally issued note can be replaced, and only by one issued offline.
    rejectIf(cancelled.tpEmis != normalEmission || substitute->tpEmis != offlineEmission, 920);
    rejectIf(substitute->state != NumberState::Authorised, 913);
    // Compared as written text, not as numbers.
    rejectIf(substitute->vNF != cancelled.vNF, 915);
}

const Entry& Services::checkCancellation(const XmlDocument& evento)
{
    const Element info = evento.root()["infEvento"];
    const AccessKey key{info["chNFe"].text()};
    const QByteArray type = info["tpEvento"].text();
    // Comes before the schema check, because the type makes up the schema's name, as in
    // "e110111_v1.00".
    rejectIf(type != cancellation && type != cancellationBySubstitution, 491);
    checkSchema(XmlDocument(info["detEvento"]), 'e' + type + "_v1.00", 493);
    checkSignature(evento, "infEvento", info["CNPJ"].text());
    // The Id repeats the event: "ID110111", the 44 digits of the key and "01" for the first in
    // sequence.
    rejectIf(info.attribute("Id") != "ID" + type + key.digits + padded(info["nSeqEvento"], 2), 572);
    rejectIf(!key.hasRightDigit(), 236);
    rejectIf(info["CNPJ"].text() != key.cnpj(), 574);
    rejectIf(info["nSeqEvento"].number() != 1, 594);

    const Entry* entry = entryOf(info["tpAmb"].text(), key.digits);
    if (!entry)
        throw Status::of(494);
    // Tested before the state, since a note cancelled by this same event is no longer authorised
    // and a repeat would get 580 instead of 573.
    rejectIf(entry->procEventoNFe.contains(info.attribute("Id")), 573);
    rejectIf(entry->state != NumberState::Authorised, 580);
    rejectIf(info["detEvento/nProt"].text() != entry->protocol.toLatin1(), 222);
    if (type == cancellationBySubstitution)
        checkSubstitute(*entry, info["detEvento/chNFeRef"].text());
    // Refers to an entry inside the ledger, so it must be copied before the next record.
    return *entry;
}

Answer Services::cancel(const Call& call, const XmlDocument& evento)
{
    const Element info = evento.root()["infEvento"];
    // Filled only when the cancellation is accepted, and decides below whether there is a protocol
    // and anything to record. It is a copy, so the ledger's entry stays untouched until record
    // replaces it.
    std::optional<Entry> cancelled;
    const Status status = verdictOf([&] {
        call.refuseIfScripted();
        const Entry& entry = checkCancellation(evento);
        // The deadline counts from the time of receipt in the stored protocol, not from the note's
        // date of issue.
        if (!call.suffers(Fault::Deny))
            checkCancellationDeadline(XmlDocument(entry.protNFe).root()["infProt/dhRecbto"].text(), call.now);
        cancelled = entry;
        // Deny stands for a cancellation registered after its deadline.
        return call.suffers(Fault::Deny) ? call.scriptedStatus(155) : Status::of(135);
    });

    const QByteArray nProt = cancelled ? ledger_.nextProtocol(call.cUF, call.now.date().year()) : QByteArray();
    const AccessKey key{info["chNFe"].text()};
    const auto retEventoNaming = [&](const QByteArray& chNFe) {
        return tag("retEvento",
                   tag("infEvento", call.origin() + tag("cOrgao", call.cUF) + statusTags(status) + tag("chNFe", chNFe) +
                                        tag("tpEvento", info["tpEvento"].text()) +
                                        tag("xEvento", cancelled ? "Cancelamento registrado" : "") +
                                        tag("nSeqEvento", info["nSeqEvento"].text()) + call.time("dhRegEvento") +
                                        tag("nProt", nProt)),
                   layout100);
    };
    // The wrong key is in this answer alone: the registered event keeps the note's own.
    const QByteArray retEvento = retEventoNaming(key.digits);
    if (cancelled) {
        cancelled->state = NumberState::Cancelled;
        cancelled->cancellationProtocol = QString::fromLatin1(nProt);
        cancelled->substituteKey = QString::fromLatin1(info["detEvento/chNFeRef"].text());
        // The event and its answer are kept together: query returns both, reads the answer's cStat
        // to tell a late cancellation, and a repeat is recognised by the Id in the event.
        cancelled->procEventoNFe = tag("procEventoNFe", evento.serialised() + retEvento, layout100);
        ledger_.record(*cancelled);
    }
    return {call.suffers(Fault::NamesAnotherNote) ? retEventoNaming(key.withNumber(key.number() + 1).digits)
                                                  : retEvento,
            status};
}

Answer Services::voiding(const Call& call)
{
    constexpr int longestRange = 10'000;
    const Element info = call.message["infInut"];
    // The owner is joined as in rangeOf, so that voidings and documents meet in the ledger.
    const NumberRange range{call.tpAmb + info["CNPJ"].text() + info["mod"].text(), info["serie"].number(),
                            info["nNFIni"].number(), info["nNFFin"].number()};
    QByteArray nProt;
    const Status status = verdictOf([&] {
        checkSchema(call.document, "inutNFe_v4.00", 215);
        call.refuseIfScripted();
        checkSignature(call.document, "infInut", info["CNPJ"].text());
        rejectIf(info.attribute("Id") != "ID" + info["cUF"].text() + info["ano"].text() + info["CNPJ"].text() +
                                             info["mod"].text() + padded(info["serie"], 3) + padded(info["nNFIni"], 9) +
                                             padded(info["nNFFin"], 9),
                 502);
        // An inverted range would have a negative length and pass the limit below, so it is
        // refused first.
        rejectIf(range.first > range.last, 224);
        // Ends are inclusive: 1 to 10000 differs by 9999 and passes, 1 to 10001 does not.
        rejectIf(range.last - range.first >= longestRange, 201);
        if (const Voiding* earlier = ledger_.voidingIn(range)) {
            // A range that merely overlaps an earlier voiding is refused without a protocol. An
            // exact repeat is answered with the earlier protocol and not recorded again.
            rejectIf(earlier->range != range, 256);
            nProt = earlier->protocol;
            return Status::of(563, "nProt:" + nProt);
        }
        // A single document within the range is enough, whatever its state: denied and cancelled
        // ones hold their numbers too.
        rejectIf(ledger_.entryIn(range), 241);
        // Taken before recording, because the record itself advances the protocol number.
        nProt = ledger_.nextProtocol(call.cUF, call.now.date().year());
        ledger_.record(Voiding{range, nProt});
        return Status::of(102);
    });

    // A voiding, and a refusal that says the range is voided already, name the range.
    QByteArray echoed;
    // Naming another note, the range is the next one.
    const int shift = call.suffers(Fault::NamesAnotherNote) ? 1 : 0;
    if (!nProt.isEmpty() || status.cStat == 256 || status.cStat == 563) {
        for (const char* name : {"ano", "CNPJ", "mod", "serie"})
            echoed += tag(name, info[name].text());
        // The shift changes the answer alone; the ledger already holds the range as requested.
        echoed += tag("nNFIni", QByteArray::number(range.first + shift)) +
                  tag("nNFFin", QByteArray::number(range.last + shift));
    }
    return {tag("retInutNFe", tag("infInut", call.heading(status) + echoed + call.time() + tag("nProt", nProt)),
                layout400 + portalNamespace),
            status};
}

} // namespace authority
