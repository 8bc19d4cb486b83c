// One card transaction as the card layer understood it, read from its key file, and the list of those approved but
// not yet confirmed.
#pragma once

#include "tef/key_file.h"

#include <vector>

namespace tef {

/// 0 nobody, 1 the card administrator, 2 the establishment.
enum class TPdvTEFParceladoPor { Nenhum, Administradora, Estabelecimento };
/// 0 other, 1 cash, 2 instalments, 3 post-dated.
enum class TPdvTEFTipoOperacao { Outro, AVista, Parcelado, PreDatado };

struct TPdvTEFRespParcela {
    DateTime Vencimento;
    Currency Valor;
    QString NSUParcela;
    friend bool operator==(const TPdvTEFRespParcela&, const TPdvTEFRespParcela&) = default;
};

/// One bill of a bill-payment transaction.
struct TPdvTEFRespCB {
    DateTime DataVencimento, DataPagamento;
    Currency ValorPago, ValorOriginal, Acrescimo, Desconto;
    QString Documento, NSUSitef, NSUHost;
    int Tipo = 0;
};

/// What the fiscal document's card group needs.
struct TPdvTEFRespNFCeSAT {
    QString CNPJCredenciadora, Bandeira, DadoNFCeSAT602, DadoNFCeSAT601, DadoNFCeSAT3001, DadoNFCeSAT3002,
        DadoNFCeSAT0105;
};

/// The route of the card-network library; the only one served.
constexpr int gpCliSiTef = 4;

class TPdvTEFDResp {
public:
    /// The key file as it stands. Writers that must show in the fields go through the setters below.
    TPdvTEFArquivo Conteudo;

    QString Agencia, AgenciaDC, Autenticacao, ArqBackup, Banco, Cheque, CMC7, CodigoAutorizacao, Conta, ContaDC;
    bool ViaClienteReduzida = false;
    bool CNFEnviado = false;
    DateTime DataCheque, DataHoraCancelada, DataHoraComprovante, DataHoraHost, DataHoraLocal, DataPreDatado;
    QString DocumentoPessoa, Finalizacao, Cabecalho;
    int Identificador = 0;
    QString NomeAdministradora, NSU, NSUCancelado;
    int QtdLinhasComprovante = 0, QtdParcelas = 0;
    QString Rede, StatusTransacao, TextoCliente, TextoOperador;
    QChar TipoPessoa = u' ';
    int TipoTransacao = 0;
    QString Dado131, Dado132, Dado136;
    Currency ValorTotal, ValorSaque, ValorDesconto;
    /// The value asked of the library (899-103). `ValorTotal` adds the cash-back and takes the discount.
    Currency ValorRequisitado;
    QString DocumentoVinculado;
    int TipoParcelamento = 0;
    std::vector<TPdvTEFRespParcela> Parcelas;
    std::vector<TPdvTEFRespCB> ContasPagas;
    Currency TotalTitulos, TotalTitulosNaoPago;
    QStringList ImagemComprovante1aVia, ImagemComprovante2aVia;
    bool Debito = false, Credito = false;
    TPdvTEFParceladoPor ParceladoPor = TPdvTEFParceladoPor::Nenhum;
    TPdvTEFTipoOperacao TipoOperacao = TPdvTEFTipoOperacao::Outro;
    TPdvTEFRespNFCeSAT NFCeSAT;
    bool TemComprovante = false;
    /// Approval: a confirmation code came back.
    bool Sucesso = false;

    int GP = gpCliSiTef;
    QString IndiceFPG_ECF;
    int OrdemPagamento = 0;

    /// Everything empty, `TipoPessoa` a blank.
    void Clear();
    /// Turns the library's fields in `Conteudo` into the fields above. `hoje` dates the due dates left open.
    void ConteudoToProperty(QDate hoje);
    /// Clears, reads the file and its fields.
    void LeArquivo(const QString& arquivo, QDate hoje);

    void setCNFEnviado(bool enviado);
    void setIndiceFPG_ECF(const QString& indice);
    void setOrdemPagamento(int ordem);

private:
    /// The field that a line of this code fills as it stands; null for the lines read otherwise.
    QString* campoDeTexto(int identificacao);
    void lerLinha(const TPdvTEFLinha& linha, QDate hoje);
    /// Line 100: debit or credit, and how it is paid.
    void lerModalidade(const QString& texto);
    /// The bills paid and the cheque; false for a line of another kind.
    bool lerTitulos(const TPdvTEFLinha& linha, const QString& v, QDate hoje);
    /// The bill that line 607 of this sequence names.
    TPdvTEFRespCB lerContaPaga(int sequencia, QDate hoje) const;
    /// The instalments, those that the library leaves open split evenly.
    void montarParcelas(QDate hoje);
    void ProcessarTipoInterno(const TPdvTEFLinha& linha);
};

/// The cards approved and not yet confirmed or undone.
struct TPdvTEFDRespostasPendentes {
    std::vector<TPdvTEFDResp> itens;
    /// The balance of the coupon when the last payment check ran.
    Currency SaldoAPagar;

    /// `SaldoAPagar` less what the cards not yet registered as payments cover.
    Currency SaldoRestante() const;
    /// The discounts granted, negated, ready to be the subtotal's discount.
    Currency TotalDesconto() const;

    bool empty() const { return itens.empty(); }
    size_t size() const { return itens.size(); }
};

} // namespace tef
