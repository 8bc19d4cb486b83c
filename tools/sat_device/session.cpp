/*
 * Carries one call of the device from its session number to an answer of fields parted by `|`.
 * `run` logs the call, and `respond` deals with silence, a scripted answer and a wrong activation
 * code before the function's own work starts. Sales and cancellations pass through `issue`, which
 * plays the faults, and `issueOrRefuse`, which applies the block, numbers the document and turns a
 * Rejection into an answer. `switches_` is the session's own copy, so a change to it has to be
 * handed back with `device_.set`.
 */
#include "sat_device/session.h"

#include <thread>

namespace sat_device {
namespace {

// Offsets are added to the function's success code: with a success of 8000, a wrong code answers
// 08001.
constexpr int wrongCodeOffset = 1;
constexpr int nothingStoredOffset = 3;
constexpr int unknownErrorOffset = 99;

// 42 at width 6 gives "000042"; a number wider than the field is not cut.
QByteArray padded(int number, int width)
{
    return QByteArray::number(number).rightJustified(width, '0');
}

QByteArray stamp(const QDateTime& time)
{
    return time.toString(u"yyyyMMddHHmmss").toLatin1();
}

// The coupon travels as base64 in one field of the answer. An answer without that field gives an
// empty text and so a nameless node.
Node couponIn(const QByteArray& answer)
{
    return Node::parse(QByteArray::fromBase64(answer.split('|').value(XmlField)));
}

} // namespace

const char* Session::run(Function function, int number, const char* activationCode, const QByteArrayList& data,
                         const Work& work)
{
    // Outlives the session, so the returned pointer stays valid after it; each thread has its own,
    // so parallel calls do not overwrite each other's answer.
    thread_local QByteArray text;
    Session session(function, number);
    try {
        // Comes before the checks, so calls that are refused or left in silence are logged too.
        session.memory_.log({QString::fromLatin1(function.name), number, QString::fromUtf8(data.join('|'))});
        text = session.respond(activationCode, work);
    } catch (const std::exception& error) {
        text = session.answer(QByteArray("Erro desconhecido: ") + error.what(), unknownErrorOffset);
    }
    return text.isEmpty() ? nullptr : text.constData();
}

QByteArray Session::respond(const char* activationCode, const Work& work)
{
    if (switches_.unplugged)
        return {};
    if (!switches_.nextAnswer.isEmpty()) {
        // Emptied and stored before it is returned, so a scripted answer is given once. An
        // unplugged device returns earlier and leaves it waiting.
        const QString scripted = std::exchange(switches_.nextAnswer, {});
        device_.set(switches_);
        return scripted.toUtf8();
    }
    if (activationCode && switches_.activationCode.toUtf8() != activationCode) {
        const QByteArray message = "Código de ativação inválido";
        // Answers to sales and cancellations have an additional code before the message, and a
        // refusal has to keep that layout.
        const bool fiscal = function_.success == saleIssued || function_.success == saleCancelled;
        return fiscal ? fiscalAnswer(wrongCodeOffset, 0, message) : answer(message, wrongCodeOffset);
    }
    return work(*this);
}

// Session 42 with a success of 8000 and no offset gives "000042|08000|message||", and `extra` is
// joined on behind the two empty fields.
QByteArray Session::answer(const QByteArray& message, int offset, const QByteArrayList& extra) const
{
    return (QByteArrayList{padded(number_, 6), padded(function_.success + offset, 5), message, {}, {}} + extra)
        .join('|');
}

// The additional code and the message go in as one text with a `|` inside, which makes them two
// fields and moves the later ones along by one.
QByteArray Session::fiscalAnswer(int offset, int additionalCode, const QByteArray& message,
                                 const QByteArrayList& extra) const
{
    return answer(padded(additionalCode, 4) + '|' + message, offset, extra);
}

QDateTime Session::now() const
{
    // The offset applies to a stopped clock as well as to the running one.
    const QDateTime shown = switches_.stoppedClock.isValid() ? switches_.stoppedClock : QDateTime::currentDateTime();
    return shown.addSecs(switches_.clockOffsetSeconds);
}

QByteArray Session::issueOrRefuse(int rejectionOffset, const std::function<Node(const Issue&)>& complete) const
{
    // Tested before `complete` runs, so a blocked device does not look at the document at all.
    switch (switches_.block) {
    case Block::None:
        break;
    case Block::Taxpayer:
        return fiscalAnswer(4, 0, "SAT bloqueado pelo contribuinte");
    case Block::Sefaz:
    case Block::Deactivated:
        return fiscalAnswer(5, 0, "SAT bloqueado pela SEFAZ");
    case Block::Autonomous:
        return fiscalAnswer(6, 0, "SAT bloqueado por falta de comunicação");
    }
    try {
        // With a first number of 100 and three documents issued, the next is 103. The time is read
        // once, so the document and the stamp in the answer agree.
        const Issue issue{switches_, switches_.firstNumber + memory_.issuedCount(), now()};
        const Node coupon = complete(issue);
        const Node& info = coupon[u"infCFe"];
        // The root's name tells a sale from a cancellation. An absent CNPJ or CPF adds an empty
        // text, so the joined field holds whichever the coupon has.
        return fiscalAnswer(0, 0, coupon.name == u"CFe" ? "Emitido com sucesso" : "Cupom cancelado com sucesso",
                            {coupon.serialised().toBase64(), stamp(issue.now), info.attribute(u"Id").toLatin1(),
                             info[u"total/vCFe"].text.toLatin1(),
                             (info[u"dest/CNPJ"].text + info[u"dest/CPF"].text).toLatin1(),
                             info[u"ide/assinaturaQRCODE"].text.toLatin1()});
    } catch (const Rejection& rejection) {
        // The rejection's own code becomes the additional code: a sale refused with 1224 answers
        // with its success plus 10 and then 1224. Other exceptions go on to `run`.
        return fiscalAnswer(rejectionOffset, rejection.code, "Rejeição: " + rejection.reason.toUtf8());
    }
}

QByteArray Session::issue(int rejectionOffset, const std::function<Node(const Issue&)>& complete)
{
    // Read before the count goes down, so with `faultTimes` at 1 this call still fails and the
    // next one does not.
    const bool faulty = switches_.faultTimes > 0;
    if (faulty) {
        --switches_.faultTimes;
        device_.set(switches_);
        if (switches_.fault == Fault::SilentBeforeIssuing)
            return {};
    }
    const QByteArray text = issueOrRefuse(rejectionOffset, complete);
    // Comes before the delay and the lost answers, so memory gets the text even when the program
    // does not. Only `SilentBeforeIssuing` returns without reaching it.
    memory_.keep(text);
    if (faulty && switches_.fault == Fault::AnswersLate)
        std::this_thread::sleep_for(lateAnswer);
    if (!faulty || switches_.fault == Fault::AnswersLate)
        return text;
    // Session 42 gets an answer for 000043. The remainder keeps the number within six digits and
    // never gives the session's own: 999999 becomes 000002. The remaining faults end in silence.
    return switches_.fault == Fault::ForeignSession ? padded(number_ % 999'998 + 1, 6) + "|08000|SAT em operação||"
                                                    : QByteArray();
}

QByteArray Session::sell(const QByteArray& saleData)
{
    return issue(10, [&](const Issue& issue) { return issueSale(Node::parse(saleData), issue); });
}

QByteArray Session::rehearse(const QByteArray& saleData) const
{
    try {
        // Goes round `issue`, so neither faults nor the block apply, and the coupon, numbered 0,
        // is not kept in memory.
        const Node coupon = issueSale(Node::parse(saleData), {switches_, 0, now()});
        return answer(
            "Emitido com sucesso", 0,
            {coupon.serialised().toBase64(), stamp(now()), "000000", coupon[u"infCFe"].attribute(u"Id").toLatin1()});
    } catch (const Rejection& rejection) {
        return answer("Rejeição: " + rejection.reason.toUtf8(), 2);
    }
}

QByteArray Session::cancel(const QByteArray& key, const QByteArray& request)
{
    // The last coupon is read inside the callback, before `issue` keeps the cancellation's own
    // answer.
    return issue(7, [&](const Issue& issue) {
        return issueCancellation(QString::fromUtf8(key), Node::parse(request), couponIn(memory_.lastIssued()), issue);
    });
}

QByteArray Session::status() const
{
    const QByteArray noKey(44, '0');
    // The last 44 characters drop whatever prefix the `Id` has; the default serves when nothing
    // was issued.
    const QByteArray lastKey = memory_.lastIssued().split('|').value(KeyField, noKey).right(44);
    const QByteArray contact = stamp(now().addDays(-switches_.daysWithoutContact));
    const QByteArray network = "DHCP|192.168.000.100|02:00:00:00:00:01|255.255.255.000|192.168.000.001|"
                               "192.168.000.001|000.000.000.000";
    return answer("Resposta com sucesso", 0,
                  {switches_.serial.toLatin1(), network, switches_.lanConnected ? "CONECTADO" : "NAO_CONECTADO", "ALTO",
                   "4 GB", "260 MB", stamp(now()), "01.00.00", "00.08", lastKey, noKey, noKey, contact, contact,
                   "20240101", "20490101", QByteArray::number(int(switches_.block))});
}

QByteArray Session::recall(std::optional<int> session) const
{
    const QByteArray stored = memory_.answerOf(session);
    // A stored answer is returned as it was, with the session number of the earlier call and not
    // of this one.
    return stored.isEmpty() ? answer("Sessão não existe", nothingStoredOffset) : stored;
}

QByteArray Session::logs() const
{
    QByteArray text;
    for (const Call& call : device_.calls())
        text += padded(call.session, 6) + '|' + call.function.toLatin1() + '\n';
    // Base64 keeps the `|` and the line breaks of the log from being read as fields of the answer.
    return answer("Transferência completa", 0, {text.toBase64()});
}

QByteArray Session::setBlock(Block from, Block to)
{
    // A block is entered or left only from the expected state, so a taxpayer's request cannot lift
    // one set by another party.
    if (switches_.block != from)
        return answer("O estado de operação do SAT não permite a operação", 2);
    switches_.block = to;
    device_.set(switches_);
    return answer(to == Block::None ? "Equipamento SAT desbloqueado com sucesso"
                                    : "Equipamento SAT bloqueado com sucesso");
}

QByteArray Session::changeCode(const QByteArray& code, const QByteArray& confirmation)
{
    // The length counts UTF-8 bytes, so an accented letter takes two of the 32.
    if (code != confirmation || code.size() < 8 || code.size() > 32)
        return answer("Novo código de ativação inválido", 2);
    switches_.activationCode = QString::fromUtf8(code);
    device_.set(switches_);
    return answer("Código de ativação alterado com sucesso");
}

} // namespace sat_device
