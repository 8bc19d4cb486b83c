/*
 * Checks which operations a stored sale may undergo and which typed answers are taken, with no
 * shop, database or authority behind it. Small builders make rows in typical states, the later
 * ones derived from the earlier by changing a few columns, and the case table alters those rows
 * further. recusa only reports: it gives the refusal or nothing. The functions that ask the
 * operator for text show why an answer will not do and then throw Abort.
 */
#include "data/sale/document_state.h"
#include "history/guards.h"
#include "shop/scripted_prompts.h"

using namespace data;
using namespace history;

namespace {

// The base of the other builders, returned by value so that a case can alter its own copy. The key
// has its full 44 digits, with series 001 and number 000000123 inside it as in the columns.
Venda authorised()
{
    Venda row;
    row.set(VEN_NUMERO, u"000123"_s)
        .set(VEN_SERIE, u"001"_s)
        .set(VEN_TIPO, u"NFCE"_s)
        .set(VEN_TPEMIS, emissaoNormal)
        .set(VEN_VENDA_ENCERRADA, u"S"_s)
        .set(VEN_A05_ID, u"35270312345678000195650010000001231000001234"_s)
        .set(VEN_STATUS_NFCE, u"100"_s)
        .set(VEN_NR_PROTOCOLO, u"135270000000001"_s);
    return row;
}

Venda unsent()
{
    return authorised().set(VEN_TPEMIS, emissaoOffLine).set(VEN_NR_PROTOCOLO, {}).set(VEN_STATUS_NFCE, {});
}

// Keeps the authorisation beside the cancellation protocol. The mark alone is not enough: the
// table lets Cancelar take an authorised row with S and no such protocol.
Venda cancelled()
{
    return authorised().set(VEN_VENDA_CANCELADA, u"S"_s).set(VEN_A06_CHCANC, u"135270000000002"_s);
}

// Shares the S mark with a cancelled row; the voiding protocol, with no authorisation, tells the
// two apart.
Venda voided()
{
    return unsent()
        .set(VEN_TPEMIS, emissaoNormal)
        .set(VEN_VENDA_CANCELADA, u"S"_s)
        .set(VEN_NR_PROTOCOLO_INUTILIZACAO, u"135270000000003"_s);
}

TEST(Guards, EachOperationRefusesWhatItMayNotTouch)
{
    // An empty refusal means that the operation is allowed; otherwise the text is a fragment that
    // the refusal must hold. A protocol does not suffice by itself: with status 110 Cancelar still
    // refuses the row for lack of one.
    const struct {
        Operacao operacao;
        Venda row;
        QString refusal;
    } cases[] = {
        {Operacao::Consultar, authorised().set(VEN_SERIE, u"P001"_s), u"consulta disponível"_s},
        {Operacao::Consultar, cancelled(), {}},
        {Operacao::Enviar, unsent(), {}},
        {Operacao::Enviar, authorised(), u"já foi transmitida. Protocolo de autorização: 135270000000001"_s},
        {Operacao::Enviar, cancelled(), u"foi cancelada. Protocolo de cancelamento: 135270000000002"_s},
        {Operacao::Enviar, voided(), u"foi inutilizada"_s},
        {Operacao::Enviar, unsent().set(VEN_VENDA_CANCELADA, u"S"_s), u"foi cancelada"_s},
        {Operacao::Enviar, unsent().set(VEN_TPEMIS, emissaoNormal).set(VEN_NR_CCF, u"124"_s),
         u"Foi gerada a NFC-e: 124 em Contingência para a NFC-e: 000123"_s},
        {Operacao::EnviarEmail, unsent(), u"E-mail não pode ser enviado"_s},
        {Operacao::EnviarEmail, voided(), {}},
        {Operacao::Cancelar, authorised(), {}},
        {Operacao::Cancelar, cancelled(), u"NFC-e já Cancelada."_s},
        {Operacao::Cancelar, voided(), u"NFC-e já Inutilizada."_s},
        {Operacao::Cancelar, authorised().set(VEN_A05_ID, {}), u"sem Chave de acesso."_s},
        {Operacao::Cancelar, unsent(), u"sem Protocolo de envio"_s},
        {Operacao::Cancelar, authorised().set(VEN_NR_PROTOCOLO, u"1"_s).set(VEN_STATUS_NFCE, u"110"_s),
         u"sem Protocolo de envio"_s},
        {Operacao::Cancelar, authorised().set(VEN_VENDA_CANCELADA, u"S"_s), {}},
        {Operacao::Inutilizar, unsent().set(VEN_TPEMIS, emissaoNormal).set(VEN_NR_CCF, u"124"_s), {}},
        {Operacao::Inutilizar, voided(), {}},
        {Operacao::Inutilizar, authorised(), u"já foi enviada"_s},
        {Operacao::Inutilizar, unsent().set(VEN_SERIE, u"P001"_s), u"documento com série igual a: P"_s},
        {Operacao::InformarCancelamento, voided(), u"já foi Inutilizada."_s},
        {Operacao::InformarCancelamento, cancelled(), u"NFC-e já foi Cancelada."_s},
        {Operacao::ImprimirComprovante, authorised(), u"NFC-e não foi Cancelada/Inutilizada"_s},
        {Operacao::ImprimirComprovante, cancelled(), {}},
        // A key, a link or a protocol of spaces, as a restore or another program may leave it, is blank.
        {Operacao::Cancelar, authorised().set(VEN_A05_ID, QString(44, u' ')), u"sem Chave de acesso."_s},
        {Operacao::Cancelar, authorised().set(VEN_NR_PROTOCOLO, QString(15, u' ')), u"sem Protocolo de envio"_s},
        {Operacao::Enviar, unsent().set(VEN_NR_CCF, u"   "_s), {}},
        {Operacao::Inutilizar, authorised().set(VEN_NR_PROTOCOLO, QString(15, u' ')), {}},
        {Operacao::EnviarEmail, unsent().set(VEN_NR_PROTOCOLO, QString(15, u' ')), u"E-mail não pode ser enviado"_s},
        {Operacao::Enviar, cancelled().set(VEN_A06_CHCANC, QString(15, u' ')).set(VEN_NR_PROTOCOLO, {}),
         u"Realize a Consulta para atualizar o protocolo."_s},
    };
    // The cases go on after a failure. found->texto is read only when the check fails, which is
    // when found has a value.
    for (const auto& c : cases) {
        const std::optional<Recusa> found = recusa(c.operacao, c.row);
        if (c.refusal.isEmpty())
            EXPECT_FALSE(found) << found->texto.toStdString();
        else
            EXPECT_TRUE(found && found->texto.contains(c.refusal)) << c.refusal.toStdString();
    }
}

TEST(Guards, AJustificationNeedsFifteenCharactersAndIsKept)
{
    QString last = u"anterior"_s;
    {
        shop::ScriptedPrompts prompts;
        // Blanks at the ends do not count: 17 characters are typed, 13 remain and are refused.
        prompts.expectInput(u"WebServices Cancelamento"_s, u"  quatorze letr  "_s);
        prompts.expectPlainMessage(u"deve conter mais de 15 caracteres."_s);
        EXPECT_THROW(pedeJustificativa(prompts, last, justificativaCancelamento), Abort);
        // nullopt is an input that the operator gave up, which has a message of its own.
        prompts.expectInput(u"Justificativa"_s, std::nullopt);
        prompts.expectPlainMessage(u"O Motivo do cancelamento deve ser informado"_s);
        EXPECT_THROW(pedeJustificativa(prompts, last, justificativaCancelamento), Abort);
        EXPECT_EQ(last, u"anterior"_s);
        // Exactly 15 characters are enough, and only an accepted text replaces the kept one.
        prompts.expectInput(u"Justificativa"_s, u"quinze letras!!"_s);
        EXPECT_EQ(pedeJustificativa(prompts, last, justificativaCancelamento), u"quinze letras!!"_s);
        EXPECT_EQ(last, u"quinze letras!!"_s);
    }
}

TEST(Guards, ATypedProtocolHasFifteenDigits)
{
    shop::ScriptedPrompts prompts;
    // 14 and 16 digits, one on either side of the length that is taken.
    for (const QString& typed : {u"13527000000000"_s, u"1352700000000012"_s}) {
        prompts.expectInput(u"Protocolo de Cancelamento"_s, typed);
        prompts.expectPlainMessage(u"deve ser igual a 15 caracteres."_s);
        EXPECT_THROW(pedeProtocolo(prompts, u"Cancelamento"_s), Abort);
    }
    // The points are removed before counting: 19 characters typed, 15 digits left.
    prompts.expectInput(u"Protocolo de Inutilização"_s, u"135.270.000.000.001"_s);
    EXPECT_EQ(pedeProtocolo(prompts, u"Inutilização"_s), u"135270000000001"_s);
}

} // namespace
