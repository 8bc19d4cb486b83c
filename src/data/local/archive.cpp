#include "data/local/archive.h"

#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <filesystem>

namespace data {

QString archiveFolder(Archive archive, DateTime month)
{
    return platform::besideProgram(archive == Archive::Finished ? u"BACK_XML"_s : u"BACK_XML_2"_s) + u'/' +
           month.format(u"yyyymm");
}

void copyForArchive(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::copy_file(from.toStdString(), to.toStdString(), std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error)
        throw platform::FileError(
            u"Não foi possível gravar %1: %2"_s.arg(to, platform::systemErrorText(error.value())));
}

} // namespace data
