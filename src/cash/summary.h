// The cash summary of a period: the stored sales sorted into classes by their document, the totals of the counted
// ones per means of payment, the withdrawals and floats, and a net total. `Resumo` is a value, which the screen, the
// print and the mail render alike, so that they cannot disagree.
#pragma once

#include "data/sale/document_state.h"
#include "data/schema/records.h"
#include "data/schema/sale_header.h"
#include "data/schema/shop.h"
#include "station/session.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace station {
class TG;
}

namespace cash {

/// The fields as typed; an empty date, an empty hour, a blank code mean "any".
struct FiltroResumo {
    QString cliente, nomeCliente;
    QString operador, nomeOperador;
    QString caixa, turno;
    DateTime de, ate;
    QString deHora, ateHora;
};

/// Where a refused filter puts the focus.
enum class CampoResumo { Nenhum, Data, Hora, Cliente, Operador };

struct Classe {
    qint64 quantidade = 0;
    Currency valor;

    void add(Currency amount)
    {
        ++quantidade;
        valor += amount;
    }
};

/// A counted sale, as the grid shows it.
struct CupomResumo {
    data::Venda header;
    QString nomeCliente;
    /// Through TEF and on the stand-alone terminal together.
    Currency cartao;
    /// The current-account value of a courtesy sale, which the account does not take.
    Currency cortesia;
    Currency contaCorrente;
};

/// What a card sale without a stored kind adds to each line, from its card rows.
struct DivisaoCartao {
    Currency credito, debito;
};

struct Resumo {
    std::vector<CupomResumo> cupons;
    Classe preVendas, canceladas, inutilizadas, contingencia, transmitidas, naoTransmitidas;
    Currency dinheiro, troco, chVista, chPre, cartao, credito, debito, ticket, boleto, promissoria, contaCorrente,
        cortesia, valeFrete, bruto, acrescimos, descontos, liquido;
    Currency sangrias, suprimentos;
    /// `liquido`, less the withdrawals and plus the floats as the switches say.
    Currency total;
    /// NFC-e still pending at the authority, as of the search.
    qint64 pendentes = 0;
};

/// What the search reads besides the sales.
struct Fontes {
    std::function<DivisaoCartao(const data::Venda&)> cartoes;
    std::function<QString(const QString& codigo)> nomeCliente;
    /// The period's withdrawals and floats, each kind summed.
    Currency sangrias, suprimentos;
    bool sangriaDiminui = false, suprimentoSoma = false;
    data::CashSummaryRule regra = data::CashSummaryRule::Nfce;
};

/// The customer's code, six digits, and name. Nothing after a message.
std::optional<station::Pessoa> ConfereCliente(station::TG& g, const QString& code);

/// Fills in a lone date from the other, and refuses what cannot be searched, after a message.
std::optional<FiltroResumo> normalizaFiltro(station::TG& g, FiltroResumo filtro, CampoResumo* recusado = nullptr);

/// The pure part: from the stored rows and the switches to the whole summary.
Resumo resume(const std::vector<data::Venda>& vendas, const FiltroResumo& filtro, const Fontes& fontes);

/// Checks the customer's and the operator's codes again, as their fields do, and settles them with their names.
/// False after the check's message, with the field in `recusado`.
bool confereCodigos(station::TG& g, FiltroResumo& filtro, CampoResumo* recusado = nullptr);

/// The NFC-e's summary, or the SAT's: the two twins differ in their lines, captions and colours.
bool isNfceSummary(const station::TG& g);

/// Localizar: warns of pending notes, reads, repairs the counted sales' totals and markers, and reads again. Nothing,
/// after a message, when the filter is refused or a read fails. `pesquisado` takes the filter as searched: a lone date
/// stands for both, a lone hour is dropped, and the codes are settled.
std::optional<Resumo> Localizar(station::TG& g, FiltroResumo filtro, CampoResumo* recusado = nullptr,
                                FiltroResumo* pesquisado = nullptr);

/// The payment captions, in the order of the print, with the payment-type codes of the record when there is one.
struct Legenda {
    QString rotulo;
    QString valor;
};
std::vector<Legenda> legendasPagamento(const Resumo& resumo, const std::optional<data::TipoDoc>& tipos);

/// The texts that the summary panel shows, in the order of the screen.
struct Contagem {
    QString rotulo;
    const Classe* classe;
    /// A part of the line above, shown greyed.
    bool parcial = false;
};
std::vector<Contagem> contagens(station::TG& g, const Resumo& resumo);
/// Of the summary panel: products, surcharges, discounts and the net of the sales.
std::vector<Legenda> legendasTotais(station::TG& g, const Resumo& resumo);
/// `lbl_Total_Liquido`.
QString textoTotal(const Resumo& resumo);

/// The print's tag lines and the mail's text. `ingressos` is the ticket line's count when the station prints tickets.
QStringList linhasImpressao(station::TG& g, const Resumo& resumo, const FiltroResumo& filtro,
                            const std::optional<data::TipoDoc>& tipos, const std::optional<QString>& ingressos,
                            DateTime now);
QStringList linhasEmail(station::TG& g, const Resumo& resumo, const FiltroResumo& filtro,
                        const std::optional<data::TipoDoc>& tipos, const std::optional<QString>& ingressos,
                        DateTime now);

/// Prints the summary and mails its copy. False when the print was stopped after a message.
bool ImprimirResumo(station::TG& g, const Resumo& resumo, const FiltroResumo& filtro);

} // namespace cash
