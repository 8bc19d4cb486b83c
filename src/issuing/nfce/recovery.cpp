// The two ways out for a sale whose transmission got no answer: a query, or a copy issued off line.
#include "data/sale/document_changes.h"
#include "data/tdmxml.h"
#include "issuing/nfce/issue.h"
#include "issuing/nfce/setup.h"
#include "nfe/access_key.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "station/log.h"
#include "station/tg.h"

namespace issuing {

namespace {

constexpr qint64 lastNumber = 999'999;

// Numbers are tried one by one from the header's own plus one, so a gap left in the series is
// filled before higher numbers are reached. A header numbered "000123" starts at 124 and takes
// "000124" if no sale of that register holds it. From "000000" the search starts at "000001". A
// header that already stands at 999999 never enters the loop and ends in the error.
QString firstUnusedNumberAbove(station::TG& g, const data::Venda& header)
{
    // The series belongs to the search: the same number under another company, establishment or
    // series does not count as used.
    const auto ofRegister = VEN_CODIGO_EMPRESA == header[VEN_CODIGO_EMPRESA] &&
                            VEN_CODIGO_ESTAB == header[VEN_CODIGO_ESTAB] && VEN_SERIE == header[VEN_SERIE];
    data::Transaction database = g.DM.read();
    for (qint64 number = platform::toInteger(header[VEN_NUMERO]) + 1; number <= lastNumber; ++number) {
        // VEN_NUMERO is compared as text, so the candidate needs the six-digit padding of the
        // stored numbers; "124" would not match "000124".
        const QString text = platform::IntToStrZero(number, 6);
        if (database.count(ofRegister && VEN_NUMERO == text) == 0)
            return text;
    }
    throw platform::Error(u"A numeração da NFC-e desta série chegou ao fim."_s);
}

} // namespace

// Re-issues the current sale under a new number and tells whether that worked. A `platform::Error`
// from the search or from the writing is logged and becomes false; other exceptions pass through
// to the caller.
bool GeraContingencia(station::TG& g)
{
    data::VendaAtual& current = g.DMXML.vendaAtual;
    // The header, its number and its series are copied before `reissue` changes the current sale,
    // because the messages after it still have to name the first attempt.
    const data::Venda first = current.header();
    const QString firstNumber = first[VEN_NUMERO], series = first[VEN_SERIE];
    const QString waitText = u"Aguarde... Gerando Contingência: "_s;
    station::Waiting waiting(g.prompts, waitText + firstNumber);

    // A sale numbered zero keeps that number, closed; its copy takes the first free one like any other.
    const bool zeroed = platform::isBlank(firstNumber) || firstNumber == u"000000";
    const QString user = u" Usuário: "_s + g.sessao.Usuario.Codigo + u'-' + g.sessao.Usuario.Nome;
    if (zeroed)
        station::GravaLog(g, u"022 - AVISO:  Número Zerado ao Gerar Contingência: "_s + firstNumber + user);
    QString link;
    try {
        // The search stands inside the `try` as well, so a series that has run out of numbers is
        // logged and answered with false, just like a failed write.
        const QString number = firstUnusedNumberAbove(g, first);
        if (zeroed)
            station::GravaLog(g, u"022 - AVISO:  Gerou outro número para finalizar a Contingência: "_s + number + user);
        link = platform::NormalizaCodigoNumerico(number);
        // Both halves come from the same old header: the first attempt as it is to be kept, and
        // the copy under the new number. They are handed over together, so that neither is stored
        // without the other.
        data::changes::Replacement replacement = data::changes::replacedByCopy(first, number);
        current.reissue(std::move(replacement.firstAttempt), std::move(replacement.copy));
        // Set only once the copy is stored. After a failure the station keeps the coupon number
        // that it had.
        g.venda.NumeroCupom = number;
    } catch (const platform::Error& error) {
        // The copy is written in one transaction: what fails is the whole copy, never one item, card or instalment.
        station::GravaLog(
            g, u"001 - ERRO:  ERRO AO GRAVAR NO BD A NFC-e EM CONTINGENCIA. referente CF-e/Caixa %1/%2 %3"_s.arg(
                   firstNumber, series, error.message()));
        return false;
    }

    waiting.show(waitText + g.venda.NumeroCupom);
    // %2 stands twice because the copy stays in the series of the first attempt; only the number
    // differs.
    const QString notice = u"Não foi possível enviar a NFC-e: %1-%2 para SEFAZ, foi gerada a NFC-e %3-%2 em "
                           "Contingência. Após solucionados os problemas, a NFC-e deve ser consultada para verificar "
                           "o Status da mesma. Se já Enviada, Cancelar, se não, Inutilizar."_s;
    station::GravaLog(g, notice.arg(firstNumber, series, link), {.cupom = firstNumber});
    // The first attempt leaves the local files now if it can, and otherwise with its copy.
    g.DMXML.Atualiza_Retaguarda();
    return true;
}

QString offlineCopyWarning(const data::Venda& header)
{
    return u"Atenção !!! A NFC-e: %1 substitui, em Contingência, outra que a SEFAZ pode ter autorizado. Tecle F12 "
           "para Finalizar a Venda."_s.arg(header[VEN_NUMERO]);
}

// Asks the authority about the current sale and records what it says in the header. The answer is
// returned as well, so that the caller can show it, for example through `verdictOf`.
Answer ConsultaVendaAtual(station::TG& g)
{
    const data::Venda stored = g.DMXML.vendaAtual.header();
    g.fiscal.NFCeEmConsulta = stored[VEN_NUMERO];
    // May be null when there is no stored note to load. The query still goes out, since it needs
    // only the digits of the access key, and the pointer is tested again before the sale is
    // updated from the document.
    const sefaz::NotaFiscal* document = loadStoredDocument(g.NFe, stored);
    const Answer answer = queryDocument(g.NFe, platform::SomenteNumeros(stored[VEN_A05_ID]));
    // Such an answer is logged, yet it still goes through `recordAnswer` below like any other.
    if (answer.isForeign || answer.lacksDigest)
        station::GravaLog(g, u"022 - AVISO: NFC-e: %1 %2"_s.arg(stored[VEN_NUMERO], answer.errorText));

    editHeader(g, [&](data::Venda& header) {
        recordAnswer(header, answer, document);
        if (answer.outcome == Outcome::Authorised && document)
            AtualizarVendaParcial(header, *document, answer, g.sessao.Identificador);
        // Tested after `recordAnswer`, because it is the freshly recorded state that decides. A
        // finished sale is marked "N" for export; any other is left as unsettled.
        if (data::isFinished(header))
            header.set(VEN_EXPORTOU_RETAGUARDA, u"N"_s);
        else
            data::changes::unsettled(header);
    });
    return answer;
}

// Builds the key from the header alone, so the number, series, date and emission type must be
// final before the call. The text fields are read as integers: number "000124" enters the key as
// 124, and a text that is no number enters as 0.
QString accessKeyOf(const station::TG& g, const data::Venda& header)
{
    return nfe::GerarChaveAcesso({.cUF = static_cast<int>(header[VEN_B02_CUF]),
                                  .dEmi = header[VEN_DT_EMISSAO],
                                  .CNPJCPF = platform::SomenteNumeros(header[VEN_C02_CNPJ]),
                                  .serie = header[VEN_SERIE].toInt(),
                                  .nNF = header[VEN_NUMERO].toInt(),
                                  .tpEmis = static_cast<int>(header[VEN_TPEMIS]),
                                  .cNF = header[VEN_NR_MD5_TXT].toInt(),
                                  .mod = 65},
                                 g.random);
}

// Turns an answer into the text for the operator. A cancelled note is reported with the protocol
// and status of its cancellation, not with those of the query.
QString verdictOf(const Answer& answer)
{
    const auto& cancellation = answer.cancellation;
    switch (answer.outcome) {
    case Outcome::Authorised:
        return u"NFC-e Autorizada Protocolo: %1 Status: %2 %3"_s.arg(answer.protocol, QString::number(answer.cStat),
                                                                     answer.xMotivo);
    case Outcome::Cancelled:
        return u"NFC-e Cancelada Protocolo: %1 Status: %2 %3 %4"_s.arg(
            cancellation.protocol, QString::number(cancellation.cStat), answer.xMotivo, cancellation.xMotivo);
    default:
        // Status 0 with an error text means that no status came from the authority, so the error
        // stands alone. With any other status, or without an error text, the fixed sentence comes
        // first and is followed by the error text or, if that is blank, by `xMotivo`.
        return answer.cStat == 0 && !answer.errorText.isEmpty()
                   ? answer.errorText
                   : u"Protoloco de autorização não retornado pela SEFAZ. Motivo: "_s +
                         platform::orIfBlank(answer.errorText, answer.xMotivo);
    }
}

QString transmissionWarning(const data::Venda& header)
{
    return u"Atenção !!! Foi realizada uma tentativa de transmissão da NFC-e: %1 em: %2 Realize a Consulta \"F11\" "
           "para verificar o Status da mesma."_s.arg(header[VEN_NUMERO], header[VEN_DT_TRANSMISSAO].dateText());
}

} // namespace issuing
