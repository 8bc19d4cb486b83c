/*
 * Turns a captured printer stream into text in one pass. Plain bytes gather undecoded in a line
 * buffer until a line feed or a mark ends the line; a control lead byte and the one after it form
 * a command code, which is looked up in the tables and then tried as a mode change and as
 * graphics. Each branch must consume exactly its command's parameters, or the rest would be read
 * as text. The dialect seen so far decides some of those lengths and the code page numbers.
 */
#include "paper/paper.h"

#include "platform/encoding.h"

namespace paper {
namespace {

using platform::CodePage;

constexpr int SI = 0x0F, DLE = 0x10, DC2 = 0x12, ESC = 0x1B, FS = 0x1C, GS = 0x1D;

// Packs both bytes into one key, so ESC '@' becomes 0x1B40; obey unpacks it again to show an
// unknown command.
constexpr int command(int lead, int code)
{
    return lead << 8 | code;
}

/// Commands that leave no trace in plain text, with the count of their parameters.
const std::map<int, int> silent = {
    {command(ESC, '2'), 0}, {command(ESC, '3'), 1}, {command(ESC, '4'), 0}, {command(ESC, '5'), 0},
    {command(ESC, '-'), 1}, {command(ESC, 'F'), 0}, {command(ESC, 'L'), 0}, {command(ESC, 'M'), 1},
    {command(ESC, 'S'), 0}, {command(ESC, 'T'), 1}, {command(ESC, 'd'), 1}, {command(ESC, '$'), 2},
    {command(GS, '$'), 2},  {command(GS, '!'), 1},  {command(GS, 'B'), 1},  {command(GS, 'H'), 1},
    {command(GS, 'h'), 1},  {command(GS, 'w'), 1},  {command(GS, 'I'), 1},  {command(GS, 0xF8), 1},
    {command(FS, '.'), 0},  {command(DLE, 4), 1},   {command(ESC, '!'), 1}, {command(ESC, SI), 0},
    {command(ESC, 'H'), 0},
};

struct Mark {
    int parameters;
    QStringView text;
};
const std::map<int, Mark> marks = {
    {command(ESC, 'm'), {0, u"partial cut"}}, {command(ESC, 'w'), {0, u"cut"}},     {command(ESC, 'p'), {3, u"drawer"}},
    {command(ESC, 'v'), {1, u"drawer"}},      {command(ESC, 0x80), {1, u"drawer"}}, {command(FS, 'p'), {2, u"logo"}},
};

class Reader {
public:
    Reader(const QByteArray& bytes, int columns) : bytes_(bytes), columns_(columns) {}

    QString read()
    {
        while (position_ < bytes_.size()) {
            const int c = next();
            if (c == ESC || c == GS || c == FS || c == DLE)
                obey(command(c, next()));
            else if (c == '\n')
                endLine();
            else if (c != SI && c != DC2)
                write(c);
        }
        // Text without a final line feed still comes out.
        breakLine();
        return text_;
    }

private:
    // Past the end it yields 0, so a truncated command ends with zero parameters.
    int next() { return position_ < bytes_.size() ? uchar(bytes_[position_++]) : 0; }
    // Low byte first: 05 01 gives 261.
    int nextWord()
    {
        const int low = next();
        return low | next() << 8;
    }
    // The position may pass the end when the stream is cut short; mid then returns what is left or
    // nothing, and the read loop stops.
    QByteArray take(qsizetype count) { return bytes_.mid(std::exchange(position_, position_ + count), count); }

    void write(int c)
    {
        // The first byte fixes the alignment, so a change in the middle of a line counts from the
        // next one.
        if (line_.isEmpty())
            lineAlignment_ = alignment_;
        line_ += char(c);
    }

    // Decoding the whole line at once keeps multi-byte characters together and makes the width a
    // count of characters. With 48 columns and 10 characters, alignment 1 indents by 38 * 1 / 2 =
    // 19 and alignment 2 by 38; a line wider than the paper gets no indent.
    void endLine()
    {
        const QString line = platform::decode(std::exchange(line_, {}), page_);
        const int indent = int(columns_ - line.size()) * lineAlignment_ / 2;
        text_ += QString(line.isEmpty() ? 0 : std::max(indent, 0), u' ') + line + u'\n';
    }

    void breakLine()
    {
        if (!line_.isEmpty())
            endLine();
    }

    void mark(const QString& what)
    {
        breakLine();
        text_ += u'[' + what + u"]\n"_s;
        // The line feed that follows a picture or a code only ends its line.
        if (bytes_.mid(position_, 1) == "\n")
            ++position_;
    }

    // Nothing tells how many parameters an unknown command has, so none are skipped and reading
    // goes on right after its code.
    void obey(int code)
    {
        if (silent.contains(code)) {
            take(silent.at(code));
        } else if (marks.contains(code)) {
            take(marks.at(code).parameters);
            mark(marks.at(code).text.toString());
        } else if (!setMode(code) && !printGraphics(code)) {
            mark(QString::asprintf("? %02X %02X", code >> 8, code & 0xFF));
        }
    }

    // Returns false, with nothing consumed, when the code is not a mode change, so that obey can
    // try it as graphics.
    bool setMode(int code)
    {
        switch (code) {
        case command(GS, 0xF9):
            take(2);
            // Stays set for the rest of the stream, even across ESC '@', and changes the lengths
            // of ESC 'E' and ESC 'W' below.
            bematech_ = true;
            return true;
        case command(ESC, '@'):
            alignment_ = 0;
            return true;
        case command(ESC, 'E'):
            take(bematech_ ? 0 : 1);
            return true;
        case command(ESC, 'W'):
            take(bematech_ ? 1 : 8);
            return true;
        case command(ESC, 'a'):
            alignment_ = next();
            return true;
        case command(ESC, 't'):
            selectPage(next());
            return true;
        case command(ESC, '\f'):
            breakLine();
            return true;
        }
        return false;
    }

    // The same number differs by dialect: 3 is Cp860 for Epson but Cp437 for Bematech. Unlisted
    // numbers fall back to Cp850.
    void selectPage(int number)
    {
        using enum CodePage;
        static const std::map<int, CodePage> epson = {{0, Cp437}, {3, Cp860}, {16, Windows1252}, {18, Cp852}};
        static const std::map<int, CodePage> bematech = {{3, Cp437}, {4, Cp860}, {8, Utf8}};
        const auto& pages = bematech_ ? bematech : epson;
        page_ = pages.contains(number) ? pages.at(number) : Cp850;
    }

    bool printGraphics(int code)
    {
        if (code == command(GS, 'V')) {
            mark(next() == 0 ? u"cut"_s : u"partial cut"_s);
        } else if (code == command(GS, 'k')) {
            printCode(next());
        } else if (code == command(GS, '(') || code == command(ESC, '(')) {
            // The group byte comes before the length word, so it has to be read first.
            const int group = next();
            obeyFunction(group, take(nextWord()));
        } else if (code == command(ESC, '*')) {
            next();
            // Three bytes for each column: a count of 200 skips 600 bytes.
            take(3 * nextWord());
            mark(u"picture"_s);
        } else {
            return false;
        }
        return true;
    }

    void printCode(int type)
    {
        if (type == 'Q') {
            take(4);
            return mark(u"QR "_s + platform::decode(take(nextWord()), page_));
        }
        const QByteArray data = take(next());
        QString text;
        // After "{C" each byte holds two digits, so the bytes 12 and 5 print as "1205". Other "{"
        // prefixes are dropped and the rest is shown as it is.
        if (data.startsWith("{C")) {
            for (const char pair : data.mid(2))
                text += QString::asprintf("%02d", pair);
        } else {
            text = QString::fromLatin1(data.startsWith('{') ? data.mid(2) : data);
        }
        mark(u"barcode "_s + text);
    }

    // A QR code arrives in two steps: "1P" stores the data without output, and "1Q" prints what
    // was stored last. Functions not listed leave no trace, their body being already consumed.
    void obeyFunction(int group, const QByteArray& body)
    {
        if (group == 'k' && body.startsWith("1P"))
            storedQr_ = body.mid(3);
        else if (group == 'k' && body.startsWith("1Q"))
            mark(u"QR "_s + platform::decode(storedQr_, page_));
        else if (group == 'L' && body.startsWith("0E"))
            mark(u"logo"_s);
        else if (group == 'L' && body.startsWith("02"))
            mark(u"picture"_s);
    }

    // Only a reference, so the bytes must outlive the reader; toText uses it within a single
    // expression.
    const QByteArray& bytes_;
    const int columns_;
    qsizetype position_ = 0;
    bool bematech_ = false; ///< Its initialisation gives it away.
    CodePage page_ = CodePage::Cp850;
    int alignment_ = 0; ///< Halves of the spare room that go on the left.
    QByteArray storedQr_;
    QByteArray line_;
    int lineAlignment_ = 0;
    QString text_;
};

} // namespace

QString toText(const QByteArray& bytes, int columns)
{
    return Reader(bytes, columns).read();
}

} // namespace paper
