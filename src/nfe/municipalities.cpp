/*
 * Looks municipalities up by code or by name in a text table that is read from disk again for each
 * lookup, so an edited table takes effect without a restart. Both directions build the same list
 * of rows and scan it in file order, so the first match wins. A row's state does not come from the
 * file: it is worked out from the leading digits of the code.
 */
#include "nfe/municipalities.h"

#include "nfe/error.h"
#include "nfe/validation.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QFileInfo>

namespace nfe {
namespace {

QString tablePath(const QString& folder)
{
    return platform::findIgnoringCase(folder.isEmpty() ? platform::besideProgram() : platform::mapPath(folder),
                                      u"PdvIBGE.txt"_s);
}

QString stateOf(int code)
{
    // Integer division drops the last five digits: 3550308 / 100000 gives 35, the state's part of
    // the code.
    return CUFToUF(code / 100'000);
}

std::vector<Municipio> loadTable(const QString& path)
{
    QString text;
    try {
        text = platform::decodeUtf8Or1252(platform::readFile(path));
    } catch (const platform::FileError& error) {
        throw EPdvDFeException(error.message());
    }
    std::vector<Municipio> table;
    for (const QString& line : text.split(u'\n')) {
        // toInt gives 0 for text that is not a number, so a blank last line stays in the table as
        // a row with code 0.
        const int code = line.section(u'|', 0, 0).toInt();
        table.push_back({code, line.section(u'|', 1, 1).trimmed(), stateOf(code)});
    }
    return table;
}

} // namespace

Municipio BuscarMunicipioPorCodigo(int code, const QString& folder)
{
    // Answered before the table is opened, so a code without a known state cannot fail on a
    // missing file.
    if (stateOf(code).isEmpty())
        return {code};
    const auto table = loadTable(tablePath(folder));
    const auto found = std::ranges::find(table, code, &Municipio::cMun);
    return found == table.end() ? Municipio{code} : *found;
}

int BuscarCodigoMunicipio(const QString& name, const QString& uf, const QString& folder)
{
    const QString path = tablePath(folder);
    // Checked first because loadTable would throw here, while this lookup answers 0.
    if (!QFileInfo(path).isReadable())
        return 0;
    const QString wanted = platform::removeAccents(name.trimmed());
    for (const Municipio& known : loadTable(path)) {
        // The state must match exactly; the looser comparison is for the name alone.
        if (known.UF == uf && platform::equalsIgnoringCase(platform::removeAccents(known.xMun), wanted))
            return known.cMun;
    }
    return 0;
}

} // namespace nfe
