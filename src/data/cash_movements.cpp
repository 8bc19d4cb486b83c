// The part of `TDMXML` that records withdrawals and floats, and books them on the cash control.
#include "data/cash_notes.h"
#include "data/local/archive.h"
#include "data/tdmxml.h"
#include "platform/files.h"
#include "platform/text.h"

#include <QFile>

namespace data {

namespace {

/// Receipt numbers have six digits.
constexpr qint64 numbers = 1'000'000;

/// The key of the cash-control row that counts the movement: its own register and day.
ControleValoresCaixa cashDayOf(const SangriaSuprimento& movement)
{
    ControleValoresCaixa day;
    return day.set(CVA_CODIGO_ESTAB, movement[SAN_CODIGO_ESTAB])
        .set(CVA_NR_IMPRESSORA, movement[SAN_NUMERO_IF])
        .set(CVA_NR_CAIXA, movement[SAN_NUMERO_SERIE_IF])
        .set(CVA_DT_MOVIMENTACAO, movement[SAN_DT_EMISSAO]);
}

/// The station's identifier begins the name of the movements' copy for support. In SAT mode it is the serial number
/// that the device answered, and one with a slash names no file, for it would lead out of the folder.
bool isPlainName(const QString& name)
{
    return !name.trimmed().isEmpty() && !name.contains(u'/') && !name.contains(u'\\');
}

bool isLargeFloat(const SangriaSuprimento& movement)
{
    return movement[SAN_TIPO] == u"SUP" && movement[SAN_VALOR] > 500_brl;
}

} // namespace

SangriaSuprimento TDMXML::recordMovement(SangriaSuprimento movement, const std::function<qint64()>& draw,
                                         bool* isBooked)
{
    // A release still under way would send the movement before its receipts have their numbers, which then go nowhere.
    finishRelease();
    const StationValues station = dm_.station();
    const DateTime now = dm_.environment().clock->now();
    // Stamped once, as a sale's header is: the receipts that follow leave the moment of the movement alone.
    movement.set(SAN_CODIGO_EMPRESA, station.company)
        .set(SAN_CODIGO_ESTAB, station.establishment)
        .set(SAN_NUMERO_IF, station.identifier)
        .set(SAN_NUMERO_SERIE_IF, station.registerNumber)
        .set(SAN_DT_EMISSAO, now.dateOnly())
        .set(SAN_HR_EMISSAO, now.timeOnly())
        .set(SAN_EXPORTOU, u"N"_s)
        .set(SAN_EXPORTOU_BD_CENTRALIZADO, u"N"_s);

    // A float above the manager's limit was authorised by the password alone, and needs no motive; the receipt number
    // is drawn below, once the movement is known to be complete.
    SangriaSuprimento checked = movement;
    checked.set(SAN_NUMERO_COO, platform::IntToStrZero(0, 6));
    if (isLargeFloat(movement) && movement[SAN_MOTIVO].trimmed().isEmpty())
        checked.set(SAN_MOTIVO, u"-"_s);
    if (!dm_.Verifica_Valor_Requerido(checked))
        throw LocalStoreError(u"O registro não foi gravado."_s);

    CDS_SANGRIASUPRIMENTO.file.transaction([&] {
        movement.set(SAN_CONTADOR, CDS_SANGRIASUPRIMENTO.count() + 1);
        qint64 number = draw() % numbers;
        for (qint64 tries = 0;; ++tries) {
            movement.set(SAN_NUMERO_COO, platform::IntToStrZero(number, 6));
            if (isMovementNumberFree(movement))
                break;
            if (tries == numbers)
                throw LocalStoreError(u"Não há número de comprovante livre neste dia."_s);
            number = (number + 1) % numbers;
        }
        CDS_SANGRIASUPRIMENTO.insert(movement);
    });

    const QString folder = archiveFolder(Archive::InProgress, now);
    if (QFile::exists(folder) && isPlainName(station.identifier)) {
        const LocalFile& file = CDS_SANGRIASUPRIMENTO.file.files().front();
        try {
            copyForArchive(CDS_SANGRIASUPRIMENTO.file.path(file), folder + u'/' + station.identifier + u'_' +
                                                                      now.format(u"ddmmyyyy") +
                                                                      u"_SangriaSuprimento.cds"_s);
        } catch (const platform::FileError&) {
            // Only a copy for support.
        }
    }

    const bool booked = bookMovements();
    if (isBooked)
        *isBooked = booked;
    return movement;
}

bool TDMXML::isMovementNumberFree(const SangriaSuprimento& movement)
{
    if (CDS_SANGRIASUPRIMENTO.count(movement.sameKey()) > 0)
        return false;
    // The day's numbers that were uploaded already are known here too, also off line.
    if (const std::optional<ControleValoresCaixa> day = CDS_CONTROLAVALORESCAIXA.find(cashDayOf(movement).sameKey());
        day && notedIn(*day, CVA_MOVIMENTOS_LANCADOS).contains(movement[SAN_NUMERO_COO]))
        return false;
    if (!dm_.isOnline())
        return true;
    try {
        return dm_.read().count(movement.sameKey()) == 0;
    } catch (const DatabaseError&) {
        // The upload, which skips no row whose key is taken, reports a clash.
        return true;
    }
}

void TDMXML::numberMovement(const SangriaSuprimento& movement, Column<SangriaSuprimento, QString> column,
                            const QString& number)
{
    CDS_SANGRIASUPRIMENTO.update(movement.sameKey(), {column.to(number)});
}

bool TDMXML::bookMovements()
{
    try {
        const std::vector<SangriaSuprimento> waiting = CDS_SANGRIASUPRIMENTO.select({}, {SAN_DT_EMISSAO, SAN_CONTADOR});
        for (auto first = waiting.begin(); first != waiting.end();) {
            const ControleValoresCaixa key = cashDayOf(*first);
            const auto last = std::find_if(first, waiting.end(), [&](const SangriaSuprimento& movement) {
                return !cashDayOf(movement).hasKeyOf(key);
            });
            changeCash(key, [&](ControleValoresCaixa& day) {
                for (auto movement = first; movement != last; ++movement) {
                    const QString number = (*movement)[SAN_NUMERO_COO];
                    if (notedIn(day, CVA_MOVIMENTOS_LANCADOS).contains(number))
                        continue;
                    note(day, CVA_MOVIMENTOS_LANCADOS, number);
                    const bool isWithdrawal = (*movement)[SAN_TIPO] == u"SAN";
                    const Column<ControleValoresCaixa, Currency> total =
                        isWithdrawal ? CVA_VLR_SANGRIA : CVA_VLR_SUPRIMENTO;
                    day.set(total, day[total] + (*movement)[SAN_VALOR]);
                }
            });
            first = last;
        }
        return true;
    } catch (const platform::Error& error) {
        reportCashFailure(error);
        return false;
    }
}

} // namespace data
