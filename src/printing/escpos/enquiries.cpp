/*
 * Asks a printer about its condition and its identity, and translates the answers of each dialect
 * into common flags and "Name=value" lines. All questions go through the printer's exchange, one
 * after the other. The status functions read bytes through tables of bits and throw when an answer
 * is too short, so a failed question also ends the ones after it. The information functions are
 * lenient: an empty answer just leaves its line out. valueOf reads a value back from those lines.
 */
#include "printing/escpos/enquiries.h"

#include "printing/escpos/bytes.h"
#include "printing/pos_printer.h"

namespace printing::enquiries {
namespace {

/// The flag holds when the bits of `mask` are all set, or all clear.
struct StatusBits {
    int mask;
    TPdvPosTipoStatus flag;
    bool whenSet = true;
};
// Names the third field in the tables below, for flags that hold when the bit is 0.
constexpr bool whenClear = false;

void addFlags(char answer, std::initializer_list<StatusBits> table, TPdvPosPrinterStatus& status)
{
    for (const StatusBits& bits : table) {
        // A mask of several bits needs all of them: with 0x60, an answer of 0x20 sets nothing.
        // Flags are only added, so one found by an earlier question stays even if a later answer
        // does not confirm it.
        if ((answer & bits.mask) == (bits.whenSet ? bits.mask : 0))
            status.insert(bits.flag);
    }
}

QByteArray statusAnswer(TPdvPosPrinter& printer, const QByteArray& request, int length, int atLeast)
{
    const QByteArray answer = printer.exchange({request, length});
    // A time-out gives an empty answer, which fails here too. `atLeast` can be below `length` when
    // the later bytes are not needed.
    if (answer.size() < atLeast)
        throw EPosPrinterException(u"Leitura Status, retorno inválido"_s);
    return answer;
}

void askFlags(TPdvPosPrinter& printer, const QByteArray& request, std::initializer_list<StatusBits> table,
              TPdvPosPrinterStatus& status)
{
    addFlags(statusAnswer(printer, request, 1, 1).front(), table, status);
}

struct Information {
    QStringList lines;

    /// Returns whether there was a value.
    bool add(const QString& name, const QByteArray& answer)
    {
        // Zero bytes and outer blanks are removed first, so an answer made of nothing else counts
        // as no value and adds no line.
        QString value = QString::fromLatin1(answer).remove(QChar(0)).trimmed();
        if (value.isEmpty())
            return false;
        // One leading mark is dropped: "_1.23" followed by a zero byte becomes "Firmware=1.23".
        if (value.startsWith(u':') || value.startsWith(u'_'))
            value.remove(0, 1);
        lines << name + u'=' + value;
        return true;
    }

    void addFlag(const QString& name, bool value) { add(name, value ? "1" : "0"); }

    /// One flag for each named bit of a one-byte answer, when it came.
    void addBits(const QByteArray& answer, std::initializer_list<std::pair<QString, int>> bits)
    {
        for (const auto& [name, bit] : bits) {
            // Bits count from 0: an answer of 0x0A gives "1" for bits 1 and 3. Without an answer
            // no line is written, which keeps "unknown" apart from "0".
            if (!answer.isEmpty())
                addFlag(name, answer.front() >> bit & 1);
        }
    }
};

QByteArray identity(TPdvPosPrinter& printer, char item)
{
    // The answer has no fixed length; a zero byte ends it.
    return printer.exchange({.request = "1D 49"_hex + item, .terminator = byte(0)});
}

/// False, and nothing more is asked, when the printer does not tell its firmware.
bool addIdentity(TPdvPosPrinter& printer, Information& information)
{
    // The firmware question serves as the probe. A silent printer costs one time-out here instead
    // of four.
    if (!information.add(u"Firmware"_s, identity(printer, 'A')))
        return false;
    information.add(u"Fabricante"_s, identity(printer, 'B'));
    information.add(u"Modelo"_s, identity(printer, 'C'));
    information.add(u"Serial"_s, identity(printer, 'D'));
    return true;
}

QByteArray customModel(TPdvPosPrinter& printer)
{
    static const std::map<QByteArray, QByteArray> names = {
        {"02 0A"_hex, "K3"},   {"02 29"_hex, "Q3X"},      {"02 4F"_hex, "Q3X ETH"},
        {"BC"_hex, "KUBE II"}, {"A6"_hex, "KUBE II ETH"},
    };
    // The first byte is either the model or a hint to ask further. 8E and FF lead to a two-byte
    // code, so 8E followed by 02 29 gives "Q3X"; '_' and 'e' lead to another one-byte code.
    QByteArray code = printer.exchange({"1D 49 01"_hex, 1});
    if (code == "8E"_hex || code == "FF"_hex)
        code = printer.exchange({"1D 49 FF"_hex, 2});
    else if (code == "_" || code == "e")
        code = printer.exchange({"1D 49 05"_hex, 1});
    // An unknown code is shown in readable form, for example "[1B]", so that the model can still
    // be told. No answer stays empty and gives no line.
    return names.contains(code) ? names.at(code) : readable(code).toLatin1();
}

} // namespace

void epsonStatus(TPdvPosPrinter& printer, TPdvPosPrinterStatus& status)
{
    askFlags(printer, "10 04 01"_hex,
             {{0x04, stGavetaAberta, whenClear}, {0x08, stOffLine}, {0x20, stErro}, {0x40, stImprimindo}}, status);
    askFlags(printer, "10 04 02"_hex, {{0x04, stTampaAberta}, {0x08, stImprimindo}, {0x20, stSemPapel}, {0x40, stErro}},
             status);
    // Both bits of each pair must be set, unlike in starStatus, where one of them is enough.
    askFlags(printer, "10 04 04"_hex, {{0x0C, stPoucoPapel}, {0x60, stSemPapel}}, status);
    // The slip and MICR questions go only to printers known to handle cheques; on others a missing
    // answer would make the whole reading throw.
    if (printer.capability(u"Cheque"_s) != 1)
        return;
    askFlags(printer, "10 04 05"_hex,
             {{0x04, stSlip, whenClear}, {0x08, stAguardandoSlip}, {0x20, stTOF, whenClear}, {0x40, stBOF, whenClear}},
             status);
    askFlags(printer, "10 04 08 01"_hex, {{0x04, stMICR, whenClear}, {0x08, stAguardandoSlip}}, status);
}

void starStatus(TPdvPosPrinter& printer, TPdvPosPrinterStatus& status)
{
    // Two rows with the same flag work as an "or": 0x01 or 0x02 alone already means little paper.
    askFlags(printer, "1D 72 01"_hex,
             {{0x01, stPoucoPapel}, {0x02, stPoucoPapel}, {0x04, stSemPapel}, {0x08, stSemPapel}}, status);
    askFlags(printer, "1D 72 02"_hex, {{0x01, stGavetaAberta}}, status);
}

void bematechStatus(TPdvPosPrinter& printer, TPdvPosPrinterStatus& status)
{
    // Five bytes are requested, but only the first two are read here, so a shorter answer of two
    // is accepted. bematechInformation uses the third.
    const QByteArray answer = statusAnswer(printer, "1D F8 31"_hex, 5, 2);
    addFlags(answer[0], {{0x04, stImprimindo}, {0x08, stOffLine}, {0x10, stImprimindo}}, status);
    addFlags(answer[1],
             {{0x02, stPoucoPapel},
              {0x04, stSemPapel},
              {0x10, stGavetaAberta, whenClear},
              {0x20, stSemPapel},
              {0x40, stErro},
              {0x80, stTampaAberta, whenClear}},
             status);
}

void voxStatus(TPdvPosPrinter& printer, TPdvPosPrinterStatus& status)
{
    // One byte answers everything. Two of its bits report the good state, so an answer of 0 means
    // off-line with the cover open.
    askFlags(printer, "05"_hex,
             {{0x01, stOffLine, whenClear},
              {0x02, stSemPapel},
              {0x04, stGavetaAberta},
              {0x08, stTampaAberta, whenClear},
              {0x10, stPoucoPapel}},
             status);
}

void darumaStatus(TPdvPosPrinter& printer, TPdvPosPrinterStatus& status)
{
    askFlags(
        printer, "05"_hex,
        {{0x01, stImprimindo}, {0x08, stErro}, {0x10, stOffLine, whenClear}, {0x20, stSemPapel}, {0x80, stTampaAberta}},
        status);
    // The second answer covers partly the same conditions with other bits. A flag is set when
    // either answer reports it.
    askFlags(printer, "1D 05"_hex,
             {{0x01, stPoucoPapel},
              {0x02, stSemPapel},
              {0x08, stOffLine},
              {0x10, stTampaAberta, whenClear},
              {0x40, stErro},
              {0x80, stGavetaAberta}},
             status);
}

QStringList epsonInformation(TPdvPosPrinter& printer)
{
    Information information;
    information.add(u"Fabricante"_s, identity(printer, 'B'));
    information.add(u"Firmware"_s, identity(printer, 'A'));
    information.add(u"Modelo"_s, identity(printer, 'C'));
    // The second attempt sends the same request but does not wait for a zero byte: it takes
    // whatever arrives until the time-out.
    if (!information.add(u"Serial"_s, identity(printer, 'D')))
        information.add(u"Serial"_s, printer.exchange({"1D 49 44"_hex}));
    // Cheque and MICR are both read from bit 3, so they always have the same value.
    information.addBits(printer.exchange({"1D 49 32"_hex, 1}),
                        {{u"Guilhotina"_s, 1}, {u"Cheque"_s, 3}, {u" MICR"_s, 3}, {u"Autenticacao"_s, 6}});
    return information.lines;
}

QStringList starInformation(TPdvPosPrinter& printer)
{
    Information information;
    if (addIdentity(printer, information)) {
        information.addBits(printer.exchange({"1D 49 32"_hex, 1}),
                            {{u"Guilhotina"_s, 1}, {u"Cheque"_s, 3}, {u" MICR"_s, 3}});
    }
    return information.lines;
}

QStringList sunmiInformation(TPdvPosPrinter& printer)
{
    Information information;
    if (addIdentity(printer, information)) {
        // The cutter is inferred from the names and not asked for, so this must come after
        // addIdentity has filled the lines. Both comparisons ignore case.
        information.addFlag(u"Guilhotina"_s, valueOf(information.lines, u"Fabricante"_s).toLower().contains(u"sunmi") &&
                                                 valueOf(information.lines, u"Modelo"_s).toLower().contains(u"nt"));
    }
    return information.lines;
}

QStringList datecsInformation(TPdvPosPrinter& printer)
{
    Information information{{u"Fabricante=Datecs"_s}};
    const QByteArray answer = printer.exchange({"1B 5A"_hex});
    // One answer holds both values: the model in the first 22 bytes and the firmware in the next
    // 3. If the answer is shorter than that, the firmware part is empty and its line is left out.
    information.add(u"Firmware"_s, answer.mid(22, 3));
    information.add(u"Modelo"_s, answer.left(22));
    information.add(u"Serial"_s, printer.exchange({.request = "1B 4E"_hex, .terminator = byte(0)}));
    information.addFlag(u"Guilhotina"_s, false);
    return information.lines;
}

QStringList customInformation(TPdvPosPrinter& printer)
{
    Information information{{u"Fabricante=CUSTOM"_s}};
    information.add(u"Firmware"_s, printer.exchange({"1D 49 03"_hex, 4}));
    information.add(u"Modelo"_s, customModel(printer));
    information.addBits(printer.exchange({"1D 49 02"_hex, 1}), {{u"Guilhotina"_s, 1}});
    return information.lines;
}

QStringList bematechInformation(TPdvPosPrinter& printer)
{
    Information information;
    information.add(u"Modelo"_s, printer.exchange({"1D F9 27 00"_hex, 10}));
    information.add(u"Serial"_s, printer.exchange({"1D F9 27 01"_hex}));
    information.add(u"Firmware"_s, printer.exchange({"1D F9 27 03"_hex, 3}));
    // The size is checked because the third byte is read. Its bit 0x04 is inverted: clear means
    // there is a cutter, giving "1".
    if (const QByteArray status = printer.exchange({"1D F8 31"_hex, 5}); status.size() >= 3)
        information.addFlag(u"Guilhotina"_s, (status[2] & 0x04) == 0);
    return information.lines;
}

QStringList darumaInformation(TPdvPosPrinter& printer)
{
    const auto ask = [&](const QByteArray& request) {
        // Answers in this dialect end with a carriage return and have no fixed length.
        return printer.exchange({.request = request, .terminator = "\r"});
    };
    Information information{{u"Fabricante=Daruma"_s}};
    information.add(u"Firmware"_s, ask("1B C7"_hex));
    information.add(u"Modelo"_s, ask("1B C3"_hex));
    if (const QByteArray setup = ask("1B E5"_hex); !setup.isEmpty()) {
        // The setup answer is read by position: cutter at 8, width at 11, code page at 39. Past
        // its end, mid gives nothing and the line is left out.
        const QByteArray width = setup.mid(11, 1);
        information.add(u"Guilhotina"_s, setup.mid(8, 1));
        // Any other width code, and also a missing one, counts as 48 columns.
        information.add(u"Colunas"_s, width == "1" ? "52" : width == "2" ? "34" : "48");
        information.add(u"CodPage"_s, setup.mid(39, 1));
    }
    return information.lines;
}

QString valueOf(const QStringList& information, const QString& name)
{
    for (const QString& line : information) {
        // The '=' belongs to the comparison, so a name does not match a longer one that starts the
        // same way. The first match wins; an absent name gives an empty string.
        if (line.startsWith(name + u'='))
            return line.mid(name.size() + 1);
    }
    return {};
}

} // namespace printing::enquiries
