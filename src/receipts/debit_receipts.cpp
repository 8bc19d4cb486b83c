/*
 * Builds the customer's debit receipts for vouchers, account, promissory notes and boletos, and
 * prints them or keeps them in a text file for each sale. `debitsOf` decides what is due,
 * `debitReceipt` lays out each one, and `writeDebitReceipts` stores them all in the file that
 * `printReceiptFile` later reads back. The full account receipt goes another way:
 * `printAccountDebit` builds it from the current sale and prints it directly. File lines are in
 * Windows-1252, so writing and reading must keep to the same code page and the same
 * `receiptFilePath`.
 */
#include "receipts/debit_receipts.h"

#include "data/tdmxml.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printing/text_layout.h"
#include "receipts/common_lines.h"
#include "station/log.h"
#include "station/tg.h"

using platform::CodePage;
using printing::FormatarValorBR;
using printing::literal;
using station::TG;

namespace receipts {
namespace {

// Breaks the line on paper within a single entry of the list, so that a value of several lines is
// still one line in the file.
const QString feed = u"</lf>"_s;
const QString accountTitle = u"</ce><n>COMPROVANTE DE DEBITO NO CONTA CORRENTE"_s;

// What differs from one debit to the next; `debitReceipt` adds the customer, the signature and the
// cut.
struct Debit {
    QString title;
    QString values;
    // Moves the blank line: a boleto has none before its values, but gets one after the signature
    // when `sat` is set.
    bool isBoleto = false;
};

QStringList signature()
{
    return {feed,
            u"</ce><n>GUARDE PARA SEU CONTROLE"_s,
            u"</ce><n>RECONHECO E PAGAREI O DEBITO ACIMA"_s,
            feed,
            feed,
            u"</ce><n>"_s + QString(35, u'-'),
            u"</ce><n>ASSINATURA"_s};
}

int copiesOf(const station::ConfiguracaoPDV& config)
{
    return config.ComprovanteDebito2Vias ? 2 : 1;
}

/// `kind` is the instalments' PAR_TIPO.
QString instalments(const data::RegistroVenda& sale, QStringView kind)
{
    const data::Venda& header = sale.header;
    // What was paid at once is the total less all that is owed later: 100,00 with 60,00 in
    // promissory notes gives 40,00.
    const Currency downPayment =
        header[VEN_VLR_TOTAL] - header[VEN_VLR_CONTA_CORRENTE] - header[VEN_VLR_PROMISSORIA] - header[VEN_VLR_BOLETO];
    QString text = feed + u"VLR. ENTRADA: "_s + FormatarValorBR(downPayment) + feed +
                   u"PARCELAMENTO:     DATA              VALOR"_s;
    for (const data::ParcelaVenda& instalment : sale.instalments) {
        // A sale may have instalments of both kinds, and each receipt lists only its own.
        if (instalment[PAR_TIPO] == kind) {
            // 18 blanks put the date under "DATA"; with its 10 characters, a blank and 12 for the
            // amount, the amounts line up on the right at column 41.
            text += feed + QString(18, u' ') + instalment[PAR_DT_PARCELA].dateText() + u' ' +
                    FormatarValorBR(instalment[PAR_VLR_PARCELA]).rightJustified(12);
        }
    }
    return text;
}

std::vector<Debit> debitsOf(const data::RegistroVenda& sale, const Closing& closing,
                            const station::ConfiguracaoPDV& config, bool sat)
{
    const data::Venda& header = sale.header;
    const auto value = [&](auto column) { return QString(u"VALOR...: "_s + FormatarValorBR(header[column])); };
    std::vector<Debit> debits;
    // The voucher receipt has its own setting and comes first; the setting below governs the other
    // three.
    if (config.ImprimeReciboVendaTicket && !header[VEN_VLR_TICKET].isZero()) {
        debits.push_back(
            {u"</ce><n>COMPROVANTE DE DEBITO"_s,
             u"TIPO....: "_s + printing::literalLines(closing.tipoVale, feed) + feed + value(VEN_VLR_TICKET)});
    }
    if (!config.ImprimeReciboVendaCC)
        return debits;
    // Without `sat` the account debit is left out here, and `writeDebitReceipts` reports it as due
    // by its own test.
    if (sat && owesOnAccount(header))
        debits.push_back({accountTitle, value(VEN_VLR_CONTA_CORRENTE)});
    if (!header[VEN_VLR_PROMISSORIA].isZero())
        debits.push_back({u"</ce><n>COMPROVANTE DE DEBITO - PROMISSORIAS"_s, instalments(sale, u"07")});
    if (!header[VEN_VLR_BOLETO].isZero())
        debits.push_back({u"</ce><n>COMPROVANTE DE DEBITO - BOLETO BANCARIO"_s, instalments(sale, u"08"), true});
    return debits;
}

/// `customer` is the coupon's message, with the customer's document when that is due.
QStringList debitReceipt(const Debit& debit, const QStringList& customer, bool sat)
{
    // The list starts with a reset, so nothing set by an earlier receipt carries over, and with
    // `sat` it ends in a partial cut that parts it from the next copy.
    QStringList lines = {u"</zera>"_s, u"</ae></linha_dupla>"_s, debit.title, u"</ae></n></linha_dupla>"_s};
    lines << customer;
    if (!debit.isBoleto)
        lines << feed;
    lines << u"</fa></ae><n>"_s + debit.values << signature();
    if (sat && debit.isBoleto)
        lines << feed;
    if (sat)
        lines << u"</corte_parcial>"_s;
    return lines;
}

QStringList accountDebitReceipt(const data::Estabelecimento& establishment, const data::Venda& header,
                                const station::SessaoPDV& session)
{
    const auto text = [&](auto column) { return literal(header[column]); };
    const QString plain = u"</ae></n><c>"_s;
    const QString rule = plain + u"</linha_simples>"_s;
    // Establishment and sale come first, then the customer, the amount to sign for, and a last
    // line that identifies the station and the sale.
    QStringList lines = {u"</zera>"_s};
    lines << establishmentLines(establishment, u" NFC-e: "_s + header[VEN_NUMERO])
          << u"</ce><n><c>Chave: "_s + text(VEN_A05_ID)
          << u"</ce></n><c>Protocolo de Autorização: "_s + text(VEN_NR_PROTOCOLO)
          << u"</ce></n><c>Data de Autorização: "_s + emissionOf(header) << rule << accountTitle << rule;
    lines << u"</ae><n><c>CLIENTE..: "_s + text(VEN_CODIGO_CLIENTE) + u'-' + text(VEN_NOME_CLIENTE)
          << plain + u"ENDERECO.: %1-%2-%3"_s.arg(text(VEN_ENDERECO_CLIENTE), text(VEN_ENDERECO_NUMERO),
                                                  text(VEN_ENDERECO_BAIRRO))
          << plain + u"CIDADE...: "_s + text(VEN_CIDADE_CLIENTE) + u'-' + text(VEN_ENDERECO_UF)
          << plain + u"CPF/CNPJ.: "_s + text(VEN_CNPJ_CIC) + u" FONE: "_s +
                 platform::SomenteNumeros(header[VEN_ENDERECO_FONE]).left(11)
          << plain + u"OPERADOR.: "_s + codeAndName(session.Operador).toUpper();
    lines << feed << u"</ce><n>VALOR R$ "_s + FormatarValorBR(header[VEN_VLR_CONTA_CORRENTE]) << signature() << rule;
    return lines << u"</ce><n><c>%1 %2-%3 %4"_s.arg(literal(session.Identificador), text(VEN_NUMERO), text(VEN_SERIE),
                                                    emissionOf(header))
                 << u"</corte_parcial>"_s;
}

bool succeeds(TG& g, const QString& logText, const std::function<void()>& action)
{
    // Only a file error is logged and turned into false; other exceptions reach the caller.
    try {
        action();
        return true;
    } catch (const platform::FileError& error) {
        station::GravaLog(g, logText + error.message());
        return false;
    }
}

QByteArray fileLine(const QString& line)
{
    // The private marks do not exist in Windows-1252, so they must be replaced before encoding. CR
    // LF ends every line, which lets `EscreveTXT` append without looking at what the file ends in.
    return platform::encode(printing::portableTagText(line), CodePage::Windows1252) + "\r\n";
}

} // namespace

bool owesOnAccount(const data::Venda& header)
{
    // A courtesy sale owes nothing on account, even with an amount in that column.
    return !data::isCourtesy(header) && !header[VEN_VLR_CONTA_CORRENTE].isZero();
}

QStringList debitReceipts(const data::RegistroVenda& sale, const Closing& closing,
                          const station::ConfiguracaoPDV& config, bool sat)
{
    // The message also carries the tax text, which does not belong on a debit receipt.
    const QString message = QString(closing.mensagem).remove(closing.textoImpostos);
    const QString document = sale.header[VEN_CNPJ_CIC];
    QStringList customer = {u"</fa></ae>"_s + printing::literalLines(message, feed)};
    // With `sat` the setting alone decides, so the label can print with a blank document.
    // Otherwise the line appears just when the sale has one.
    if (sat ? config.InformaCpfCnpjAbertura : !platform::isBlank(document))
        customer << u"</fa></ae></n>CPF/CNPJ: "_s + literal(document);

    QStringList lines;
    for (const Debit& debit : debitsOf(sale, closing, config, sat)) {
        // Copies of one debit follow each other before the next debit starts: with two copies,
        // voucher, voucher, notes, notes.
        for (int copy = 0; copy < copiesOf(config); ++copy)
            lines << debitReceipt(debit, customer, sat);
    }
    return lines;
}

bool writeDebitReceipts(TG& g, const Closing& closing)
{
    const data::RegistroVenda& sale = g.DMXML.vendaAtual.sale();
    const QString number = sale.header[VEN_NUMERO];
    const QStringList lines = debitReceipts(sale, closing, g.config, g.sessao.SAT);
    // An account debit counts as due even when `lines` is empty, as it is without `sat`. The file
    // is then written with no text.
    const bool due = !lines.isEmpty() || (g.config.ImprimeReciboVendaCC && owesOnAccount(sale.header));
    // In one synced write: a reprint after a power cut must not find the receipts cut short.
    QByteArray text;
    for (const QString& line : lines)
        text += fileLine(line);
    if (due)
        succeeds(g, u"004 - ERRO TEF: Erro na função CriaTXT "_s,
                 [&] { platform::writeFile(receiptFilePath(number), text); });
    // Tells whether there is something to print, not whether the file was written; a failed write
    // shows only in the log.
    return due;
}

void printReceiptFile(TG& g, const QString& numero)
{
    const QString text = platform::decode(platform::readFile(receiptFilePath(numero)), CodePage::Windows1252);
    // Each line of the file goes to the printer as one entry, just as it was in the list when
    // written.
    printLines(g, printing::splitLines(text));
}

void printAccountDebit(TG& g)
{
    // Built once, so all copies are identical.
    const QStringList lines = accountDebitReceipt(establishmentOf(g), g.DMXML.vendaAtual.header(), g.sessao);
    for (int copy = 0; copy < copiesOf(g.config); ++copy)
        printLines(g, lines);
}

QString receiptFilePath(const QString& numero)
{
    // Only the digits of the number count, so writer and reader meet at the same file however it
    // is punctuated: "000.123" and "000123" both give "BD/RG_000123.TXT".
    return platform::besideProgram(u"BD"_s) + u"/RG_"_s + platform::SomenteNumeros(numero) + u".TXT"_s;
}

bool CriaTXT(TG& g, const QString& numero)
{
    // Leaves an empty file for the sale, which `EscreveTXT` needs before its first line.
    return succeeds(g, u"004 - ERRO TEF: Erro na função CriaTXT "_s,
                    [&] { platform::writeFile(receiptFilePath(numero), {}); });
}

bool EscreveTXT(TG& g, const QString& numero, const QString& linha)
{
    return succeeds(g, u"001 - ERRO:  Erro na função EscreveTXT "_s, [&] {
        const QString path = receiptFilePath(numero);
        // Appending never starts a file here. The error thrown is caught by `succeeds`, so a
        // missing file is logged with its path and gives false.
        if (!QFileInfo::exists(path))
            throw platform::FileError(u"Arquivo não encontrado: "_s + path);
        platform::appendToFile(path, fileLine(linha));
    });
}

} // namespace receipts
