/*
 * Builds and stores a sale header for a number without one, either typed by the manager or taken
 * from the breaks found in the numbering. Both ways normalise the number to six digits, compare it
 * with the rows and the counter, derive an access key from number and date, and end in
 * `GerarNFCeParaInutilizacao`, which does the single insert. The typed number is also queried at
 * the authority under that key before it is stored; the breaks are stored without that query.
 */
#include "history/placeholder.h"

#include "data/sale/document_changes.h"
#include "data/sale/rules.h"
#include "data/schema/upgrade.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "issuing/identity.h"
#include "issuing/nfce/answer.h"
#include "issuing/nfce/setup.h"
#include "issuing/status.h"
#include "nfe/access_key.h"
#include "platform/text.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

namespace history {

using namespace data;
using station::TG;

namespace {

// The document model that goes into the access key.
constexpr int modeloNFCe = 65;
// The authority's status for a note that it does not have.
constexpr int notFound = 217;

/// The numeric code of a placeholder's key: its date as DDMMYYYY.
int codeOf(DateTime date)
{
    // 5 March 2024 gives 5000000 + 30000 + 2024 = 5032024: a leading zero of the day is lost. The
    // largest values, such as 31122024, fit an `int`.
    return date.date().day() * 1000000 + date.date().month() * 10000 + date.date().year();
}

QString keyOf(TG& g, const QString& number, DateTime date)
{
    // The series is the station's `Caixa`, and the emission type is the normal one. Number, date
    // and series must match those of the stored header, so callers pass the same `date` to both.
    return nfe::GerarChaveAcesso({.cUF = int(platform::toInteger(g.emitente.CodigoUF)),
                                  .dEmi = date,
                                  .CNPJCPF = platform::SomenteNumeros(g.emitente.CNPJ),
                                  .serie = int(platform::toInteger(g.sessao.Caixa)),
                                  .nNF = int(platform::toInteger(number)),
                                  .tpEmis = int(emissaoNormal),
                                  .cNF = codeOf(date),
                                  .mod = modeloNFCe},
                                 g.random);
}

/// The generator's next value: a number from it on has not been handed out.
qint64 counter(TG& g)
{
    return g.DM.Valor_Gerador(GEN_VEN_CONTADOR);
}

// Leaves the series out, so it matches the number in whatever series of the establishment. Callers
// that care for one series add `VEN_SERIE` themselves.
Where<Venda> holding(TG& g, const QString& number)
{
    return VEN_CODIGO_EMPRESA == g.sessao.Empresa && VEN_CODIGO_ESTAB == g.sessao.Estabelecimento &&
           VEN_NUMERO == number;
}

void requireValue(TG& g, const QString& value, const QString& refusal)
{
    if (value.trimmed().isEmpty()) {
        g.prompts.ExibeMensagemSimples(refusal);
        throw Abort();
    }
}

/// Stores the placeholder of `number` in one write: no local file is touched, so an open or unsent sale stays.
void GerarNFCeParaInutilizacao(TG& g, const QString& number, const QString& key, DateTime date, bool fromGaps)
{
    // Everything up to the write can end in `Abort`, and then nothing has been stored. The
    // required values are tested one by one, so the operator sees the first one missing.
    if (!issuing::VerificaDataUltimaVenda(g))
        throw Abort();
    issuing::ConfiguraSAT(g);
    requireValue(g, g.emitente.CNPJ, u"CNPJ do Estabelecimento deve ser informado no Varesso."_s);
    requireValue(g, g.emitente.IE, u"Inscrição Estadual do Estabelecimento deve ser informada no Varesso."_s);
    requireValue(g, g.emitente.UF, u"Sigla da UF do Estabelecimento deve ser informada no Varesso."_s);
    requireValue(g, g.emitente.CodigoMunicipio,
                 u"Código da Cidade do IBGE do Estabelecimento deve ser informado no Varesso."_s);
    requireValue(g, g.config.EmailCertificado.User,
                 u"Os dados do e-mail do Certificado devem ser informados. Verifique as configurações."_s);
    requireValue(g, g.config.EmailContingencia.User,
                 u"Os dados do e-mail da NFC-e de Contingência devem ser informados. Verifique as configurações."_s);
    requireValue(g, g.config.Email.User,
                 u"Os dados do e-mail do Resumo de Caixa devem ser informados. Verifique as configurações."_s);
    // For breaks the warning is left out, as it would otherwise stop the operator once for each
    // number.
    if (!fromGaps && g.config.emHomologacao()) {
        g.prompts.ExibeMensagemSimples(u"Atenção !!! Você está em AMBIENTE DE HOMOLOGAÇÃO.."_s);
        station::GravaLog(g, u"022 - AVISO:   NFC-e EMITIDO EM HOMOLOGAÇÃO: %1/%2"_s.arg(number, g.sessao.Caixa));
    }

    Venda header = g.DMXML.newHeader(number);
    // There is no real sale behind the row, so it goes to the final consumer. `VEN_NR_MD5_TXT`
    // gets the same date code that went into the key, and `VEN_CONTADOR` the number without its
    // zeros: "000123" becomes 123.
    header.set(VEN_IDENTIFICADOR, newIdentifier())
        .set(VEN_DT_EMISSAO, date.dateOnly())
        .set(VEN_CODIGO_CLIENTE, finalConsumerCode)
        .set(VEN_NOME_CLIENTE, finalConsumerName)
        .set(VEN_NR_MD5_TXT, QString::number(codeOf(date)))
        .set(VEN_CONTADOR, platform::toInteger(number));
    changes::numberGenerated(header, key);
    g.DM.write([&](Transaction& t) {
        // Checked again inside the transaction, because the caller's own check came earlier and
        // another station may have stored the number since. The throw comes before the insert, so
        // no row is added.
        if (t.count(holding(g, number) && VEN_SERIE == header[VEN_SERIE]) > 0)
            throw platform::Error(u"Já existe outra NFC-e com o Número Informado. NFC-e: "_s + number);
        t.insert(header);
    });
}

} // namespace

std::optional<QString> normalizaNumero(station::Prompts& prompts, const QString& typed, const QString& longMessage)
{
    // Other characters are dropped first: "12-3" is read as 123 and becomes "000123".
    const std::optional<qint64> value = platform::parseInteger(platform::SomenteNumeros(typed));
    if (!value)
        return std::nullopt;
    const QString number = platform::IntToStrZero(*value, 6);
    // Padding does not cut: 1234567 keeps its seven digits and is refused, while "0000123" passes,
    // since its zeros vanish in the conversion.
    if (number.size() > 6) {
        prompts.ExibeMensagemSimples(longMessage);
        throw Abort();
    }
    return number;
}

void GerarNumeroInutilizacao(TG& g, Historico&)
{
    if (!station::SolicitaSenhaGerente(g))
        throw Abort();
    const std::optional<QString> typed = g.prompts.input(u"ZOZ NFC-e"_s, u"Informe o Número da NFC-e:"_s);
    if (!typed)
        throw Abort();
    const std::optional<QString> number =
        normalizaNumero(g.prompts, *typed, u"O Número da NFC-e deve conter 6 dígitos."_s);
    if (!number)
        throw Abort();
    // Refuses a number held in a different series too, which is stricter than the check for
    // breaks.
    if (const std::optional<Venda> other = g.DM.read().find(holding(g, *number))) {
        g.prompts.ExibeMensagemSimples(
            u"Já existe outra NFC-e com o Número Informado. NFC-e: %1 Série: %2 Máquina: %3"_s.arg(
                (*other)[VEN_NUMERO], (*other)[VEN_SERIE], (*other)[VEN_NR_SERIE_IMPRESSORA_FISCAL]));
        throw Abort();
    }
    const qint64 next = counter(g);
    // The counter's value is itself not handed out yet: with the counter at 500, 499 is accepted
    // and 500 refused.
    if (platform::toInteger(*number) >= next) {
        g.prompts.ExibeMensagemSimples(
            u"Atenção !!! O Número Informado ( %1 ) está Maior que o Contador de NFC-e: %2"_s.arg(*number).arg(next));
        throw Abort();
    }
    const DateTime today = g.clock.today();
    if (!g.prompts.confirm(u"Confirma a Geração da NFC-e Número: %1 Série: %2 Data: %3 Para ser Inutilizada ?"_s.arg(
                               *number, g.sessao.Caixa, today.dateText()),
                           u"Confirmação"_s))
        throw Abort();

    g.fiscalMode().configureStored(g);
    const QString key = keyOf(g, *number, today);
    // The query needs just the key and the emission type, so a temporary header serves and no row
    // exists until the answer is known.
    const issuing::Answer answer =
        g.fiscalMode().queryStored(g, Venda().set(VEN_A05_ID, key).set(VEN_TPEMIS, emissaoNormal)).answer;
    // Tested before the protocol, so a cancelled note gets its own message even if the answer also
    // holds an authorisation.
    if (answer.outcome == issuing::Outcome::Cancelled) {
        g.prompts.ExibeMensagemSimples(u"NFC-e Já foi Cancelada Protocolo: %1 Status: %2 %3 %4"_s.arg(
            answer.cancellation.protocol, QString::number(answer.cStat), answer.xMotivo, answer.cancellation.xMotivo));
        throw Abort();
    }
    if (!answer.protocol.trimmed().isEmpty()) {
        g.prompts.ExibeMensagemSimples(u"NFC-e Já foi Autorizada Protocolo: %1 Status: %2 %3"_s.arg(
            answer.protocol, QString::number(answer.cStat), answer.xMotivo));
        throw Abort();
    }
    // Only an answer that the authority has no such note lets the number be taken.
    const QString reason = platform::orIfBlank(answer.xMotivo, answer.errorText).trimmed();
    if (answer.cStat != notFound && !reason.isEmpty()) {
        g.prompts.ExibeMensagemSimples(reason);
        throw Abort();
    }
    // Takes the very key that was queried, not a new one.
    GerarNFCeParaInutilizacao(g, *number, key, today, false);
    station::GravaLog(g, u"022 - AVISO: Incluiu MANUALMENTE número da NFC-e de: %1 Série: %2 Ano: %3 para ser "
                         "Cancelada/Inutilizada"_s.arg(*number, g.sessao.Caixa, QString::number(today.date().year())));
    g.prompts.ExibeMensagemSimples(u"Geração de Número para Inutilização realizada com sucesso. NFC-e "_s + *number);
}

void GerarNumerosQuebra(TG& g, const std::vector<Quebra>& quebras)
{
    if (!station::SolicitaSenhaGerente(g))
        throw Abort();
    std::vector<Quebra> ordered = quebras;
    // Ascending order is what lets the loop end at the first number that reaches the counter:
    // those after it are at least as high. With breaks 510, 120 and 480 and the counter at 500,
    // 120 and 480 are handled before 510 ends it.
    std::ranges::sort(ordered, {}, &Quebra::numero);
    try {
        for (const Quebra& quebra : ordered) {
            std::optional<QString> number;
            try {
                number =
                    normalizaNumero(g.prompts, QString::number(quebra.numero),
                                    u"O Número da NFC-e deve conter 6 dígitos. "_s + QString::number(quebra.numero));
            } catch (const Abort&) {
                // A number that is too long costs only itself. An `Abort` from the storing below
                // is not caught here and ends the whole generation.
                continue;
            }
            // Only this station's series counts: the same number in another series does not hide
            // the break.
            if (!number || g.DM.read().count(holding(g, *number) && VEN_SERIE == g.sessao.Caixa) > 0)
                continue;
            if (platform::toInteger(*number) >= counter(g)) {
                g.prompts.ExibeMensagemSimples(
                    u"Atenção !!! O Número Informado ( %1 ) está Maior que o Contador de NFC-e."_s.arg(*number));
                // Leaves without the closing message; the placeholders stored so far remain.
                return;
            }
            // A break without a date takes today's. The date shapes both the key and the row.
            const DateTime date = quebra.data.isZero() ? g.clock.today() : quebra.data;
            GerarNFCeParaInutilizacao(g, *number, keyOf(g, *number, date), date, true);
            station::GravaLog(g, u"022 - AVISO: Incluiu MANUALMENTE número da NFC-e de: %1 Série: %2 Ano: %3"_s.arg(
                                     *number, g.sessao.Caixa, QString::number(g.clock.today().date().year())));
        }
    } catch (const platform::Error& error) {
        // An error ends the loop, but each placeholder had its own write, so the earlier ones stay
        // stored.
        station::GravaLog(g, u"001 - ERRO:  "_s + error.message());
    }
    g.prompts.ExibeMensagemSimples(u"Geração de Número para Inutilização realizada com sucesso. NFC-e"_s);
}

} // namespace history
