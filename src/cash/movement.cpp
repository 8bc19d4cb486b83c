/*
 * Records a withdrawal or a float and prints its receipts. `registraMovimento` leads: it checks
 * the entry, tries the printer, saves the record, prints, uploads, opens the drawer and gives the
 * last message. The save is the turning point: before it a failure ends the movement, after it
 * failures are only noted in the outcome, because the movement stands. Where the NFC-e and SAT
 * modes differ, the code asks the `Politica` that `politicaDe` picks for the session.
 */
#include "cash/movement.h"

#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "printing/text_layout.h"
#include "receipts/common_lines.h"
#include "receipts/printer_setup.h"
#include "station/access.h"
#include "station/cash_control.h"
#include "station/log.h"
#include "station/tg.h"

#include <QScopeGuard>

namespace cash {

using data::SangriaSuprimento;
using platform::formatDecimal;
using platform::PreencheEspacosDireita;
using platform::PreencheEspacosEsquerda;
using station::TG;

namespace {

/// What the two modes do differently with a movement.
struct Politica {
    /// Whether the receipts print at all.
    bool (*imprime)(const TG& g);
    /// Whether a printer that does not answer stops the movement before it is recorded.
    bool exigeImpressora;
    // `numero` is passed apart from the movement because a complementary receipt shows its own
    // number, not the movement's.
    QStringList (*rodape)(const TG& g, const QString& numero, DateTime now);
    bool limpaAposRegistro;
};

// Values follow the order of the fields in `Politica`. This mode can have printing switched off,
// and a silent printer does not stop it.
const Politica nfce{
    [](const TG& g) { return !g.config.UsarFortes; },
    false,
    [](const TG& g, const QString& numero, DateTime now) {
        return QStringList{u"</ae><n>COO:   "_s + numero + u" - CAIXA: "_s + g.sessao.Caixa + u" - "_s +
                               now.format(u"dd/mm/yyyy hh:nn"),
                           u"</ae><n>NFC-e: "_s + printing::literal(g.sessao.Identificador)};
    },
    true,
};

// This mode has no setting to skip the receipts, and refuses to record while the printer does not
// answer.
const Politica sat{
    [](const TG&) { return true; },
    true,
    [](const TG& g, const QString& numero, DateTime now) {
        return QStringList{u"</ae><n>SAT: "_s + printing::literal(g.sessao.Identificador) + u" - CAIXA: "_s +
                               g.sessao.Caixa + u" - "_s + now.format(u"dd/mm/yyyy hh:nn"),
                           u"</ae><n>COO: "_s + numero};
    },
    false,
};

const Politica& politicaDe(const TG& g)
{
    return g.sessao.SAT ? sat : nfce;
}

// A line of 30 + 18 = 48 characters. The dashes above the total in `comprovantePrincipal` use the
// same split, so the two must change together.
QString coluna(const QString& descricao, const QString& valor)
{
    return PreencheEspacosDireita(descricao, 30) + PreencheEspacosEsquerda(valor, 18);
}

// The value is cut to 30 characters before `literal` sees it, so the limit counts the text itself
// and nothing `literal` may add.
QString campo(const QString& rotulo, const QString& valor)
{
    return u"</ae></n>"_s + rotulo + printing::literal(valor.left(30).toUpper());
}

/// Lines 1 to 6 of every receipt of the movement; the float's line 7 is added by the main receipt.
QStringList cabecalho(const SangriaSuprimento& movimento)
{
    const bool isWithdrawal = movimento[SAN_TIPO] == u"SAN";
    return {u"</ae></linha_dupla>"_s,
            u"</ce><n>**** "_s + (isWithdrawal ? u"SANGRIA"_s : u"SUPRIMENTO"_s) + u" ****"_s,
            u"</ae></n></linha_simples>"_s,
            campo(u"Motivo........: "_s, movimento[SAN_MOTIVO]),
            campo(u"Gerente.......: "_s, movimento[SAN_NOME_GERENTE]),
            campo(u"Operador......: "_s, movimento[SAN_NOME_OPERADOR])};
}

// Leaves `SAN_NUMERO_COO` unset: the number arrives with the record that `recordMovement` returns.
// A float also leaves the columns of the means unset.
SangriaSuprimento movimentoDe(const TG& g, const Lancamento& lancamento)
{
    SangriaSuprimento movimento;
    movimento.set(SAN_CODIGO_OPERADOR, g.sessao.Operador.Codigo)
        .set(SAN_NOME_OPERADOR, g.sessao.Operador.Nome)
        .set(SAN_CODIGO_GERENTE, g.sessao.Gerente.Codigo)
        .set(SAN_NOME_GERENTE, g.sessao.Gerente.Nome)
        .set(SAN_MOTIVO, lancamento.motivo.trimmed().toUpper())
        .set(SAN_VALOR, lancamento.valor);
    if (lancamento.tipo == TipoMovimento::Suprimento)
        return movimento.set(SAN_TIPO, u"SUP"_s);
    movimento.set(SAN_TIPO, u"SAN"_s);
    // Row and amount share a position, so the entry must list its amounts in the order of `meios`.
    for (std::size_t position = 0; position < meios.size(); ++position)
        movimento.set(meios[position].valor, lancamento.meios[position]);
    return movimento;
}

/// Nothing but `Abort` leaves it.
std::optional<Resultado> recusa(TG& g, const Lancamento& lancamento)
{
    const auto refuse = [&](const QString& message, Campo campo) {
        g.prompts.ExibeMensagem(message);
        return Resultado{Desfecho::Recusado, campo};
    };
    if (!lancamento.valor.isPositive())
        return refuse(u"Informe um valor válido !"_s, Campo::Valor);
    const bool hasMotive = !lancamento.motivo.trimmed().isEmpty();
    if (lancamento.tipo == TipoMovimento::Sangria) {
        if (!hasMotive)
            return refuse(u"O Motivo deve ser informado."_s, Campo::Motivo);
        // `ValidarCalculos` has already shown its message, so none is added here.
        if (!ValidarCalculos(g, lancamento))
            return Resultado{Desfecho::Recusado, Campo::Valor};
    } else if (lancamento.valor > limiteSuprimento) {
        if (!station::SolicitaSenhaGerente(g)) {
            g.prompts.ExibeMensagem(
                u"A senha do gerente é necessária para registrar suprimentos com valor superior a R$ 500,00 "_s);
            return Resultado{Desfecho::Fechar};
        }
    } else if (!hasMotive) {
        return refuse(u"O Motivo deve ser informado."_s, Campo::Motivo);
    }
    return std::nullopt;
}

/// False when a printer that must answer did not.
bool preparaImpressora(TG& g, const Politica& politica)
{
    if (!politica.imprime(g))
        return true;
    try {
        receipts::printLines(g, {u"</zera>"_s});
        return true;
    } catch (const platform::Error& error) {
        if (!politica.exigeImpressora)
            return true;
        g.prompts.ExibeMensagem(u"Impressora não responde. Verifique se a impressora está ligada e com Papel. "_s +
                                error.message());
        return false;
    }
}

/// False after a receipt or its number failed, as the operator was told.
bool imprimeComplementares(TG& g, const Politica& politica, const SangriaSuprimento& movimento)
{
    for (const Meio& meio : meios) {
        const Currency valor = movimento[meio.valor];
        if (valor.isZero())
            continue;
        // Without printing, the means takes the movement's own number. With printing, each receipt
        // draws another, padded to six digits: 4215 becomes 004215.
        QString numero = movimento[SAN_NUMERO_COO];
        if (politica.imprime(g)) {
            numero = platform::IntToStrZero(GeraNumeroComprovante(g), 6);
            try {
                receipts::printLines(g, comprovanteComplementar(g, movimento, meio, numero, g.clock.now()));
            } catch (const platform::Error& error) {
                const QString text = u"Erro ao Imprimir Relatório Complementar de Sangria. "_s + error.message();
                g.prompts.ExibeMensagem(text);
                station::GravaLog(g, u"001 - ERRO:  "_s + text);
                return false;
            }
        }
        try {
            // Comes after the printing, so a receipt that failed leaves no number in the record.
            g.DMXML.numberMovement(movimento, meio.numero, numero);
        } catch (const platform::Error& error) {
            g.prompts.ExibeMensagem(u"Erro : "_s + error.message());
            station::GravaLog(g, u"001 - ERRO:  Erro ao imprimir Comprovante de Sangria. "_s + error.message());
            return false;
        }
    }
    return true;
}

/// The last word to the operator. After a failure the movement stands all the same, and saying so keeps it from
/// being recorded twice.
QString desfechoDe(const SangriaSuprimento& movimento, bool completo)
{
    if (completo)
        return u"Operação realizada com sucesso !"_s;
    const QString numero = movimento[SAN_NUMERO_COO];
    return movimento[SAN_TIPO] == u"SAN"
               ? u"A Sangria foi registrada (COO %1), mas houve erro nos comprovantes. Não a registre novamente."_s.arg(
                     numero)
               : u"O Suprimento foi registrado (COO %1), mas houve erro no comprovante. Não o registre novamente."_s
                     .arg(numero);
}

} // namespace

bool limpaAposRegistro(const TG& g)
{
    return politicaDe(g).limpaAposRegistro;
}

QString nomeDe(TipoMovimento tipo)
{
    return tipo == TipoMovimento::Sangria ? u"Sangria"_s : u"Suprimento"_s;
}

// Checks that the split adds up to the withdrawal. Both sides are rounded before the exact
// comparison, so digits below the rounding cannot cause a refusal. Cash 60 and card 40 pass for
// 100; 60 and 30 are refused with both figures shown. A sum of zero or less has a message of its
// own.
bool ValidarCalculos(TG& g, const Lancamento& lancamento)
{
    Currency soma;
    for (const Currency valor : lancamento.meios)
        soma += valor;
    soma = Arredonda(soma);
    if (!soma.isPositive()) {
        g.prompts.ExibeMensagem(u"Os Meios de Pagamento ( A Vista ou A Prazo ) devem ser informados."_s);
        return false;
    }
    const Currency valor = Arredonda(lancamento.valor);
    if (soma != valor) {
        g.prompts.ExibeMensagem(u"A Soma dos Meios de Pagamento ( %1 ) deve ser igual ao Vlr da Sangria ( %2 )"_s.arg(
            formatDecimal(soma), formatDecimal(valor)));
        return false;
    }
    return true;
}

// Draws a random number bounded by the time read as hhmmss: at 14:35:20 the bound is 143520. It
// never needs more than six digits, as the largest bound is 235959. Exactly at midnight the bound
// is 0 and the result is 0, without asking the generator for an empty range.
qint64 GeraNumeroComprovante(TG& g)
{
    const QTime now = g.clock.now().time();
    const int limit = now.hour() * 10000 + now.minute() * 100 + now.second();
    return limit == 0 ? 0 : g.random.below(limit);
}

// `Recusado`, `Fechar` and `Falhou` come from before the save or from the save itself.
// `RegistradoComFalhas` means that the movement is recorded and only its receipts or their numbers
// failed, so the caller must not offer it for another try.
Resultado registraMovimento(TG& g, const Lancamento& lancamento)
{
    station::TravarTecladoGeral(g);
    // Unlocks the keyboard on every way out, including the early returns and an exception such as
    // the `Abort` that can leave `recusa`.
    const auto unlock = qScopeGuard([&g] { station::DestravarTecladoGeral(g); });
    if (const std::optional<Resultado> refused = recusa(g, lancamento))
        return *refused;

    const Politica& politica = politicaDe(g);
    if (!preparaImpressora(g, politica))
        return {Desfecho::Falhou};

    SangriaSuprimento movimento;
    try {
        // The result replaces the empty movement because it carries the number that receipts and
        // messages use. The generator is handed over as a function, so the number is drawn inside
        // the save.
        movimento = g.DMXML.recordMovement(movimentoDe(g, lancamento), [&g] { return GeraNumeroComprovante(g); });
    } catch (const platform::Error& error) {
        const QString text = u"Erro ao Gravar os dados da Sangria/Suprimento."_s;
        g.prompts.ExibeMensagem(text, error.message());
        station::GravaLog(g, u"010 - ERRO de BD:  "_s + text + u' ' + error.message());
        return {Desfecho::Falhou};
    }
    station::AtualizaControlaValores(g);
    const bool isWithdrawal = lancamento.tipo == TipoMovimento::Sangria;
    station::GravaLog(g, (isWithdrawal ? u"022 - AVISO: 055 - Realizou a Sangria de R$ "_s
                                       : u"022 - AVISO: 056 - Realizou o Suprimento de R$ "_s) +
                             formatDecimal(lancamento.valor));

    // A float has no split, so it skips the complementary receipts. From here `completo` can only
    // turn false: the main receipt is still tried after a complementary one failed, and its
    // success does not hide that failure.
    bool completo = !isWithdrawal || imprimeComplementares(g, politica, movimento);
    if (politica.imprime(g)) {
        try {
            receipts::printLines(g, comprovantePrincipal(g, movimento, g.clock.now()));
        } catch (const platform::Error& error) {
            g.prompts.ExibeMensagem(u"Erro: "_s + error.message());
            completo = false;
        }
    }
    // The upload reports its own failures, and the movement waits in the local file for the next one.
    g.DMXML.Atualiza_Retaguarda();
    receipts::AbreGaveta(g);
    // Comes after the upload and the drawer, so neither waits for the operator to answer.
    g.prompts.ExibeMensagem(desfechoDe(movimento, completo));
    return {completo ? Desfecho::Registrado : Desfecho::RegistradoComFalhas};
}

// Builds the lines without printing them. A float adds its means, which is fixed as cash, and its
// value to the heading; a withdrawal adds the table of means with a total. The footer shows the
// movement's own number.
QStringList comprovantePrincipal(TG& g, const SangriaSuprimento& movimento, DateTime now)
{
    const QString valor = formatDecimal(movimento[SAN_VALOR]);
    const QString rule = u"</ae></n></linha_simples>"_s;
    QStringList lines = cabecalho(movimento);
    const bool isWithdrawal = movimento[SAN_TIPO] == u"SAN";
    if (!isWithdrawal)
        lines << u"</ae></n>Meio de Pagto.: DINHEIRO"_s << u"</ae></n>Valor.........: "_s + valor;
    lines << rule;
    if (isWithdrawal) {
        lines << u"</ce><n>**** MEIOS DE PAGAMENTO ****"_s << rule
              << u"</ae></n>"_s + coluna(u"DESCRICAO"_s, u"VALOR (R$)"_s) << rule;
        for (const Meio& meio : meios) {
            // A means without value is still listed as zero unless its row sets `soPreenchido`: an
            // empty "Boleto" appears, an empty "Vale Frete" does not.
            if (!meio.soPreenchido || !movimento[meio.valor].isZero())
                lines << u"</ae></n>"_s + coluna(meio.nomePrincipal, formatDecimal(movimento[meio.valor]));
        }
        lines << u"</ae></n>"_s + QString(30, u' ') + QString(18, u'-')
              << u"</ae><n>"_s + coluna(u"TOTAL DA SANGRIA:"_s, valor) << rule;
    }
    lines << politicaDe(g).rodape(g, movimento[SAN_NUMERO_COO], now);
    return lines << u"</ae></n></linha_dupla>"_s << u"</corte_parcial>"_s;
}

// The receipt of one means: the heading of the main receipt, a single amount, and a footer with
// `numero`. It uses `nome`, so a card paid in instalments reads "Cartão" here and "Cartão Prazo"
// on the main receipt.
QStringList comprovanteComplementar(TG& g, const SangriaSuprimento& movimento, const Meio& meio, const QString& numero,
                                    DateTime now)
{
    const QString rule = u"</ae></n></linha_simples>"_s;
    QStringList lines = cabecalho(movimento);
    lines << rule << u"</ce><n>**** MEIO DE PAGAMENTO ****"_s << rule
          << u"</ae></n>"_s + coluna(meio.nome, formatDecimal(movimento[meio.valor])) << rule;
    lines << politicaDe(g).rodape(g, numero, now);
    return lines << u"</ae></linha_dupla>"_s << u"</corte_parcial>"_s;
}

} // namespace cash
