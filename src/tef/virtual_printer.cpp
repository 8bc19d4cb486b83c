/*
 * Plays a fiscal printer as a small state machine: commands move `estado` or only leave a trace,
 * and `InfoECF` answers from that state. Nothing is printed here, and both command methods always
 * return 1. No command enters `Venda` or `Outro`; `estado` is public, so they can be set from
 * outside.
 */
#include "tef/virtual_printer.h"

#include "platform/number_format.h"

namespace tef {

QChar TPdvTEFDImpressoraVirtual::letra() const
{
    switch (estado) {
    case Estado::Livre:
        return u'L';
    case Estado::Venda:
        return u'V';
    case Estado::Pagamento:
        return u'P';
    case Estado::Relatorio:
        return u'R';
    default:
        return u'O';
    }
}

int TPdvTEFDImpressoraVirtual::ComandaECF(TPdvTEFDOperacaoECF operacao)
{
    using enum TPdvTEFDOperacaoECF;
    switch (operacao) {
    case opeAbreGerencial:
        rastro(u"Abre Gerencial"_s);
        break;
    case opeFechaGerencial:
    case opeFechaVinculado:
        estado = Estado::Relatorio;
        break;
    case opePulaLinhas:
        rastro(u"PulaLinhas"_s);
        pausa(200);
        break;
    case opeSubTotalizaCupom:
        rastro(u"Sub Totaliza"_s);
        break;
    case opeFechaCupom:
        estado = Estado::Livre;
        break;
    case opeImprimePagamentos:
        rastro(u"ImprimePagamentos"_s);
        break;
    case opeCancelaCupom:
        break;
    }
    return 1;
}

int TPdvTEFDImpressoraVirtual::ComandaECFSubtotaliza(Currency)
{
    estado = Estado::Pagamento;
    return 1;
}

QString TPdvTEFDImpressoraVirtual::InfoECF(TPdvTEFDInfoECF informacao) const
{
    switch (informacao) {
    // `ComandaECFSubtotaliza` enters `Pagamento`, and from then on the subtotal reads 0 until a
    // closing command changes the state.
    case TPdvTEFDInfoECF::ineSubTotal:
        return estado == Estado::Pagamento ? u"0"_s : platform::formatPlain(subtotal(), 2);
    case TPdvTEFDInfoECF::ineEstadoECF:
        return letra();
    case TPdvTEFDInfoECF::ineTotalAPagar:
        return u"0"_s;
    }
    return {};
}

} // namespace tef
