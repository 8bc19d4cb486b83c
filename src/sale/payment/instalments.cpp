#include "sale/payment/instalments.h"

#include "platform/text.h"

namespace sale {

Instalments instalmentsOf(const data::RegistroVenda& sale, QStringView code)
{
    Instalments rows = sale.instalments;
    std::erase_if(rows, [&](const data::ParcelaVenda& row) { return row[PAR_TIPO] != code; });
    std::ranges::stable_sort(rows, {}, [](const data::ParcelaVenda& row) { return row[PAR_DT_PARCELA]; });
    return rows;
}

void replaceInstalments(data::RegistroVenda& sale, QStringView code, const Instalments& rows)
{
    std::erase_if(sale.instalments, [&](const data::ParcelaVenda& row) { return row[PAR_TIPO] == code; });
    for (data::ParcelaVenda row : rows)
        sale.instalments.push_back(row.set(PAR_TIPO, code.toString()));
}

Currency sumOf(const Instalments& rows)
{
    Currency sum;
    for (const data::ParcelaVenda& row : rows)
        sum += row[PAR_VLR_PARCELA];
    return sum;
}

Instalments splitIntoInstalments(const data::Venda& header, const InstalmentKind& kind, std::span<const int> days,
                                 DateTime today)
{
    const Currency amount = header[columnOf(kind.field)];
    const Currency part = amount.dividedBy(Currency(days.size()), 2, platform::Rounding::Truncate);
    Instalments rows;
    for (const int term : days) {
        data::ParcelaVenda& row = rows.emplace_back();
        row.set(PAR_NUMERO_DIAS, term).set(PAR_DT_PARCELA, today + std::chrono::days(term)).set(PAR_VLR_PARCELA, part);
        // A cheque has a number of its own, which is typed afterwards.
        if (!kind.isCheque())
            row.set(PAR_NUMERO_CH, platform::toInteger(header[VEN_NUMERO]));
    }
    rows.back().set(PAR_VLR_PARCELA, part + amount - sumOf(rows));
    return rows;
}

bool VerificaValorParcelas(const data::RegistroVenda& sale, const InstalmentKind& kind)
{
    return sumOf(instalmentsOf(sale, kind.code)) == sale.header[columnOf(kind.field)];
}

} // namespace sale
