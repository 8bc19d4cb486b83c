/*
 * Carries pre-sales and comandas through billing at a station: it lists and loads them from the
 * central database, reserves them, imports back-office orders as pre-sales and writes the finished
 * sale's number back. Stations share the state in two columns of the header, PRE_NR_IF for the one
 * that holds it and PRE_NR_CUPOM for the coupon that billed it. A reservation or an import sets
 * the first before the sale, and writeBack sets both after it, then closes the back office's
 * orders. A write-back that fails does not undo the sale: it becomes a RetornoPreVenda note, which
 * retryWriteBacks settles later.
 */
#include "data/presale.h"

#include "data/sale/document_state.h"
#include "data/schema/tables.h"
#include "data/schema/upgrade.h"
#include "data/tdm.h"
#include "platform/text.h"

namespace data {
namespace {

using platform::isBlank;

constexpr auto oneDay = std::chrono::hours(24);

/// The back office numbers establishments where the station names them: 1 is "01".
QString establishmentText(qint64 code)
{
    // Padding only widens: 123 stays "123".
    return QString::number(code).rightJustified(2, u'0');
}

// The way back, for queries on the back office: "01" gives 1, and text that is not a number gives
// 0.
qint64 establishmentNumber(const QString& establishment)
{
    return establishment.trimmed().toLongLong();
}

Where<PreVenda> ofThisShop(const StationValues& station)
{
    return PRE_CODIGO_EMPRESA == station.company && PRE_CODIGO_ESTAB == station.establishment;
}

// A half-open range from midnight to the next midnight, so that a row stamped with a time of day
// still matches, and one stamped at the next midnight does not.
Where<PreVenda> sameDay(DateTime day)
{
    return PRE_DT_EMISSAO >= day.dateOnly() && PRE_DT_EMISSAO < day.dateOnly() + oneDay;
}

// In SQL a comparison with null is never true, so without the second test the rows that never had
// this column filled would drop out of the listings.
Where<PreVenda> notTicket()
{
    return PRE_TICKET != u"S"_s || PRE_TICKET.isNull();
}

// Null and empty text both mean that no coupon has billed the row.
Where<PreVenda> unbilled()
{
    return PRE_NR_CUPOM.isNull() || PRE_NR_CUPOM == QString();
}

// Both names are trimmed, so that padding does not turn this station into another one. A blank
// holder means that the pre-sale is free.
bool isHeldElsewhere(const PreVenda& row, const QString& station)
{
    const QString holder = row[PRE_NR_IF].trimmed();
    return !holder.isEmpty() && holder != station.trimmed();
}

// A cancelled sale lets go of its pre-sale, which may then be billed again.
bool carries(const Venda& sale, qint64 preSale)
{
    return sale[VEN_NUMERO_PREVENDA] == preSale && !isCancelled(sale);
}

PreSaleRefusal billedAt(const QString& station, const QString& coupon)
{
    return {u"A PV/DAV selecionada já foi faturada na máquina: %1 NFC-e: %2"_s.arg(station, coupon),
            u"022 - AVISO: A PV/DAV selecionada já foi faturada no Cupom Fiscal %1 em outra máquina."_s.arg(coupon)};
}

PreSaleRefusal heldAt(const QString& station, const QString& coupon)
{
    return {u"Já ocorreu uma tentativa de faturamento dessa PV/DAV na máquina: "_s + station,
            u"022 - AVISO: A PV/DAV selecionada já foi faturada no Cupom Fiscal %1 em outra máquina."_s.arg(coupon)};
}

PreSaleRefusal billedBySale(const QString& number)
{
    return {u"A PV/DAV selecionada já foi faturada na NFC-e: "_s + number,
            u"022 - AVISO: A PV/DAV selecionada já foi faturada na NFC-e "_s + number};
}

/// A header that billed the pre-sale, or the one that now holds it.
std::optional<PreSaleRefusal> stateRefusal(const PreVenda& row, const QString& station)
{
    // The coupon is tested first, because a billed row names its station too: with the holder
    // first, a pre-sale billed elsewhere would be reported as a mere attempt.
    if (!isBlank(row[PRE_NR_CUPOM]))
        return billedAt(row[PRE_NR_IF].trimmed(), row[PRE_NR_CUPOM]);
    if (isHeldElsewhere(row, station))
        return heldAt(row[PRE_NR_IF].trimmed(), row[PRE_NR_CUPOM]);
    return {};
}

/// The comandas of a group are copied into its sale in this order, each naming itself in the header as it comes, so
/// a sale that a crash cut short holds those up to the one that it names; the rest are not its own and stay pending.
void keepCopied(std::vector<AgruparComanda>& group, const Venda& sale)
{
    // The group must arrive sorted by comanda, as writeBack reads it, since what is cut is
    // whatever follows the named row.
    const auto last = std::ranges::find_if(
        group, [&](const AgruparComanda& row) { return row[AGR_PK_PREVENDA_PDV] == sale[VEN_NUMERO_PREVENDA]; });
    // With comandas 12, 15 and 20 and a sale that names the pre-sale of 15, the row of 20 is
    // dropped. When the sale names none of them, the group is kept whole.
    if (last != group.end())
        group.erase(std::next(last), group.end());
}

// Turns a back-office order into a pre-sale header under the number already drawn for it. The
// header names this station as its holder from the start, so an import needs no reservation of its
// own.
PreVenda fromOrder(const PedidoRetaguarda& order, qint64 number, const StationValues& station)
{
    const auto orBlank = [](const QString& text) { return text; };
    PreVenda row;
    // Codes are padded to the widths used here: seller 7 becomes "07" and customer 42 becomes
    // "000042". The seller also stands in as operator when the station has none, and the value of
    // the items is products plus services, so 80 and 20 give 100.
    row.set(PRE_CODIGO_EMPRESA, order[PVE_CODIGO_EMPRESA_MASTER])
        .set(PRE_CODIGO_ESTAB, establishmentText(order[PVE_CODIGO_EMPRESA]))
        .set(PRE_NUMERO, number)
        .set(PRE_PK_PREVENDA_VARESSO, order[PVE_PK_PREVENDA])
        .set(PRE_NUMERO_PREVENDA_DAV, order[PVE_NUMERO])
        .set(PRE_DT_EMISSAO, order[PVE_DT_EMISSAO].dateOnly())
        .set(PRE_HR_EMISSAO, order[PVE_HR_EMISSAO].timeOnly())
        .set(PRE_DT_PREVISTA_ENTREGA, order[PVE_DT_PREVISTA_ENTREGA])
        .set(PRE_CODIGO_VENDEDOR, QString::number(order[PVE_CODIGO_VENDEDOR]).rightJustified(2, u'0'))
        .set(PRE_CODIGO_OPERADOR, isBlank(station.operatorCode)
                                      ? QString::number(order[PVE_CODIGO_VENDEDOR]).rightJustified(2, u'0')
                                      : station.operatorCode)
        .set(PRE_CODIGO_CLIENTE, QString::number(order[PVE_CODIGO_CLIENTE]).rightJustified(6, u'0'))
        .set(PRE_NOME_CLIENTE, orBlank(order[PVE_NOME_CLIENTE]))
        .set(PRE_CNPJ_CIC_CLIENTE, orBlank(order[PVE_CNPJ_CIC_CLIENTE]))
        .set(PRE_ENDERECO_CLIENTE, order[PVE_ENDERECO_CLIENTE])
        .set(PRE_BAIRRO_CLIENTE, order[PVE_BAIRRO_CLIENTE])
        .set(PRE_CIDADE_CLIENTE, order[PVE_CIDADE_CLIENTE])
        .set(PRE_CEP_CLIENTE, order[PVE_CEP_CLIENTE])
        .set(PRE_ESTADO_CLIENTE, order[PVE_ESTADO_CLIENTE])
        .set(PRE_TEL_CLIENTE, order[PVE_FONE_1_CLIENTE])
        .set(PRE_PERC_DESCONTO, {})
        .set(PRE_PERC_ACRESCIMO, {})
        .set(PRE_VLR_DESCONTO, order[PVE_VLR_DESCONTO])
        .set(PRE_VLR_ACRESCIMO, order[PVE_VLR_ACRESCIMO])
        .set(PRE_VLR_ITENS, order[PVE_VLR_PRODUTO] + order[PVE_VLR_SERVICO])
        .set(PRE_VLR_TOTAL, order[PVE_VLR_TOTAL])
        .set(PRE_OBSERVACAO, order[PVE_OBSERVACAO])
        .set(PRE_NR_COMANDA, order[PVE_COMANDA])
        .set(PRE_CORTESIA, order[PVE_CORTESIA])
        .set(PRE_NR_IF, station.identifier)
        .set(PRE_TIPO_REGISTRO, u"PRV"_s)
        .set(PRE_CONFIRMOU_IMPRESSAO, u"N"_s)
        .set(PRE_IMPRIMIU, u"N"_s)
        .set(PRE_TICKET, u"N"_s)
        .set(PRE_B25B_IND_PRESENCA_COMPRADOR, order[PVE_B25B_IND_PRESENCA_COMPRADOR])
        .set(PRE_B25C_INDINTERMED, order[PVE_B25C_INDINTERMED])
        .set(PRE_YB02_CNPJ, order[PVE_YB02_CNPJ])
        .set(PRE_YB03_IDENT_INTERMEDIADOR, order[PVE_YB03_IDENT_INTERMEDIADOR])
        .set(PRE_KM, order[PVE_KM])
        .set(PRE_PLACA, order[PVE_PLACA])
        .set(PRE_EMAIL_CLIENTE, order[PVE_EMAIL_CLIENTE]);
    return row;
}

/// The back office's lines, with the code that the checkout sells each by.
std::vector<ItemPreVenda> itemsOfOrder(Transaction& backOffice, const PreVenda& header)
{
    // Left joins, because a line is for an item or for a service and an inner join on either would
    // lose the other kind. The loop reads the columns by position, so a change to the select list
    // must be followed there.
    const auto lines = backOffice.query(
        u"SELECT IPV_NRO_ORDEM, IPV_QTD, IPV_VLR_UNITARIO, IPV_VLR_TOTAL, IPV_ENTREGUE, IPV_CANCELADO, "
        "IPV_CODIGO_SERVICO, ITE_CODIGO_ALTERNATIVO FROM RTG_ITEMPREVENDA "
        "LEFT JOIN RTG_ITEM ON IPV_CODIGO_ITEM = ITE_PK_ITEM "
        "LEFT JOIN RTG_SERVICO ON IPV_CODIGO_SERVICO = SER_CODIGO "
        "WHERE IPV_CODIGO_PREVENDA = ? ORDER BY IPV_PK_ITEMPREVENDA"_s,
        {header[PRE_PK_PREVENDA_VARESSO]});
    std::vector<ItemPreVenda> items;
    for (const Values& line : lines) {
        // A service number of 1 or more makes this a service line, sold by the code S and that
        // number, such as S35. Any other line takes the item's alternative code.
        const qint64 service = platform::firebird::asInteger(line[6]);
        const QString cancelled = platform::firebird::asText(line[5]).trimmed();
        ItemPreVenda item;
        // The lines copy the header's number and emission date, by which load finds them again, so
        // the header must have its final number before this runs.
        item.set(ITP_CODIGO_EMPRESA, header[PRE_CODIGO_EMPRESA])
            .set(ITP_CODIGO_ESTAB, header[PRE_CODIGO_ESTAB])
            .set(ITP_NR_PREVENDA, header[PRE_NUMERO])
            .set(ITP_PREVENDA_DAV, header[PRE_NUMERO])
            .set(ITP_DT_EMISSAO, header[PRE_DT_EMISSAO])
            .set(ITP_CODIGO_ITEM, service < 1 ? platform::firebird::asText(line[7]) : u"S"_s + QString::number(service))
            .set(ITP_NR_ORDEM, platform::firebird::asInteger(line[0]))
            .set(ITP_QTD, platform::firebird::asCurrency(line[1]))
            .set(ITP_VLR_UNITARIO, platform::firebird::asCurrency(line[2]))
            .set(ITP_VLR_TOTAL, platform::firebird::asCurrency(line[3]))
            .set(ITP_ENTREGUE, platform::firebird::asText(line[4]))
            .set(ITP_CANCELADO, cancelled.isEmpty() ? u"N"_s : cancelled);
        items.push_back(std::move(item));
    }
    return items;
}

/// A service that the back office counts by the hour must have ended.
void requireEndedServices(Transaction& backOffice, const PedidoRetaguarda& order)
{
    // The first company by EMP_CODIGO decides for the whole check. Without one, or with its flag
    // other than S, services are not looked at.
    const auto first = backOffice.find<EmpresaRetaguarda>({}, {empresa_retaguarda::EMP_CODIGO});
    if (!first || (*first)[empresa_retaguarda::EMP_SFT_FLAG_HORA_CALC_QTDE_PED].trimmed() != u"S")
        return;
    const auto services = backOffice.query(
        u"SELECT ISA_LOCACAO_HR_TERMINO FROM RTG_ITEMSAIDA INNER JOIN RTG_SERVICO ON ISA_CODIGO_SERVICO = SER_CODIGO "
        "WHERE ISA_CODIGO_SAIDA = ? AND SER_CALC_HORA_QTDE_PEDIDO = 'S'"_s,
        {order[PVE_CODIGO_SAIDA]});
    for (const Values& service : services) {
        // One service without an end time stops the whole import. importComanda calls this before
        // it locks the order or writes anything.
        if (platform::firebird::isNull(service[0]) || platform::firebird::asDateTime(service[0]).isZero())
            throw platform::Error(u"Atenção. Comanda com serviço sem hora final definida."_s);
    }
}

} // namespace

// Code and line number are matched together, so that an item sold on two lines gets for each line
// just the grid rows of that line.
std::vector<GradeItemPreVenda> PreSale::gridOf(const ItemPreVenda& item) const
{
    std::vector<GradeItemPreVenda> rows;
    for (const GradeItemPreVenda& row : grid) {
        if (row[GIP_CODIGO_ITEM] == item[ITP_CODIGO_ITEM] && row[GIP_NR_ORDEM] == item[ITP_NR_ORDEM])
            rows.push_back(row);
    }
    return rows;
}

// Ten digits, so 123 becomes "0000000123"; a longer number is not cut.
QString preSaleNumberText(qint64 number)
{
    return QString::number(number).rightJustified(10, u'0');
}

// Surrounding spaces are accepted, so " 123 " gives "0000000123". Empty text, letters, a negative
// number or one too large for 64 bits give nothing.
std::optional<QString> typedPreSaleNumber(const QString& typed)
{
    bool isNumber = false;
    const qint64 number = typed.trimmed().toLongLong(&isNumber);
    if (!isNumber || number < 0)
        return {};
    return preSaleNumberText(number);
}

// Makes a usable range of whatever was given. From the 10th with no end, or with an end on the
// 5th, gives the 10th alone; no start and an end on the 5th gives the 5th alone. With both missing
// there is nothing to fill in from.
std::pair<DateTime, DateTime> preSaleDays(DateTime from, DateTime to)
{
    if (to.isZero() || (!from.isZero() && to < from))
        to = from;
    if (from.isZero())
        from = to;
    return {from.dateOnly(), to.dateOnly()};
}

// Brings the central database up to the tables, columns and generator that this code uses. It does
// its work once while the path stays the same, so callers can invoke it freely before they write.
void PreSaleStore::prepareCentral()
{
    const QString path = dm_.paths().central;
    if (!preparedFor_.isEmpty() && preparedFor_ == path)
        return;
    Transaction central = dm_.beginCentral();
    const QStringList added = addMissing(central, pointOfSaleTables(), {GEN_PRE_NUMERO});
    central.commit();
    // Remembered only after the commit, so that an upgrade that throws is tried again at the next
    // call.
    preparedFor_ = dm_.paths().central;

    // Support reads in the log which of the columns that came with later versions a shop's database lacked.
    const QString prefix = u"064 - Atualizou Banco Dados  "_s;
    // Gives TABLE.COLUMN, the form in which the additions are looked up below.
    const auto named = []<class R, class T>(const Column<R, T>& column) {
        return R::table().name + u'.' + column.info().sqlName();
    };
    const std::pair<QString, QString> told[] = {
        {named(PRE_TICKET), u"Campo: PRE_TICKET Tabela: PDV_PREVENDA BD do ZOZ Local"_s},
        {named(PRE_B25B_IND_PRESENCA_COMPRADOR), u"Alterar a Tabela PDV_PREVENDA para atender a NT 2020.006"_s},
        {named(VEN_EMAIL_CLIENTE), u"Campo: VEN_EMAIL_CLIENTE Tabela: PDV_VENDA BD do ZOZ Centralizado: "_s + path},
        {named(PRE_CNPJ_TRANSP), u"Campo: PRE_CNPJ_TRANSP Tabela: PDV_PREVENDA BD do ZOZ Centralizado: "_s + path},
    };
    // Only the additions named in `told` reach the log; others are made silently.
    for (const auto& [column, text] : told) {
        if (added.contains(column))
            dm_.environment().log(prefix + text);
    }
}

std::vector<PreVenda> PreSaleStore::list(DateTime from, DateTime to, PreSaleListing which)
{
    const StationValues station = dm_.station();
    const auto [first, last] = preSaleDays(from, to);
    // The end is exclusive and one day past the last, so that a range from the 1st to the 3rd
    // takes in the whole of the 3rd.
    Where<PreVenda> where =
        ofThisShop(station) && PRE_DT_EMISSAO >= first && PRE_DT_EMISSAO < last + oneDay && notTicket();
    // Any listing other than these two shows billed and unbilled together. Tickets are left out of
    // them all.
    if (which == PreSaleListing::Pending)
        where = where && unbilled();
    else if (which == PreSaleListing::Billed)
        where = where && !unbilled();
    return dm_.beginCentral().select(where,
                                     {PRE_CODIGO_EMPRESA, PRE_CODIGO_ESTAB, PRE_NUMERO_PREVENDA_DAV, PRE_DT_EMISSAO});
}

PreSale PreSaleStore::load(const PreVenda& header)
{
    Transaction central = dm_.beginCentral();
    PreSale sale{header, {}, {}};
    // The emission date belongs to the match because numbers repeat on other days: by number
    // alone, lines of two pre-sales could be mixed.
    const Where<ItemPreVenda> items = ITP_CODIGO_EMPRESA == header[PRE_CODIGO_EMPRESA] &&
                                      ITP_CODIGO_ESTAB == header[PRE_CODIGO_ESTAB] &&
                                      ITP_NR_PREVENDA == header[PRE_NUMERO] && ITP_DT_EMISSAO == header[PRE_DT_EMISSAO];
    sale.items = central.select(items, {ITP_NR_ORDEM, ITP_CODIGO_ITEM});
    sale.grid = central.select(GIP_CODIGO_EMPRESA == header[PRE_CODIGO_EMPRESA] &&
                                   GIP_CODIGO_ESTAB == header[PRE_CODIGO_ESTAB] &&
                                   GIP_NR_PREVENDA == header[PRE_NUMERO] && GIP_DT_EMISSAO == header[PRE_DT_EMISSAO],
                               {GIP_NR_ORDEM, GIP_NUMERACAO});
    return sale;
}

std::vector<Venda> PreSaleStore::billingSales(const PreVenda& header)
{
    // An unbilled header has no sale to look for, and its blank number must not be matched against
    // the sales.
    if (isBlank(header[PRE_NR_CUPOM]))
        return {};
    return dm_.beginCentral().select(VEN_CODIGO_EMPRESA == header[PRE_CODIGO_EMPRESA] &&
                                     VEN_CODIGO_ESTAB == header[PRE_CODIGO_ESTAB] &&
                                     VEN_NUMERO == header[PRE_NR_CUPOM] && VEN_SERIE == header[PRE_SERIE_CUPOM]);
}

// `kind` is compared with PRE_TIPO_REGISTRO, such as PRV for an imported order. When the number
// repeats on several days, the order of the search puts the oldest first.
std::optional<PreVenda> PreSaleStore::find(qint64 number, const QString& kind)
{
    return dm_.beginCentral().find(ofThisShop(dm_.station()) && PRE_NUMERO == number && PRE_TIPO_REGISTRO == kind,
                                   {PRE_DT_EMISSAO});
}

bool PreSaleStore::hasAny()
{
    // Counts billed pre-sales and tickets too, not just those that list would show as pending.
    return dm_.beginCentral().count(ofThisShop(dm_.station())) > 0;
}

// Reads the pre-sale afresh and says why it cannot be billed; nothing means that it is free or
// already held by this station. This reserves nothing, so another station may still take it before
// reserve updates the row.
std::optional<PreSaleRefusal> PreSaleStore::refusalFor(qint64 number, DateTime emission,
                                                       const std::vector<Venda>& localHeaders)
{
    const StationValues station = dm_.station();
    const auto current = dm_.beginCentral().find(ofThisShop(station) && PRE_NUMERO == number && sameDay(emission));
    if (!current)
        return PreSaleRefusal{u"A Pré Venda/DAV %1 não foi encontrada no Banco de Dados Centralizado."_s.arg(number),
                              u"022 - AVISO: A Pré Venda/DAV %1 não foi encontrada."_s.arg(number)};
    if (auto refusal = stateRefusal(*current, station.identifier))
        return refusal;
    // Central may still show the pre-sale as open when a sale here has billed it and the
    // write-back is owed, so this station's own sales are asked as well.
    if (const auto sale = saleCarrying(number, localHeaders))
        return billedBySale((*sale)[VEN_NUMERO]);
    return {};
}

// The headers handed in are searched before the stored sales, so a sale that is not yet among the
// latter still counts. In both places a cancelled sale is passed over.
std::optional<Venda> PreSaleStore::saleCarrying(qint64 preSale, const std::vector<Venda>& localHeaders)
{
    const StationValues station = dm_.station();
    for (const Venda& local : localHeaders) {
        if (carries(local, preSale))
            return local;
    }
    const auto stored = dm_.read().select(VEN_CODIGO_EMPRESA == station.company &&
                                          VEN_CODIGO_ESTAB == station.establishment && VEN_NUMERO_PREVENDA == preSale);
    const auto live = std::ranges::find_if(stored, [&](const Venda& sale) { return carries(sale, preSale); });
    return live == stored.end() ? std::nullopt : std::optional(*live);
}

// Puts this station's name on the pre-sale, or says who has it. The early check gives a precise
// refusal; what settles a race between stations is the conditional update below.
std::optional<PreSaleRefusal> PreSaleStore::reserve(const PreVenda& listed, const std::vector<Venda>& localHeaders)
{
    const StationValues station = dm_.station();
    const qint64 number = listed[PRE_NUMERO];
    if (auto refusal = refusalFor(number, listed[PRE_DT_EMISSAO], localHeaders))
        return refusal;
    // A reservation that meets another station's uncommitted one waits for it, and then what it left decides.
    for (int attempt = 0; attempt < 3; ++attempt) {
        qint64 changed = 0;
        try {
            Transaction central = dm_.beginCentral();
            const QString me = station.identifier;
            // The conditions are tested by the update itself: if two stations both found the
            // pre-sale free, the row matches for one of them, and the other changes 0 rows once
            // the first has committed. Accepting the station's own name lets it reserve the same
            // pre-sale again.
            changed =
                central.update(ofThisShop(station) && PRE_NUMERO == number && sameDay(listed[PRE_DT_EMISSAO]) &&
                                   unbilled() && (PRE_NR_IF.isNull() || PRE_NR_IF == QString() || PRE_NR_IF == me),
                               {PRE_NR_IF.to(me)});
            // Anything other than exactly one row is not committed.
            if (changed == 1)
                central.commit();
        } catch (const DatabaseError& error) {
            dm_.environment().log(u"001 - ERRO:  Ao reservar a PV/DAV %1: "_s.arg(number) + error.message());
            // The commit may be what threw, with one row already counted. Without this reset, a
            // reservation that never landed would be reported as made.
            changed = 0;
        }
        if (changed == 1)
            return {};
        // The reason is looked up again, as the row may have been billed or taken since. If it is
        // still free, the next of the three attempts follows.
        if (auto refusal = refusalFor(number, listed[PRE_DT_EMISSAO], localHeaders))
            return refusal;
    }
    // Still locked by a station that has not committed: that station is the one trying to bill it.
    const auto current =
        dm_.beginCentral().find(ofThisShop(station) && PRE_NUMERO == number && sameDay(listed[PRE_DT_EMISSAO]));
    // The names are blank when the row has gone, or when the station that locks it has not yet
    // made its name visible.
    return heldAt(current ? (*current)[PRE_NR_IF].trimmed() : QString(),
                  current ? (*current)[PRE_NR_CUPOM] : QString());
}

void PreSaleStore::stampFromSale(const Venda& sale)
{
    Transaction central = dm_.beginCentral();
    // Number and record type pick the row; its date and any coupon already on it are not part of
    // the match.
    central.update(PRE_CODIGO_EMPRESA == sale[VEN_CODIGO_EMPRESA] && PRE_CODIGO_ESTAB == sale[VEN_CODIGO_ESTAB] &&
                       PRE_NUMERO == sale[VEN_NUMERO_PREVENDA] && PRE_TIPO_REGISTRO == sale[VEN_TIPO_REGISTRO],
                   {PRE_NR_CUPOM.to(sale[VEN_NUMERO]), PRE_SERIE_CUPOM.to(sale[VEN_SERIE]),
                    PRE_CCF.to(sale[VEN_CCF_CVC_CBP]), PRE_NR_IF.to(sale[VEN_NR_IF])});
    central.commit();
}

// Draws a number that no pre-sale of this shop has. Firebird's generators stand outside
// transactions, so an import that is rolled back leaves a gap and its number is not given out
// again.
qint64 PreSaleStore::drawNumber(Transaction& central)
{
    const StationValues station = dm_.station();
    for (;;) {
        const qint64 number = central.generator(GEN_PRE_NUMERO, 1);
        if (central.count(ofThisShop(station) && PRE_NUMERO == number) == 0)
            return number;
        const auto highest = central.find(ofThisShop(station), {PRE_NUMERO.descending()});
        const qint64 past = highest ? (*highest)[PRE_NUMERO] : number;
        // Jumps over numbers that did not come from the generator: if it gives 5, which is taken,
        // and the highest is 40, it advances by 35 to 40 and the next draw gives 41. If the drawn
        // number is itself the highest, the next draw is already past it.
        if (past > number)
            central.generator(GEN_PRE_NUMERO, past - number);
    }
}

void PreSaleStore::lockOrder(Transaction& backOffice, qint64 key, const QString& comanda)
{
    // Held until the central commit, so that two stations cannot both find the order free. A station that held it
    // meanwhile has imported it: that one is named.
    try {
        backOffice.query(u"SELECT PVE_PK_PREVENDA FROM RTG_PREVENDA WHERE PVE_PK_PREVENDA = ? WITH LOCK"_s, {key});
    } catch (const DatabaseError& error) {
        // Only a conflict means that another station has the order. Any other database error is
        // passed on, rather than shown as a refusal.
        if (error.failure() != platform::firebird::Failure::Conflict)
            throw;
        throw PreSaleRefused(importedElsewhere(key, comanda));
    }
}

// Throws when an earlier import of this order was billed or is held by another station. One that
// this station holds unbilled passes, so that a comanda can be imported again after an interrupted
// attempt.
void PreSaleStore::refuseTakenComanda(Transaction& central, qint64 key, const std::vector<Venda>& localHeaders)
{
    const StationValues station = dm_.station();
    // Only this order's own import holds it: the comanda's number comes back with later orders, which a station that
    // brought an earlier one and never billed it does not hold.
    for (const PreVenda& imported : central.select(ofThisShop(station) && PRE_PK_PREVENDA_VARESSO == key)) {
        if (!isBlank(imported[PRE_NR_CUPOM]))
            throw PreSaleRefused(billedAt(imported[PRE_NR_IF].trimmed(), imported[PRE_NR_CUPOM]));
        // Its write-back may still be owed, the order open in the back office.
        if (const auto sale = saleCarrying(imported[PRE_NUMERO], localHeaders))
            throw PreSaleRefused(billedAt(station.identifier, (*sale)[VEN_NUMERO]));
        if (isHeldElsewhere(imported, station.identifier))
            throw PreSaleRefused(heldAt(imported[PRE_NR_IF].trimmed(), {}));
    }
}

void PreSaleStore::groupComanda(Transaction& central, const QString& comanda, const PreVenda& header, qint64 key)
{
    const StationValues station = dm_.station();
    // A sale number of "0" marks rows that wait for a sale. Together with the register and the
    // station, it keeps this checkout's pending group apart from those of others.
    const Where<AgruparComanda> mine =
        AGR_CODIGO_EMPRESA == header[PRE_CODIGO_EMPRESA] && AGR_CODIGO_ESTAB == header[PRE_CODIGO_ESTAB] &&
        AGR_NR_VENDA == u"0"_s && AGR_SERIE == station.registerNumber && AGR_NR_SERIE_EQUIPAMENTO == station.identifier;
    // Removing the pending row first leaves one row for a comanda that is imported twice, so that
    // it is not counted twice in the group.
    central.remove(mine && AGR_NR_COMANDA == comanda);
    AgruparComanda group;
    // writeBack finds the pre-sale again by the number and emission date stored here, so both must
    // be those of the header that was inserted.
    group.set(AGR_CODIGO_EMPRESA, header[PRE_CODIGO_EMPRESA])
        .set(AGR_CODIGO_ESTAB, header[PRE_CODIGO_ESTAB])
        .set(AGR_NR_VENDA, u"0"_s)
        .set(AGR_SERIE, station.registerNumber)
        .set(AGR_DT_EMISSAO, header[PRE_DT_EMISSAO])
        .set(AGR_HR_EMISSAO, header[PRE_HR_EMISSAO])
        .set(AGR_NR_SERIE_EQUIPAMENTO, station.identifier)
        .set(AGR_NR_COMANDA, header[PRE_NR_COMANDA])
        .set(AGR_PK_PREVENDA_VARESSO, key)
        .set(AGR_PK_MESA_VARESSO, 0)
        .set(AGR_PK_PREVENDA_PDV, header[PRE_NUMERO])
        .set(AGR_VLR_TOTAL, header[PRE_VLR_ITENS])
        .set(AGR_CORTESIA, header[PRE_CORTESIA]);
    central.insert(group);
}

// Brings an open back-office order into the central database as a pre-sale held by this station,
// and adds it to the pending group. No open order gives an empty result, while an order that is
// taken throws PreSaleRefused. The order is locked before central is read and stays locked until
// the import is committed, so the steps must keep their sequence.
std::optional<PreSale> PreSaleStore::importComanda(const QString& comanda, const std::vector<Venda>& localHeaders)
{
    const StationValues station = dm_.station();
    Transaction backOffice = dm_.beginBackOffice();
    // A null PVE_NUMERO_CUPOM marks the order as still open. If the comanda has several such
    // orders, the one with the lowest key comes first.
    const auto order = backOffice.find(PVE_CODIGO_EMPRESA_MASTER == station.company &&
                                           PVE_CODIGO_EMPRESA == establishmentNumber(station.establishment) &&
                                           PVE_COMANDA == comanda && PVE_NUMERO_CUPOM.isNull(),
                                       {PVE_PK_PREVENDA});
    if (!order)
        return {};
    requireEndedServices(backOffice, *order);
    const qint64 key = (*order)[PVE_PK_PREVENDA];
    lockOrder(backOffice, key, comanda);

    prepareCentral();
    // Before the group gains a row, and before the refusal reads the comanda's pre-sale.
    claimOwedGroups();
    Transaction central = dm_.beginCentral();
    refuseTakenComanda(central, key, localHeaders);
    // An unbilled import of the same comanda on the same day is replaced rather than doubled.
    // Billed rows and tickets are left alone.
    const auto earlier =
        central.find(ofThisShop(station) && PRE_NR_COMANDA == comanda && sameDay((*order)[PVE_DT_EMISSAO]) &&
                         PRE_TIPO_REGISTRO == u"PRV"_s && unbilled() && notTicket(),
                     {PRE_NUMERO});
    PreSale sale{fromOrder(*order, drawNumber(central), station), {}, {}};
    if (earlier) {
        // A re-import renumbers the unbilled header; its earlier items stay under the old number.
        central.remove(*earlier);
        PreVenda kept = *earlier;
        for (int position = 0; position < std::ssize(PreVenda::table().columns); ++position) {
            // Values of the new header win, among them its number, and columns that it leaves null
            // keep what the earlier header had. Both rows are of the same table, so one position
            // means the same column in each.
            if (!platform::firebird::isNull(sale.header.values()[position]))
                kept.setValue(position, sale.header.values()[position]);
        }
        // This must come before the insert and the lines, which take their key from the header as
        // it stands here.
        sale.header = kept;
    }
    central.insert(sale.header);
    sale.items = itemsOfOrder(backOffice, sale.header);
    for (const ItemPreVenda& item : sale.items)
        central.insert(item);
    groupComanda(central, comanda, sale.header, key);
    // Central is committed first: if the back office let go of its lock earlier, a second station
    // could find the order free before this import can be seen.
    central.commit();
    backOffice.commit();
    return sale;
}

// Numbers the group rows of finished sales whose write-back is still owed. Until then those rows
// carry "0" and look pending, so a new comanda would join the group of a sale already made.
void PreSaleStore::claimOwedGroups()
{
    Transaction database = dm_.read();
    for (const RetornoPreVenda& note : database.select(RPV_AGRUPADA == u"S"_s, {RPV_DT_INCLUSAO})) {
        const auto sale = database.find(VEN_IDENTIFICADOR == note[RPV_IDENTIFICADOR]);
        // The last argument leaves the back office's orders open here. The note is not removed
        // either, so retryWriteBacks still closes them. Rows of a cancelled sale stay pending.
        if (sale && !isCancelled(*sale))
            writeBack(*sale, note[RPV_COMANDA] == u"S", true, false);
    }
}

// Finds whom to name when the order is locked. An import of this very order comes first, the
// newest before older ones; failing that, an unbilled pre-sale with the same comanda at another
// station; failing that, the name is blank.
PreSaleRefusal PreSaleStore::importedElsewhere(qint64 order, const QString& comanda)
{
    const StationValues station = dm_.station();
    Transaction central = dm_.beginCentral();
    for (const PreVenda& row :
         central.select(ofThisShop(station) && PRE_PK_PREVENDA_VARESSO == order, {PRE_NUMERO.descending()})) {
        if (auto refusal = stateRefusal(row, station.identifier))
            return *refusal;
    }
    const auto held =
        central.find(ofThisShop(station) && PRE_NR_COMANDA == comanda && unbilled() && PRE_NR_IF != station.identifier,
                     {PRE_NUMERO.descending()});
    return heldAt(held ? (*held)[PRE_NR_IF].trimmed() : QString(), {});
}

std::vector<AgruparComanda> PreSaleStore::pendingGroup()
{
    const StationValues station = dm_.station();
    // Sorted by comanda, the order that keepCopied relies on when it cuts a group short.
    return dm_.beginCentral().select(
        AGR_CODIGO_EMPRESA == station.company && AGR_CODIGO_ESTAB == station.establishment && AGR_NR_VENDA == u"0"_s &&
            AGR_SERIE == station.registerNumber && AGR_NR_SERIE_EQUIPAMENTO == station.identifier,
        {AGR_NR_COMANDA});
}

void PreSaleStore::clearPendingGroup()
{
    const StationValues station = dm_.station();
    prepareCentral();
    // Rows that belong to a finished sale get its number first, and so are not deleted along with
    // the abandoned ones.
    claimOwedGroups();
    Transaction central = dm_.beginCentral();
    central.remove(AGR_CODIGO_EMPRESA == station.company && AGR_CODIGO_ESTAB == station.establishment &&
                   AGR_NR_VENDA == u"0"_s && AGR_SERIE == station.registerNumber &&
                   AGR_NR_SERIE_EQUIPAMENTO == station.identifier);
    central.commit();
}

// Stamps the sale's number on the pre-sales that it billed, then closes their back-office orders
// if asked. It can be repeated for the same sale: rows that already bear its coupon are found
// again, so a retry reaches orders that failed to close. Trouble in the central database is
// thrown, while trouble in closing an order is returned as text.
std::optional<QString> PreSaleStore::writeBack(const Venda& sale, bool isComanda, bool isGrouped, bool closesOrders)
{
    const StationValues station = dm_.station();
    prepareCentral();
    Transaction central = dm_.beginCentral();
    const auto stamp = [&](const Where<PreVenda>& which) -> std::optional<PreVenda> {
        // Open rows and those already stamped by this sale are eligible; a pre-sale billed by
        // another coupon is never overwritten.
        const Where<PreVenda> open =
            unbilled() || (PRE_NR_CUPOM == sale[VEN_NUMERO] && PRE_SERIE_CUPOM == sale[VEN_SERIE]);
        // Numbers repeat on other days: the one that this station reserved is the one.
        const auto candidates = central.select(which && open, {PRE_DT_EMISSAO.descending()});
        const auto reserved = std::ranges::find_if(
            candidates, [&](const PreVenda& row) { return row[PRE_NR_IF].trimmed() == sale[VEN_NR_IF].trimmed(); });
        // Without a row held by the sale's station, the newest candidate is taken, as they are
        // sorted by descending date. With no candidate, nothing is stamped and no order is closed
        // for it.
        const auto found = reserved != candidates.end() ? std::optional(*reserved)
                           : candidates.empty()         ? std::nullopt
                                                        : std::optional(candidates.front());
        if (!found)
            return {};
        central.update(found->sameKey(), {PRE_NR_CUPOM.to(sale[VEN_NUMERO]), PRE_SERIE_CUPOM.to(sale[VEN_SERIE]),
                                          PRE_CCF.to(sale[VEN_CCF_CVC_CBP]), PRE_NR_IF.to(sale[VEN_NR_IF])});
        return found;
    };

    std::vector<PreVenda> stamped;
    if (isComanda && isGrouped) {
        // Takes in both the pending rows and those that an earlier write-back of this sale has
        // numbered.
        const Where<AgruparComanda> ours =
            AGR_CODIGO_EMPRESA == sale[VEN_CODIGO_EMPRESA] && AGR_CODIGO_ESTAB == sale[VEN_CODIGO_ESTAB] &&
            (AGR_NR_VENDA == u"0"_s || AGR_NR_VENDA == sale[VEN_NUMERO]) && AGR_SERIE == station.registerNumber &&
            AGR_NR_SERIE_EQUIPAMENTO == station.identifier;
        // One reading, so that a group that another write-back numbers meanwhile is seen whole or not at all.
        std::vector<AgruparComanda> group = central.select(ours, {AGR_NR_COMANDA});
        // A row with this sale's number shows that its group was settled before. Rows still at "0"
        // then belong to a later sale and are dropped from the list; otherwise they are this
        // sale's, up to the last one it copied.
        const bool isNumbered = std::ranges::any_of(
            group, [&](const AgruparComanda& row) { return row[AGR_NR_VENDA] == sale[VEN_NUMERO]; });
        if (isNumbered)
            std::erase_if(group, [&](const AgruparComanda& row) { return row[AGR_NR_VENDA] != sale[VEN_NUMERO]; });
        else
            keepCopied(group, sale);
        for (const AgruparComanda& row : group) {
            // Matching the number as it was read keeps the update to that row's present state, "0"
            // or this sale's.
            central.update(ours && AGR_NR_VENDA == row[AGR_NR_VENDA] && AGR_NR_COMANDA == row[AGR_NR_COMANDA] &&
                               AGR_PK_PREVENDA_VARESSO == row[AGR_PK_PREVENDA_VARESSO],
                           {AGR_NR_VENDA.to(sale[VEN_NUMERO])});
            const auto pv =
                stamp(PRE_CODIGO_EMPRESA == row[AGR_CODIGO_EMPRESA] && PRE_CODIGO_ESTAB == row[AGR_CODIGO_ESTAB] &&
                      PRE_NUMERO == row[AGR_PK_PREVENDA_PDV] && sameDay(row[AGR_DT_EMISSAO]));
            if (pv)
                stamped.push_back(*pv);
        }
    } else if (const auto pv =
                   stamp(PRE_CODIGO_EMPRESA == sale[VEN_CODIGO_EMPRESA] && PRE_CODIGO_ESTAB == sale[VEN_CODIGO_ESTAB] &&
                         PRE_NUMERO == sale[VEN_NUMERO_PREVENDA] && PRE_TIPO_REGISTRO == sale[VEN_TIPO_REGISTRO])) {
        stamped.push_back(*pv);
    }
    // Committed before the back office is touched, so that an order that fails to close does not
    // take the stamps back.
    central.commit();

    if (!isComanda || !closesOrders)
        return {};
    std::optional<QString> failure;
    // An order that fails does not keep the rest from being tried. Each failure is logged by
    // closeOrder, and the last one is returned.
    for (const PreVenda& pv : stamped) {
        if (auto failed = closeOrder(pv[PRE_PK_PREVENDA_VARESSO], pv[PRE_NR_COMANDA], sale, pv))
            failure = failed;
    }
    return failure;
}

// Errors are logged and returned as text, not thrown, so that writeBack can go on to the next
// order.
std::optional<QString> PreSaleStore::closeOrder(qint64 order, const QString& comanda, const Venda& sale,
                                                const PreVenda& pv)
{
    const StationValues station = dm_.station();
    const QString where = u"Cupom/Série: %1/%2"_s.arg(sale[VEN_NUMERO], station.registerNumber);
    try {
        Transaction backOffice = dm_.beginBackOffice();
        // The update takes the order only while it has no coupon, so a repeated call changes
        // nothing.
        const qint64 changed =
            backOffice.update(PVE_PK_PREVENDA == order && PVE_NUMERO_CUPOM.isNull(),
                              {PVE_NUMERO_CUPOM.to(sale[VEN_NUMERO]), PVE_SERIE_CAIXA_CUPOM.to(sale[VEN_SERIE]),
                               PVE_DT_CUPOM.to(sale[VEN_DT_EMISSAO].dateOnly())});
        // No row changed means that there is no open order left to close, which counts as success:
        // a retry is not held up by it, and its restaurant table is left as it is.
        if (changed == 0)
            return {};
        const auto tables =
            backOffice.query(u"SELECT MRS_PK_MESARESTAURANTE_SAIDA FROM RTG_MESARESTAURANTE_SAIDA "
                             "INNER JOIN RTG_SAIDA ON SAI_PK_SAIDA = MRS_FK_SAIDA "
                             "INNER JOIN RTG_PREVENDA ON PVE_CODIGO_SAIDA = SAI_PK_SAIDA WHERE PVE_PK_PREVENDA = ?"_s,
                             {order});
        // An order with no restaurant table skips this; otherwise the first table found is closed
        // together with the order, in the same transaction.
        if (!tables.empty()) {
            const qint64 table = platform::firebird::asInteger(tables.front()[0]);
            // Read once, so that both records bear the same closing time.
            const DateTime now = dm_.environment().clock->now();
            backOffice.update(MRS_PK_MESARESTAURANTE_SAIDA == table,
                              {MRS_DATA_FECHAMENTO.to(now.dateOnly()), MRS_HORA_FECHAMENTO.to(now.timeOnly())});
            backOffice.update(MSC_CODIGO_MESARESTAURANTESAIDA == table,
                              {MSC_DATA_FECHAMENTO.to(now.dateOnly()), MSC_HORA_FECHAMENTO.to(now.timeOnly())});
        }
        backOffice.commit();
        dm_.environment().log(u"022 - AVISO: %1  Atualizou a PV no Varesso PK: %2 Comanda: %3. "_s.arg(
                                  QString::number(pv[PRE_NUMERO]), QString::number(order), comanda) +
                              where);
        return {};
    } catch (const platform::Error& error) {
        const QString line = u"001 - ERRO:  %1  Erro ao atualizar o campo PVE_NUMERO_CUPOM na tabela RTG_PREVENDA ao "
                             "processao a PV %2. "_s.arg(QString::number(pv[PRE_NUMERO]), error.message()) +
                             where;
        dm_.environment().log(line);
        return line;
    }
}

namespace {

/// The failure, logged already; nothing once the write-back has landed.
std::optional<QString> writeBackOnce(TDM& dm, const Venda& sale, bool isComanda, bool isGrouped)
{
    // Joins the two ways in which writeBack fails: text that closeOrder has logged is passed
    // through, and a thrown error is logged here, so each failure reaches the log once.
    try {
        return PreSaleStore(dm).writeBack(sale, isComanda, isGrouped);
    } catch (const platform::Error& error) {
        const QString failure =
            u"001 - ERRO:  %1  Erro ao atualizar a Pré Venda/DAV no Banco de Dados Centralizado %2. "
            "Cupom/Série: %3/%4"_s.arg(QString::number(sale[VEN_NUMERO_PREVENDA]), error.message(), sale[VEN_NUMERO],
                                       dm.station().registerNumber);
        dm.environment().log(failure);
        return failure;
    }
}

} // namespace

// Runs the write-back for a finished sale and returns the note to keep if it fails. The note is
// not stored here: the caller must pass the result on to recordWriteBack.
std::optional<RetornoPreVenda> writeBackPreSale(TDM& dm, const Venda& sale)
{
    // Zero means that the sale came from no pre-sale.
    if (sale[VEN_NUMERO_PREVENDA] == 0)
        return {};
    const StationValues station = dm.station();
    const auto failure = writeBackOnce(dm, sale, station.takesComandas, station.groupsComandas);
    if (!failure)
        return {};
    dm.environment().show(u"Não foi possível atualizar a Pré Venda/DAV desta venda. A venda foi concluída."_s,
                          *failure);
    RetornoPreVenda note;
    // The note keeps the comanda and grouping settings in force at the sale, so that a retry
    // treats it the same way after the station's settings change.
    return note.set(RPV_IDENTIFICADOR, sale[VEN_IDENTIFICADOR])
        .set(RPV_DT_INCLUSAO, dm.environment().clock->now())
        .set(RPV_COMANDA, yesNo(station.takesComandas))
        .set(RPV_AGRUPADA, yesNo(station.groupsComandas));
}

// Works in the caller's transaction, so the note lands or fails with whatever else is written
// there. A result with nothing owed removes the note of an earlier failure, and a sale without a
// pre-sale touches no notes.
void recordWriteBack(Transaction& transaction, const Venda& sale, const std::optional<RetornoPreVenda>& owed)
{
    if (owed)
        transaction.store(*owed);
    else if (sale[VEN_NUMERO_PREVENDA] != 0)
        transaction.remove(RPV_IDENTIFICADOR == sale[VEN_IDENTIFICADOR]);
}

// Goes through the owed notes from the oldest on. An error while reading or removing notes is
// logged and ends this round; those not reached stay for the next call.
void retryWriteBacks(TDM& dm)
{
    try {
        for (const RetornoPreVenda& note : dm.read().select(Where<RetornoPreVenda>(), {RPV_DT_INCLUSAO})) {
            const auto sale = dm.read().find(VEN_IDENTIFICADOR == note[RPV_IDENTIFICADOR]);
            // A sale cancelled since bills nothing, and its pre-sale or comanda may be billed again.
            if (sale && !isCancelled(*sale) &&
                writeBackOnce(dm, *sale, note[RPV_COMANDA] == u"S", note[RPV_AGRUPADA] == u"S"))
                continue;
            // Reached when the write-back has landed, and also when the sale is gone or cancelled,
            // since nothing is owed then.
            dm.write([&](Transaction& transaction) { transaction.remove(note.sameKey()); });
        }
    } catch (const platform::Error& error) {
        dm.environment().log(u"001 - ERRO:  Ao atualizar as Pré Vendas/DAV de vendas anteriores: "_s + error.message());
    }
}

} // namespace data
