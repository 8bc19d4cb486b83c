// A withdrawal takes money out of the drawer and a float puts it in. One sequence records either, in both fiscal
// modes: check, record, book, receipts, upload, drawer. Its receipts are functions of the movement and the moment.
#pragma once

#include "cash/means.h"
#include "platform/date_time.h"

#include <optional>

namespace station {
class TG;
}

namespace cash {

enum class TipoMovimento { Sangria, Suprimento };

/// What the operator typed.
struct Lancamento {
    TipoMovimento tipo = TipoMovimento::Sangria;
    Currency valor;
    QString motivo;
    /// In the order of `meios`; a float has none.
    std::array<Currency, 10> meios = {};
};

/// Where a refused movement puts the focus.
enum class Campo { Valor, Motivo };

/// What the entry screen does after the sequence.
enum class Desfecho {
    Recusado,   ///< A check refused it, and the focus goes to `campo`; nothing was written.
    Falhou,     ///< It was not recorded, as the operator was told; the fields keep their values for another try.
    Registrado, ///< Recorded, printed and sent.
    /// Recorded, though a receipt or a receipt's number failed, as the operator was told: not to be typed again.
    RegistradoComFalhas,
    Fechar, ///< The manager did not authorise a large float: the screen closes.
};

struct Resultado {
    Desfecho desfecho;
    Campo campo = Campo::Valor;
};

/// Above this, a float needs a manager and no motive.
inline const Currency limiteSuprimento = 500_brl;

/// "Sangria" or "Suprimento".
QString nomeDe(TipoMovimento tipo);

/// The split of a withdrawal over its means. False after its message.
bool ValidarCalculos(station::TG& g, const Lancamento& lancamento);

/// The whole sequence. The movement is recorded under `g.sessao.Operador` and `g.sessao.Gerente`. Never throws but
/// `Abort`.
Resultado registraMovimento(station::TG& g, const Lancamento& lancamento);

/// After a movement is recorded, the NFC-e screen empties its values for the next; the SAT screen keeps them.
bool limpaAposRegistro(const station::TG& g);

/// A random number below the time of day as hhmmss.
qint64 GeraNumeroComprovante(station::TG& g);

// The tag lines of the receipts, at `now`.
QStringList comprovantePrincipal(station::TG& g, const data::SangriaSuprimento& movimento, DateTime now);
QStringList comprovanteComplementar(station::TG& g, const data::SangriaSuprimento& movimento, const Meio& meio,
                                    const QString& numero, DateTime now);

} // namespace cash
