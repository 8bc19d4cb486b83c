/*
 * Decides from a stored row whether an operation of the history may go on, and validates what the
 * operator types for it. The table pairs an operation with a predicate and a refusal text;
 * `recusa` works out the row's state once and walks the table from the top, and `exige` turns the
 * first hit into a message and an `Abort`. The two prompts at the end refuse in the same way, so a
 * caller that gets control back holds an accepted value.
 */
#include "history/guards.h"

#include "data/sale/document_state.h"
#include "platform/text.h"

namespace history {

using namespace data;
using enum DocumentState;

namespace {

// Counted after trimming, and 15 itself is accepted: 14 letters and a trailing space are 15 typed
// characters, yet they are refused.
constexpr qsizetype shortestJustification = 15;
constexpr qsizetype protocolDigits = 15;

struct Check {
    Operacao operacao;
    bool (*fails)(const Venda& row, DocumentState state);
    QString (*texto)(const Venda& row);
    // True unless a table entry ends in `false`, which makes `exige` call `ExibeMensagem` instead
    // of `ExibeMensagemSimples`.
    bool simples = true;
};

// Stands first for every operation in the table, so its message wins over whatever else the row
// fails.
bool isPreSale(const Venda& row, DocumentState)
{
    return tookSeriesOfCancelled(row);
}
// Reads the row and not its state, so a row can meet this and a test of its state at once; the
// order in the table then picks the message.
bool isAuthorisedOnce(const Venda& row, DocumentState)
{
    return holdsAuthorisation(row);
}
bool isCancelledDocument(const Venda&, DocumentState state)
{
    return state == Cancelled;
}
bool isVoidedNumber(const Venda&, DocumentState state)
{
    return state == Voided;
}
// Wider than the two tests of a single state above: it also takes a sale given up at the sale
// screen, which is neither Cancelled nor Voided.
bool isAnyCancellation(const Venda&, DocumentState state)
{
    return isCancelled(state);
}
bool isReplacedAttempt(const Venda& row, DocumentState)
{
    return wasReplacedByCopy(row);
}
bool hasNoKey(const Venda& row, DocumentState)
{
    return !hasKey(row);
}
bool hasNoAuthorisation(const Venda& row, DocumentState)
{
    return !holdsAuthorisation(row);
}
// A state of Cancelled or Voided makes up for a missing authorisation. A sale given up at the sale
// screen has neither state, so without an authorisation its e-mail is refused.
bool hasNoProtocolAtAll(const Venda& row, DocumentState state)
{
    return !holdsAuthorisation(row) && state != Cancelled && state != Voided;
}
bool isNotCancelled(const Venda&, DocumentState state)
{
    return !isCancelled(state);
}

// Order matters within an operation, since the first failing check gives the text. A row in state
// Cancelled that still holds its authorisation hears of the cancellation under `Enviar`, where
// that check comes earlier, but hears that it was already sent under `Inutilizar`, where
// `isAuthorisedOnce` comes earlier. The lambdas must capture nothing, or they would not convert to
// the function pointers of `Check`.
const Check checks[] = {
    {Operacao::Consultar, isPreSale,
     [](const Venda&) { return u"Não existe consulta disponível para documento com Série igual a: P"_s; }},

    {Operacao::Enviar, isPreSale,
     [](const Venda&) { return u"Envio não disponível para documento com série igual a: P"_s; }},
    {Operacao::Enviar, isCancelledDocument,
     [](const Venda& row) {
         return u"NFC-e selecionada, foi cancelada. Protocolo de cancelamento: "_s + row[VEN_A06_CHCANC];
     }},
    {Operacao::Enviar, isVoidedNumber,
     [](const Venda& row) {
         return u"NFC-e selecionada, foi inutilizada. Protocolo de inutilização: "_s +
                row[VEN_NR_PROTOCOLO_INUTILIZACAO];
     }},
    {Operacao::Enviar, isAuthorisedOnce,
     [](const Venda& row) {
         return u"NFC-e selecionada, já foi transmitida. Protocolo de autorização: "_s + row[VEN_NR_PROTOCOLO];
     }},
    // Cancelled at the sale screen: the authority may hold it, and a query settles it.
    {Operacao::Enviar, isAnyCancellation,
     [](const Venda&) {
         return u"NFC-e selecionada, foi cancelada. Realize a Consulta para atualizar o protocolo."_s;
     }},
    {Operacao::Enviar, isReplacedAttempt,
     [](const Venda& row) {
         // `VEN_NR_CCF` gives the number of the note issued in contingency, and `VEN_NUMERO` that
         // of the attempt it replaced.
         return u"NFC-e selecionada deve ser cancelada ou inutilizada. Foi gerada a NFC-e: %1 em Contingência para a "
                "NFC-e: %2"_s.arg(row[VEN_NR_CCF], row[VEN_NUMERO]);
     }},

    {Operacao::EnviarEmail, isPreSale,
     [](const Venda&) { return u"Opção não disponível para documento com série igual a: P"_s; }},
    {Operacao::EnviarEmail, hasNoProtocolAtAll,
     [](const Venda&) {
         return u"E-mail não pode ser enviado. NFC-e sem protocolo de autorização/cancelamento/inutilização. Realize a "
                "consulta para atualizar o protocolo."_s;
     },
     false},

    {Operacao::Cancelar, isPreSale,
     [](const Venda&) { return u"Opção não disponível para Documento com Série igual a: P"_s; }},
    {Operacao::Cancelar, isCancelledDocument, [](const Venda&) { return u"NFC-e já Cancelada."_s; }, false},
    {Operacao::Cancelar, isVoidedNumber, [](const Venda&) { return u"NFC-e já Inutilizada."_s; }, false},
    {Operacao::Cancelar, hasNoKey,
     [](const Venda&) { return u"Registro selecionado não pode ser Cancelado, sem Chave de acesso."_s; }, false},
    {Operacao::Cancelar, hasNoAuthorisation,
     [](const Venda&) {
         return u"Registro selecionado não pode ser Cancelado, sem Protocolo de envio. Realize a Consulta para "
                "atualizar o protocolo."_s;
     },
     false},

    {Operacao::Inutilizar, isPreSale,
     [](const Venda&) { return u"Opção não disponível para documento com série igual a: P"_s; }},
    {Operacao::Inutilizar, isAuthorisedOnce,
     [](const Venda&) { return u"NFC-e já foi enviada e não pode ser inutilizada."_s; }},
    {Operacao::Inutilizar, isCancelledDocument,
     [](const Venda&) { return u"NFC-e já foi cancelada e não pode ser inutilizada."_s; }},

    {Operacao::InformarCancelamento, isPreSale,
     [](const Venda&) { return u"Opção não disponível para Documento com Série igual a: P"_s; }},
    {Operacao::InformarCancelamento, isVoidedNumber,
     [](const Venda&) { return u"NFC-e NÃO pode ser Cancelada, já foi Inutilizada."_s; }, false},
    {Operacao::InformarCancelamento, isCancelledDocument, [](const Venda&) { return u"NFC-e já foi Cancelada."_s; },
     false},

    {Operacao::InformarInutilizacao, isPreSale,
     [](const Venda&) { return u"Opção não disponível para Documento com Série igual a: P"_s; }},
    {Operacao::InformarInutilizacao, isAuthorisedOnce,
     [](const Venda&) { return u"NFC-e NÃO pode ser Inutilizada, já foi Enviada."_s; }},
    {Operacao::InformarInutilizacao, isCancelledDocument,
     [](const Venda&) { return u"NFC-e NÃO pode ser Inutilizada, já foi Cancelada."_s; }},
    {Operacao::InformarInutilizacao, isVoidedNumber, [](const Venda&) { return u"A NFC-e já foi Inutilizada."_s; }},

    {Operacao::ImprimirComprovante, isPreSale,
     [](const Venda&) { return u"Opção não disponível para Documento com Série igual a: P"_s; }},
    {Operacao::ImprimirComprovante, isNotCancelled,
     [](const Venda&) {
         // This entry asks only for a cancelled state; whether the row holds a protocol to print
         // is tested by `ImprimirComprovante` itself.
         return u"Comprovante do Cancelamento/Inutilização não pode ser Impresso. NFC-e não foi Cancelada/Inutilizada"_s;
     }},
};

} // namespace

std::optional<Recusa> recusa(Operacao operacao, const Venda& row)
{
    const DocumentState state = documentState(row);
    for (const Check& check : checks) {
        if (check.operacao == operacao && check.fails(row, state))
            return Recusa{check.texto(row), check.simples};
    }
    // Also the result for an operation that has no entry in the table.
    return std::nullopt;
}

void exige(Operacao operacao, const Venda& row, station::Prompts& prompts)
{
    const std::optional<Recusa> found = recusa(operacao, row);
    if (!found)
        return;
    if (found->simples)
        prompts.ExibeMensagemSimples(found->texto);
    else
        prompts.ExibeMensagem(found->texto);
    throw Abort();
}

QString pedeJustificativa(station::Prompts& prompts, QString& ultima, const TextosJustificativa& textos)
{
    const std::optional<QString> typed = prompts.input(textos.titulo, u"Justificativa"_s, ultima);
    // No answer is told apart from an empty one, which has length 0 and gets the text for a short
    // justification.
    if (!typed) {
        prompts.ExibeMensagemSimples(textos.faltando);
        throw Abort();
    }
    if (typed->trimmed().size() < shortestJustification) {
        prompts.ExibeMensagemSimples(textos.curta);
        throw Abort();
    }
    // Written only once accepted, so a refused text leaves the previous one as the starting value
    // of the next prompt.
    ultima = typed->trimmed();
    return ultima;
}

QString pedeProtocolo(station::Prompts& prompts, const QString& tipo)
{
    const std::optional<QString> typed =
        prompts.input(u"Protocolo de "_s + tipo, u"Informe o Protocolo de "_s + tipo + u" retornado pela SEFAZ"_s);
    if (!typed) {
        prompts.ExibeMensagemSimples(u"O Protocolo de "_s + tipo + u" deve ser informado"_s);
        throw Abort();
    }
    // Separators drop out before the count: "123.456.789.012.345" leaves 15 digits and passes,
    // while 14 digits and a letter are refused. The caller gets the digits alone.
    const QString digits = platform::SomenteNumeros(*typed);
    if (digits.size() != protocolDigits) {
        prompts.ExibeMensagemSimples(u"O Protocolo de "_s + tipo + u", deve ser igual a 15 caracteres."_s);
        throw Abort();
    }
    return digits;
}

} // namespace history
