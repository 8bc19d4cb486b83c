/*
 * Finds a card administrator by name in the local table or builds a new one, offering it to the
 * database before storing it locally.
 */
#include "data/card_operators.h"

#include "data/database.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "platform/text.h"

namespace data {

// An existing entry is returned as it stands, even when its type, brand or CNPJ differ from the
// arguments.
AdmCartao Registra_AdmCartao(TDMXML& xml, TDM& dm, const QString& nome, const QString& rede, bool credito,
                             const QString& bandeira, const QString& cnpj)
{
    const QString chamado = platform::orIfBlank(nome.trimmed(), rede.trimmed());
    if (const auto existente = xml.CDS_ADMCARTAO.find(ADC_NOME == chamado))
        return *existente;
    // Codes are text, so the highest is sought by number: "9" and "10" give "11". Unreadable codes
    // count as 0, and an empty table gives "1".
    qint64 ultimo = 0;
    for (const AdmCartao& administradora : xml.CDS_ADMCARTAO.select())
        ultimo = std::max(ultimo, platform::parseInteger(administradora[ADC_CODIGO]).value_or(0));
    AdmCartao nova;
    nova.set(ADC_CODIGO, QString::number(ultimo + 1))
        .set(ADC_NOME, chamado)
        .set(ADC_TIPO, credito ? u"CR"_s : u"DV"_s)
        .set(ADC_TBAND, bandeira.left(2))
        .set(ADC_CNPJ_ADMINISTRADORA, cnpj);
    if (dm.isOnline()) {
        try {
            dm.write([&](Transaction& transaction) { transaction.insert(nova); });
        } catch (const DatabaseError&) {
            // Off line now: the local table has it until the next rebuild, as it would have.
        }
    }
    xml.CDS_ADMCARTAO.insert(nova);
    return nova;
}

} // namespace data
