#include "tef/response.h"

#include "platform/encoding.h"
#include "platform/text.h"

namespace tef {
namespace {

QString valorDe(const TPdvTEFLinha& linha)
{
    return platform::decode(valor::desescapar(linha.Informacao), platform::CodePage::Windows1252);
}

/// The value with each kind of line break made one line of the image.
QStringList imagem(const QString& texto)
{
    QString linhas = texto;
    linhas.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    QStringList resultado = linhas.split(u'\n');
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
        ValorTotal += ValorRequisitado;
        break;
    case 104:
        Rede = texto;
        break;
    default:
        break;
    }
}

void TPdvTEFDResp::ConteudoToProperty(QDate hoje)
{
    DataHoraComprovante = {};
    ValorTotal = {};
    ValorRequisitado = {};
    ImagemComprovante1aVia.clear();
    ImagemComprovante2aVia.clear();
    Debito = Credito = false;
    Sucesso = false;

    for (const QString& texto : Conteudo.linhas()) {
        const TPdvTEFLinha linha = TPdvTEFLinha::ler(texto);
        const QString v = valorDe(linha);
        switch (linha.Identificacao) {
        case 100: {
            const QString modalidade = platform::SomenteNumeros(v);
            const int grupo = modalidade.left(2).toInt();
            const int tipo = modalidade.mid(2, 2).toInt();
            Debito = grupo == 1;
            Credito = grupo == 2;
            if (tipo == 2)
                ParceladoPor = TPdvTEFParceladoPor::Estabelecimento;
            else if (tipo == 3)
                ParceladoPor = TPdvTEFParceladoPor::Administradora;
            TipoOperacao = modalidade.size() < 4    ? TPdvTEFTipoOperacao::Outro
                           : tipo == 0              ? TPdvTEFTipoOperacao::AVista
                           : tipo == 1              ? TPdvTEFTipoOperacao::PreDatado
                           : tipo == 2 || tipo == 3 ? TPdvTEFTipoOperacao::Parcelado
                                                    : TPdvTEFTipoOperacao::Outro;
            break;
        }
        case 105:
            DataHoraComprovante = DataHoraHost = DataHoraLocal = valor::lerCarimboCompleto(v);
            break;
        case 120:
            Autenticacao = v;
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
        case 131:
            Dado131 = v;
            break;
        case 132:
            Dado132 = v;
            break;
        case 133:
            Sucesso = !v.isEmpty();
            break;
        case 134:
            NSU = v;
            break;
        case 135:
            CodigoAutorizacao = v;
            break;
        case 136:
            Dado136 = v;
            break;
        case 156:
            Rede = v;
            break;
        case 501:
            TipoPessoa = valor::lerInteiro(v) == 0 ? u'J' : u'F';
            break;
        case 502:
            DocumentoPessoa = v;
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
        case 516:
            NSUCancelado = v;
            break;
        case 607: {
            const int n = linha.Sequencia;
            if (n == 1)
                ContasPagas.clear();
            const auto campo = [&](int codigo) {
                return platform::decode(valor::desescapar(Conteudo.le(codigo, n).trimmed()),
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
            ContasPagas.push_back(conta);
            break;
        }
        case 609:
            TotalTitulos = valor::lerDinheiro(v);
            break;
        case 610:
            TotalTitulosNaoPago = valor::lerDinheiro(v);
            break;
        case 613:
            CMC7 = v;
            Cheque = v.mid(20, 6);
            break;
        case 626:
            Banco = v;
            break;
        case 627:
            Agencia = v;
            break;
        case 628:
            AgenciaDC = v;
            break;
        case 629:
            Conta = v;
            break;
        case 630:
            ContaDC = v;
            break;
        case 950:
            NFCeSAT.CNPJCredenciadora = v;
            break;
        case 951:
            NFCeSAT.DadoNFCeSAT601 = v;
            break;
        case 952:
            NFCeSAT.DadoNFCeSAT602 = v;
            break;
        case 953:
            NFCeSAT.Bandeira = v;
            break;
        case 1002:
            NFCeSAT.DadoNFCeSAT3001 = v;
            break;
        case 1003:
            NFCeSAT.DadoNFCeSAT3002 = v;
            break;
        case 1190:
            NFCeSAT.DadoNFCeSAT0105 = v;
            break;
        case 4029:
            ValorDesconto = valor::lerDinheiro(v);
            ValorTotal -= ValorDesconto;
            break;
        default:
            ProcessarTipoInterno(linha);
            break;
        }
    }

    QtdLinhasComprovante = static_cast<int>(std::max(ImagemComprovante1aVia.size(), ImagemComprovante2aVia.size()));
    TemComprovante = QtdLinhasComprovante > 0;

    Parcelas.clear();
    if (QtdParcelas > 0) {
        const Currency base = ValorTotal.dividedBy(Currency(QtdParcelas), 2);
        Currency dados;
        for (int i = 1; i <= QtdParcelas; ++i) {
            TPdvTEFRespParcela parcela;
            DateTime vencimento = valor::lerData(Conteudo.le(140, i), hoje);
            if (i > 1)
                vencimento = vencimento + std::chrono::days(valor::lerInteiro(Conteudo.le(508, i)));
            parcela.Vencimento = vencimento.raw() > 0 ? vencimento : DataHoraHost + std::chrono::days(30 * i);
            parcela.Valor = valor::lerDinheiro(Conteudo.le(i == 1 ? 524 : 525, i));
            if (!parcela.Valor.isPositive())
                parcela.Valor = i == QtdParcelas ? ValorTotal - dados : base;
            dados += parcela.Valor;
            parcela.NSUParcela = NSU;
            Parcelas.push_back(parcela);
        }
    }
}

Currency TPdvTEFDRespostasPendentes::SaldoRestante() const
{
    Currency pagos;
    for (const TPdvTEFDResp& resposta : itens) {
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
    return -platform::Arredonda(total);
}

} // namespace tef
