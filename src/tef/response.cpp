#include "tef/response.h"

#include "platform/encoding.h"
#include "platform/text.h"

namespace tef {
namespace {

QString valorDe(const TPdvTEFLinha& linha)
{
    // Escapes are resolved before decoding, so that the code page conversion works on the
    // unescaped text. `ProcessarTipoInterno` bypasses this and takes its text raw.
    return platform::decode(valor::desescapar(linha.Informacao), platform::CodePage::Windows1252);
}

/// The value with each kind of line break made one line of the image.
QStringList imagem(const QString& texto)
{
    QString linhas = texto;
    // The pair goes first: if the lone carriage return were replaced before it, "\r\n" would
    // become two breaks with a blank line between them.
    linhas.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    QStringList resultado = linhas.split(u'\n');
    // A final break ends the last line and does not open another: "A\r\nB\n" gives A and B. Empty
    // text splits into one empty string, which is dropped too, so it counts as no receipt at all.
    if (!resultado.isEmpty() && resultado.last().isEmpty())
        resultado.removeLast();
    return resultado;
}

} // namespace

void TPdvTEFDResp::Clear()
{
    *this = TPdvTEFDResp();
}

void TPdvTEFDResp::setCNFEnviado(bool enviado)
{
    CNFEnviado = enviado;
    Conteudo.escreve(899, 1, enviado ? u"S"_s : u"N"_s);
}

void TPdvTEFDResp::setIndiceFPG_ECF(const QString& indice)
{
    IndiceFPG_ECF = indice;
    Conteudo.escreve(899, 2, indice);
}

void TPdvTEFDResp::setOrdemPagamento(int ordem)
{
    OrdemPagamento = ordem;
    Conteudo.escreve(899, 3, QString::number(ordem));
}

void TPdvTEFDResp::LeArquivo(const QString& arquivo, QDate hoje)
{
    // This empties `Conteudo` as well, so it has to come before the file is read into it. It also
    // resets fields that `ConteudoToProperty` does not, such as `NSU` and `QtdParcelas`.
    Clear();
    Conteudo.ler(arquivo);
    ConteudoToProperty(hoje);
}

void TPdvTEFDResp::ProcessarTipoInterno(const TPdvTEFLinha& linha)
{
    if (linha.Identificacao != 899)
        return;
    const QString texto = linha.Informacao;
    switch (linha.Sequencia) {
    case 1:
        CNFEnviado = texto.toUpper() == u"S";
        break;
    case 2:
        IndiceFPG_ECF = texto;
        break;
    case 3:
        OrdemPagamento = static_cast<int>(valor::lerInteiro(texto));
        break;
    case 100:
        Cabecalho = texto;
        break;
    case 101:
        Identificador = static_cast<int>(valor::lerInteiro(texto));
        break;
    case 102:
        DocumentoVinculado = texto;
        break;
    case 103:
        ValorRequisitado = valor::lerDinheiro(texto);
        // Added rather than assigned, because the cash-back (130) and the discount (4029) change
        // the same total and the lines may come in any order. 100.00 asked, 50.00 of cash-back and
        // 10.00 of discount make 140.00.
        ValorTotal += ValorRequisitado;
        break;
    case 104:
        Rede = texto;
        break;
    default:
        break;
    }
}

// The pointer leads into this object, so `lerLinha` can fill the field with one assignment. A code
// listed here never reaches the switch in `lerLinha`, so a conversion added there for it would not
// run.
QString* TPdvTEFDResp::campoDeTexto(int identificacao)
{
    switch (identificacao) {
    case 120:
        return &Autenticacao;
    case 131:
        return &Dado131;
    case 132:
        return &Dado132;
    case 134:
        return &NSU;
    case 135:
        return &CodigoAutorizacao;
    case 136:
        return &Dado136;
    case 156:
        return &Rede;
    case 502:
        return &DocumentoPessoa;
    case 516:
        return &NSUCancelado;
    case 626:
        return &Banco;
    case 627:
        return &Agencia;
    case 628:
        return &AgenciaDC;
    case 629:
        return &Conta;
    case 630:
        return &ContaDC;
    case 950:
        return &NFCeSAT.CNPJCredenciadora;
    case 951:
        return &NFCeSAT.DadoNFCeSAT601;
    case 952:
        return &NFCeSAT.DadoNFCeSAT602;
    case 953:
        return &NFCeSAT.Bandeira;
    case 1002:
        return &NFCeSAT.DadoNFCeSAT3001;
    case 1003:
        return &NFCeSAT.DadoNFCeSAT3002;
    case 1190:
        return &NFCeSAT.DadoNFCeSAT0105;
    default:
        return nullptr;
    }
}

void TPdvTEFDResp::lerModalidade(const QString& texto)
{
    // The first two digits give the group and the next two the kind: "0203" is credit, in
    // instalments, by the administrator.
    const QString modalidade = platform::SomenteNumeros(texto);
    const int grupo = modalidade.left(2).toInt();
    const int tipo = modalidade.mid(2, 2).toInt();
    Debito = grupo == 1;
    Credito = grupo == 2;
    // The kinds are not the values of the enums (kind 3 is `Administradora`, whose value is 1), so
    // they are mapped by name and not cast.
    if (tipo == 2)
        ParceladoPor = TPdvTEFParceladoPor::Estabelecimento;
    else if (tipo == 3)
        ParceladoPor = TPdvTEFParceladoPor::Administradora;
    // The length is tested first, because the missing digits of a text such as "02" read as kind 0
    // and would pass for `AVista`.
    TipoOperacao = modalidade.size() < 4    ? TPdvTEFTipoOperacao::Outro
                   : tipo == 0              ? TPdvTEFTipoOperacao::AVista
                   : tipo == 1              ? TPdvTEFTipoOperacao::PreDatado
                   : tipo == 2 || tipo == 3 ? TPdvTEFTipoOperacao::Parcelado
                                            : TPdvTEFTipoOperacao::Outro;
}

TPdvTEFRespCB TPdvTEFDResp::lerContaPaga(int sequencia, QDate hoje) const
{
    const auto campo = [&](int codigo) {
        return platform::decode(valor::desescapar(Conteudo.le(codigo, sequencia).trimmed()),
                                platform::CodePage::Windows1252);
    };
    TPdvTEFRespCB conta;
    conta.DataVencimento = valor::lerData(campo(600), hoje);
    conta.DataPagamento = valor::lerData(campo(605), hoje);
    conta.ValorPago = valor::lerDinheiro(campo(601));
    conta.ValorOriginal = valor::lerDinheiro(campo(602));
    conta.Acrescimo = valor::lerDinheiro(campo(603));
    conta.Desconto = valor::lerDinheiro(campo(604));
    conta.Documento = campo(611);
    conta.NSUSitef = campo(623);
    conta.NSUHost = campo(624);
    conta.Tipo = static_cast<int>(valor::lerInteiro(campo(612)));
    return conta;
}

void TPdvTEFDResp::lerLinha(const TPdvTEFLinha& linha, QDate hoje)
{
    if (QString* campo = campoDeTexto(linha.Identificacao)) {
        *campo = valorDe(linha);
        return;
    }
    const QString v = valorDe(linha);
    switch (linha.Identificacao) {
    case 100:
        lerModalidade(v);
        break;
    case 105:
        DataHoraComprovante = DataHoraHost = DataHoraLocal = valor::lerCarimboCompleto(v);
        break;
    case 121:
        ImagemComprovante1aVia = imagem(v);
        break;
    case 122:
        ImagemComprovante2aVia = imagem(v);
        break;
    case 123:
        TipoTransacao = static_cast<int>(valor::lerInteiro(v));
        break;
    case 130:
        ValorSaque = valor::lerDinheiro(v);
        ValorTotal += ValorSaque;
        break;
    case 133:
        Sucesso = !v.isEmpty();
        break;
    case 501:
        TipoPessoa = valor::lerInteiro(v) == 0 ? u'J' : u'F';
        break;
    case 505:
    case 511:
        QtdParcelas = static_cast<int>(valor::lerInteiro(v));
        break;
    case 506:
        DataPreDatado = valor::lerData(v, hoje);
        break;
    case 515:
        DataHoraCancelada = valor::lerData(v, hoje);
        break;
    case 4029:
        ValorDesconto = valor::lerDinheiro(v);
        ValorTotal -= ValorDesconto;
        break;
    default:
        if (!lerTitulos(linha, v, hoje))
            ProcessarTipoInterno(linha);
        break;
    }
}

bool TPdvTEFDResp::lerTitulos(const TPdvTEFLinha& linha, const QString& v, QDate hoje)
{
    switch (linha.Identificacao) {
    case 607:
        // The first bill starts the list afresh, so that a second pass over the same content does
        // not append the bills again.
        if (linha.Sequencia == 1)
            ContasPagas.clear();
        ContasPagas.push_back(lerContaPaga(linha.Sequencia, hoje));
        return true;
    case 609:
        TotalTitulos = valor::lerDinheiro(v);
        return true;
    case 610:
        TotalTitulosNaoPago = valor::lerDinheiro(v);
        return true;
    case 613:
        CMC7 = v;
        // Characters 21 to 26; a shorter code gives a shorter or empty number.
        Cheque = v.mid(20, 6);
        return true;
    default:
        return false;
    }
}

void TPdvTEFDResp::montarParcelas(QDate hoje)
{
    Parcelas.clear();
    if (QtdParcelas <= 0)
        return;
    const Currency base = ValorTotal.dividedBy(Currency(QtdParcelas), 2);
    Currency dados;
    for (int i = 1; i <= QtdParcelas; ++i) {
        TPdvTEFRespParcela parcela;
        DateTime vencimento = valor::lerData(Conteudo.le(140, i), hoje);
        if (i > 1)
            vencimento = vencimento + std::chrono::days(valor::lerInteiro(Conteudo.le(508, i)));
        // With no usable date, instalments fall due 30, 60, 90 days and so on after
        // `DataHoraHost`.
        parcela.Vencimento = vencimento.raw() > 0 ? vencimento : DataHoraHost + std::chrono::days(30 * i);
        parcela.Valor = valor::lerDinheiro(Conteudo.le(i == 1 ? 524 : 525, i));
        // An instalment without a value gets the even share, and the last one takes the remainder
        // so that the sum meets `ValorTotal`: 100.00 in three gives 33.33, 33.33 and 33.34.
        if (!parcela.Valor.isPositive())
            parcela.Valor = i == QtdParcelas ? ValorTotal - dados : base;
        dados += parcela.Valor;
        parcela.NSUParcela = NSU;
        Parcelas.push_back(parcela);
    }
}

void TPdvTEFDResp::ConteudoToProperty(QDate hoje)
{
    // `ValorTotal` is built by adding, so without this reset a second pass over the same content
    // would double it.
    DataHoraComprovante = {};
    ValorTotal = {};
    ValorRequisitado = {};
    ImagemComprovante1aVia.clear();
    ImagemComprovante2aVia.clear();
    Debito = Credito = false;
    Sucesso = false;

    for (const QString& texto : Conteudo.linhas())
        lerLinha(TPdvTEFLinha::ler(texto), hoje);

    QtdLinhasComprovante = static_cast<int>(std::max(ImagemComprovante1aVia.size(), ImagemComprovante2aVia.size()));
    TemComprovante = QtdLinhasComprovante > 0;
    // Comes last because it needs the final `ValorTotal`, `QtdParcelas`, `NSU` and `DataHoraHost`,
    // whichever lines they came from.
    montarParcelas(hoje);
}

Currency TPdvTEFDRespostasPendentes::SaldoRestante() const
{
    Currency pagos;
    for (const TPdvTEFDResp& resposta : itens) {
        // Takes the cash-back and the discount out of the total again: 140.00 - 50.00 + 10.00 is
        // the 100.00 that pays for the sale, so a balance of 150.00 leaves 50.00.
        if (resposta.OrdemPagamento == 0)
            pagos += resposta.ValorTotal - resposta.ValorSaque + resposta.ValorDesconto;
    }
    return platform::Arredonda(SaldoAPagar - platform::Arredonda(pagos));
}

Currency TPdvTEFDRespostasPendentes::TotalDesconto() const
{
    Currency total;
    for (const TPdvTEFDResp& resposta : itens)
        total += resposta.ValorDesconto;
    // Discounts of 5.00 and 2.50 give -7.50.
    return -platform::Arredonda(total);
}

} // namespace tef
