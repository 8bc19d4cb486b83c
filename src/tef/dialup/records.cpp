// Our records of the cards that the managers approved, one file each in the working folder, kept until the card's
// sale ends: the manager, the NSU, the value, the date and whether its CNF was written. Beside them, one for each
// manager, the card request that it may have taken and whose answer nobody has read yet.
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tef/dialup/exchange.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace tef::dialup {
namespace {

/// Named so that the clean-up spares them.
const QString prefixo = u"CartaoTEF_"_s;

// The manager's name is part of the file name because two managers may give the same NSU. NSU 123
// of the first manager goes to CartaoTEF_TEF_DIAL_123.reg, provided that nomeSeguro leaves the
// digits alone.
QString arquivoRegistro(const QString& nsu, int gerenciador)
{
    return TrocaArquivos::arquivoTrabalho(prefixo + gerenciadores()[size_t(gerenciador)].nome + u'_' + nomeSeguro(nsu) +
                                          u".reg"_s);
}

void gravaRegistro(const CartaoRegistrado& cartao)
{
    // The keys must stay in step with those that cartoesRegistrados reads. The manager is stored
    // as its table index, not its name.
    const QStringList linhas = {u"000-000 = "_s + QString::number(cartao.gerenciador),
                                u"002-000 = "_s + cartao.documento,
                                u"003-000 = "_s + cartao.valor,
                                u"010-000 = "_s + cartao.rede,
                                u"012-000 = "_s + cartao.nsu,
                                u"022-000 = "_s + cartao.data,
                                u"023-000 = "_s + cartao.hora,
                                u"900-000 = "_s + (cartao.cnfEnviado ? u"S"_s : u"N"_s)};
    platform::writeFile(arquivoRegistro(cartao.nsu, cartao.gerenciador), textoArquivo(linhas));
}

QString arquivoPedido(int gerenciador)
{
    // One fixed name for each manager: a new request takes the place of the one recorded before.
    return TrocaArquivos::arquivoTrabalho(u"PedidoTEF_"_s + gerenciadores()[size_t(gerenciador)].nome + u".req"_s);
}

} // namespace

void TrocaArquivos::registraPedido(int gerenciador, qint64 identificacao)
{
    platform::writeFile(arquivoPedido(gerenciador),
                        textoArquivo({u"000-000 = CRT"_s, u"001-000 = "_s + QString::number(identificacao)}));
}

std::optional<qint64> TrocaArquivos::pedidoRegistrado(int gerenciador)
{
    // The result has three cases: empty when no request is recorded, its identification when the
    // record can be read, and 0 when a record exists but gives no number. Callers treat 0 as a
    // match for whichever card request they find.
    const QString arquivo = arquivoPedido(gerenciador);
    if (!existe(arquivo))
        return std::nullopt;
    try {
        if (const auto identificacao = platform::parseInteger(valorDe(leLinhas(arquivo), u"001-000")))
            return *identificacao;
    } catch (const platform::Error&) {
    }
    // Unreadable: a request of ours that its manager may hold all the same.
    return 0;
}

void TrocaArquivos::esquecePedido(int gerenciador)
{
    platform::removeFile(arquivoPedido(gerenciador));
}

void TrocaArquivos::registraCartao(const CartaoRegistrado& cartao)
{
    gravaRegistro(cartao);
}

void TrocaArquivos::marcaCnfEnviado(const QString& nsu, int gerenciador)
{
    // Each element is a copy read from disk, so the change counts only once gravaRegistro writes
    // it back under the same NSU and manager. With no match nothing is written.
    for (CartaoRegistrado cartao : cartoesRegistrados()) {
        if (cartao.nsu == nsu && cartao.gerenciador == gerenciador) {
            cartao.cnfEnviado = true;
            gravaRegistro(cartao);
        }
    }
}

void TrocaArquivos::esqueceCartao(const QString& nsu, int gerenciador)
{
    platform::removeFile(arquivoRegistro(nsu, gerenciador));
}

Currency CartaoRegistrado::quantia() const
{
    // The text holds whole cents: "1050" becomes 10.50. Dividing the scale by 100 gives the raw
    // units in one cent. Text that is not an integer gives zero.
    const auto centavos = platform::parseInteger(valor.trimmed());
    return centavos ? Currency::fromRaw(*centavos * (Currency::scale / 100)) : Currency();
}

std::vector<CartaoRegistrado> TrocaArquivos::cartoesRegistrados()
{
    std::vector<CartaoRegistrado> cartoes;
    // The pattern has to match the whole file name, in either letter case. The PedidoTEF_ request
    // files in the same folder do not match it.
    const QRegularExpression nome(QRegularExpression::wildcardToRegularExpression(prefixo + u"*.reg"_s),
                                  QRegularExpression::CaseInsensitiveOption);
    // Sorted by file name, so the cards come grouped by manager name and not in the order of their
    // approval.
    for (const QFileInfo& entrada :
         QDir(platform::mapPath(pastaTrabalho.toString())).entryInfoList(QDir::Files, QDir::Name)) {
        if (!nome.match(entrada.fileName()).hasMatch())
            continue;
        CartaoRegistrado cartao;
        try {
            const QStringList linhas = leLinhas(entrada.absoluteFilePath());
            // A missing or unreadable number becomes 0 and one out of range is pulled in, 7 to 2
            // for example, since the value is later used as a subscript of the managers' table.
            cartao.gerenciador = std::clamp(int(platform::parseInteger(valorDe(linhas, u"000-000")).value_or(0)), 0, 2);
            cartao.documento = valorDe(linhas, u"002-000");
            cartao.valor = valorDe(linhas, u"003-000");
            cartao.rede = valorDe(linhas, u"010-000");
            cartao.nsu = valorDe(linhas, u"012-000");
            cartao.data = valorDe(linhas, u"022-000");
            cartao.hora = valorDe(linhas, u"023-000");
            // Anything but exactly "S", a missing line included, counts as a CNF not yet written.
            cartao.cnfEnviado = valorDe(linhas, u"900-000") == u"S";
        } catch (const platform::Error&) {
            // One unreadable record is left out without hiding the others.
            continue;
        }
        cartoes.push_back(cartao);
    }
    return cartoes;
}

std::optional<CartaoRegistrado> TrocaArquivos::cartaoRegistrado(const QString& nsu, int gerenciador)
{
    // The folder is read again on each call, so the result reflects what is on disk now. Both the
    // NSU and the manager must match.
    for (const CartaoRegistrado& cartao : cartoesRegistrados()) {
        if (cartao.nsu == nsu && cartao.gerenciador == gerenciador)
            return cartao;
    }
    return std::nullopt;
}

} // namespace tef::dialup
