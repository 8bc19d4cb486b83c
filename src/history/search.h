// The NFC-e history's search, without its window: the filter boxes and how each one's change moves the others, the
// condition that they make, and what one pass over the found rows adds up, including the breaks in the numbering.
#pragma once

#include "data/schema/sale_header.h"
#include "data/store.h"
#include "platform/currency.h"

#include <functional>

namespace history {

/// The boxes of the search, in the screen's order.
enum class Caixa {
    TodasSeries,             ///< " Emitidas em Todas as Séries"
    NaoExportadas,           ///< " Não Exportadas BD Centralizado"
    QuebraNumeracao,         ///< " Verificar Quebra de Numeração"
    CancelarPorSubstituicao, ///< " Cancelar por Substituição"
    Canceladas,              ///< " Canceladas"
    Contingencia,            ///< " Contingência"
    Inutilizadas,            ///< " Inutilizadas"
    NaoEnviadas,             ///< " Não Enviadas SEFAZ"
};
inline constexpr int caixas = 8;

/// What the filter fields hold. An empty date is the zero one, which the screen shows as "00/00/0000".
struct Filtro {
    QString codigoCliente;
    QString nomeCliente;
    DateTime de;
    DateTime ate;
    /// The dates of the two pickers, which stand in for an empty field.
    DateTime calendarioDe;
    DateTime calendarioAte;
    QString numero;
    QString codigoOperador;
    /// The central screen's alone.
    QString serie;
    bool marcadas[caixas] = {false, false, true, false, false, false, false, false};

    bool operator[](Caixa caixa) const { return marcadas[static_cast<int>(caixa)]; }
};

/// The boxes' handlers, which the screens' own ticking runs as the operator's does: setting a box changes the others,
/// and each change runs the handler of the box that it changed. A box set to the state that it has runs nothing.
class Caixas {
public:
    /// The local screen's handlers, or the central screen's fewer. `contingencyDays` is [NFCe] "Dias Pesquisa
    /// Contingencia"; `today` gives the date.
    Caixas(Filtro& filtro, bool central, int contingencyDays, std::function<DateTime()> today);

    void set(Caixa caixa, bool ticked);
    /// Called after each change of a box, by a handler or not, so that a window shows it.
    std::function<void(Caixa, bool)> changed = [](Caixa, bool) {};

private:
    void handle(Caixa caixa, bool ticked);

    Filtro& filtro_;
    bool central_;
    int contingencyDays_;
    std::function<DateTime()> today_;
};

/// Who searches: the login's company, establishment, station and register.
struct Estacao {
    qint64 empresa = 0;
    QString estabelecimento;
    QString identificador;
    QString caixa;
};

/// A lone date stands for both. Dates out of order throw `platform::Error`, with the screens' message.
void completaDatas(DateTime& de, DateTime& ate);
/// `where`, with the emission dates from `de` to the whole day of `ate`; as it is when `de` is empty.
data::Where<data::Venda> entreDatas(data::Where<data::Venda> where, DateTime de, DateTime ate);

/// Before the local screen's search by the fields: an operator's code unticks the numbering check, which, ticked,
/// empties the customer and the number and unticks every other box.
void antesDaPesquisaLocal(Filtro& filtro, Caixas& caixas);

/// Makes the condition of a search, and leaves in `filtro` what the search changes in its fields and boxes on the way,
/// as the boxes it unticks and the dates that stand in for empty ones. Throws `Refusal` for dates out of order.
data::Where<data::Venda> condition(Filtro& filtro, Caixas& caixas, const Estacao& estacao, bool central);

/// The order of the found rows, by which the numbering is checked.
data::Order<data::Venda> searchOrder();

/// A number missing from the sequence: only the first of a gap, with the date of the number after it.
struct Quebra {
    qint64 numero = 0;
    DateTime data;
};

/// What the pass over the found rows counts: the sales that are neither cancelled nor a first attempt that its off-line
/// copy replaced, and their value.
struct Totais {
    qint64 cupons = 0;
    Currency valor;
    std::vector<Quebra> quebras;
    /// The number that is not a number, which ended the pass.
    std::optional<QString> numeroInvalido;

    /// "7;9;", as the operator is told them.
    QString listaQuebras() const;
};

/// The value by which a row counts: its total, or the fiscal printer's when the total is nothing.
Currency valorDoCupom(const data::Venda& row);
/// Counts the rows in their search order, and with `checkNumbering` the steps other than one between two numbers
/// of a series that is not a pre-sale's.
Totais totalize(const std::vector<data::Venda>& rows, bool checkNumbering);

} // namespace history
