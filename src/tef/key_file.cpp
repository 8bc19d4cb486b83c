/*
 * Keeps a list of text lines sorted while data are written into it or read from disk, and converts
 * single values to and from their stored text. Both ways in, `escreve` and `ler`, insert with the
 * same comparison, which the binary search for the insertion point relies on. `escreve` and `le`
 * find a datum through `posicao`, and `TPdvTEFLinha::ler` splits the line found. The functions in
 * `valor` never touch the list: callers convert first, then store.
 */
#include "tef/key_file.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QFileInfo>

#include <algorithm>
#include <cctype>

namespace tef {
namespace {

// `TPdvTEFLinha::ler` skips exactly three characters after the key, so a change of this text must
// change that number too.
const QString separador = u" = "_s;

// Compares as text, not by number: "1000-000" sorts before "101-000".
bool antes(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

int numeroOuZero(QStringView texto)
{
    return static_cast<int>(platform::parseInteger(texto).value_or(0));
}

} // namespace

QString chaveTEF(int identificacao, int sequencia)
{
    return platform::IntToStrZero(identificacao, 3) + u'-' + platform::IntToStrZero(sequencia, 3);
}

TPdvTEFLinha TPdvTEFLinha::ler(QStringView linha)
{
    // One blank appended, so that "012-000 =" with nothing after it still parses.
    const QString texto = linha.toString() + u' ';
    const qsizetype inicio = texto.indexOf(separador);
    if (inicio < 0)
        return {};
    const QStringView chave = QStringView(texto).left(inicio);
    TPdvTEFLinha lida;
    lida.Informacao = texto.mid(inicio + 3);
    // Takes off the blank appended above; an empty value has nothing left to chop.
    lida.Informacao.chop(1);
    qsizetype hifen = chave.indexOf(u'-');
    // Without a hyphen, or with one too early, the split falls after three characters. "4029-001"
    // has its hyphen at 4 and gives 4029 and 1.
    if (hifen < 3)
        hifen = 3;
    lida.Identificacao = numeroOuZero(chave.left(hifen));
    lida.Sequencia = numeroOuZero(chave.mid(hifen + 1, 3));
    return lida;
}

namespace valor {

QString dinheiro(Currency valor)
{
    if (valor.isZero())
        return {};
    const qint64 centavos = valor.times(Currency(100), 0, platform::Rounding::HalfAway).units();
    // A negative amount is not padded: -0,05 gives "-5".
    return centavos < 0 ? QString::number(centavos) : platform::IntToStrZero(centavos, 3);
}

Currency lerDinheiro(QStringView texto)
{
    QString digitos = texto.trimmed().toString();
    digitos.remove(u',').remove(u'.');
    const auto centavos = platform::parseInteger(digitos);
    return centavos ? Currency::fromRaw(*centavos * (Currency::scale / 100)) : Currency();
}

qint64 lerInteiro(QStringView texto)
{
    return platform::parseInteger(texto.trimmed()).value_or(0);
}

DateTime lerData(QStringView texto, QDate hoje)
{
    QString digitos = platform::SomenteNumeros(texto);
    // With `hoje` in 2025, "150324" becomes "15032024". The century is that of `hoje`, so in 2099
    // "010100" reads as the year 2000.
    if (digitos.size() == 6)
        digitos.insert(4, QString::number(hoje.year()).left(2));
    const QDate data = QDate::fromString(digitos, u"ddMMyyyy");
    return digitos.size() == 8 && data.isValid() ? DateTime(data) : DateTime();
}

DateTime lerCarimboCompleto(QStringView texto)
{
    const QString digitos = platform::SomenteNumeros(texto);
    if (digitos.size() != 14)
        return {};
    // Here "nn" stands for the minutes, as "mm" is the month.
    return DateTime::parse(digitos, u"yyyymmddhhnnss").value_or(DateTime());
}

QString escapar(QByteArrayView bytes)
{
    QString texto;
    texto.reserve(bytes.size());
    for (const char c : bytes) {
        // Where `char` is signed, a byte from 128 up would be negative and its hexadecimal text
        // wrong without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte >= 128)
            texto += u"\\x"_s + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
        else
            texto += QLatin1Char(c);
    }
    return texto;
}

QByteArray desescapar(QStringView texto)
{
    const QByteArray ascii = texto.toLatin1();
    QByteArray bytes;
    bytes.reserve(ascii.size());
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        bool hexadecimal = false;
        if (ascii[i] == '\\' && i + 3 < ascii.size() && ascii[i + 1] == 'x') {
            const int byte = ascii.mid(i + 2, 2).toInt(&hexadecimal, 16);
            // `toInt` also accepts a sign or a blank, so "\x+5" would pass as 5; testing both
            // characters keeps such text as it stands.
            if (hexadecimal && std::isxdigit(static_cast<unsigned char>(ascii[i + 2])) &&
                std::isxdigit(static_cast<unsigned char>(ascii[i + 3]))) {
                bytes += static_cast<char>(byte);
                // The loop's own step adds the fourth character of the escape.
                i += 3;
                continue;
            }
        }
        bytes += ascii[i];
    }
    return bytes;
}

} // namespace valor

qsizetype TPdvTEFArquivo::posicao(const QString& chave) const
{
    // With the separator in the prefix, a key cannot match a longer one that merely begins with
    // it.
    const QString prefixo = chave + separador;
    for (qsizetype i = 0; i < linhas_.size(); ++i) {
        if (linhas_[i].startsWith(prefixo))
            return i;
    }
    return -1;
}

void TPdvTEFArquivo::escreve(const QString& chave, const QString& valor)
{
    // The old line goes before the test for an empty value, which is how writing an empty value
    // removes the datum.
    if (const qsizetype antiga = posicao(chave); antiga >= 0)
        linhas_.removeAt(antiga);
    if (valor.isEmpty())
        return;
    const QString linha = chave + separador + valor;
    linhas_.insert(std::upper_bound(linhas_.begin(), linhas_.end(), linha, antes), linha);
}

void TPdvTEFArquivo::escreve(int identificacao, int sequencia, const QString& valor)
{
    escreve(chaveTEF(identificacao, sequencia), valor);
}

QString TPdvTEFArquivo::le(int identificacao, int sequencia) const
{
    const qsizetype i = posicao(chaveTEF(identificacao, sequencia));
    return i < 0 ? u" "_s : TPdvTEFLinha::ler(linhas_[i]).Informacao;
}

QString TPdvTEFArquivo::texto() const
{
    QString texto;
    for (const QString& linha : linhas_)
        texto += linha + u"\r\n"_s;
    return texto;
}

void TPdvTEFArquivo::gravar(const QString& arquivo) const
{
    // With no lines and no file yet, an empty file is still written.
    if (linhas_.isEmpty() && QFileInfo::exists(arquivo))
        return;
    try {
        platform::writeFile(arquivo, platform::encode(texto(), platform::CodePage::Windows1252));
    } catch (const platform::FileError& error) {
        throw EPdvTEFArquivo(error.message());
    }
}

void TPdvTEFArquivo::ler(const QString& arquivo)
{
    if (!QFileInfo(arquivo).isFile())
        throw EPdvTEFArquivo(u"Arquivo: %1 não encontrado"_s.arg(arquivo));
    QByteArray bytes;
    try {
        bytes = platform::readFile(arquivo);
    } catch (const platform::FileError& error) {
        throw EPdvTEFArquivo(error.message());
    }
    // Cleared after the read has succeeded, so a missing or unreadable file leaves the previous
    // lines in place.
    linhas_.clear();
    for (const QString& linha : platform::decode(bytes, platform::CodePage::Windows1252).split(u'\n')) {
        QString limpa = linha;
        // Lines ending in LF alone are accepted too, and the empty piece after the last line end
        // is dropped below.
        if (limpa.endsWith(u'\r'))
            limpa.chop(1);
        if (!limpa.isEmpty())
            linhas_.insert(std::upper_bound(linhas_.begin(), linhas_.end(), limpa, antes), limpa);
    }
}

} // namespace tef
