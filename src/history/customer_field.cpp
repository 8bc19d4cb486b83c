/*
 * Checks the customer and operator codes typed for a search: each is trimmed and looked up, and
 * the field then takes the stored code or is emptied.
 */
#include "history/customer_field.h"

#include "data/tdmxml.h"
#include "station/access.h"
#include "station/tg.h"

#include <QLineEdit>

namespace history {

void checkCustomerField(station::TG& g, QLineEdit& code, QLineEdit& name)
{
    const QString typed = code.text().trimmed();
    name.clear();
    if (typed.isEmpty())
        return;
    const std::optional<data::Cliente> found = g.DMXML.CDS_CLIENTERESUMIDO.find(CLR_CODIGO == typed);
    if (!found) {
        code.clear();
        // `refuse` throws, which is why `found` is dereferenced below without another test.
        station::refuse(g.prompts, u"Cliente não Cadastrado."_s);
    }
    code.setText((*found)[CLR_CODIGO]);
    name.setText((*found)[CLR_NOME]);
}

void checkOperatorField(station::TG& g, QLineEdit& code)
{
    const QString typed = code.text().trimmed();
    if (typed.isEmpty()) {
        code.clear();
        return;
    }
    // Stays empty when the check throws `Abort`, so an unknown operator blanks the field without
    // stopping the caller.
    std::optional<station::Pessoa> found;
    try {
        found = station::ConfereVendedor(g, typed, station::TipoVendedor::Operador);
    } catch (const Abort&) {
    }
    code.setText(found ? found->Codigo : QString());
}

} // namespace history
