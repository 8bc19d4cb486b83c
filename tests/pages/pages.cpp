/*
 * Turns PDF files into page texts and barcode contents by running command line tools.
 */
#include "pages/pages.h"

#include "platform/files.h"
#include "platform/process.h"

namespace pages {

QStringList texts(const QString& pdfFile)
{
    const QByteArray text = platform::runProcess(u"pdftotext"_s, {u"-layout"_s, pdfFile, u"-"_s}).output;
    QStringList pages;
    for (const QByteArray& page : text.split('\f'))
        pages << QString::fromUtf8(page).simplified();
    // The tool ends every page with a form feed, so splitting leaves one empty piece after the
    // last page.
    pages.removeLast();
    return pages;
}

QByteArray scan(const QString& pdfFile, int page, const QString& name)
{
    const QString number = QString::number(page);
    // The tool adds .png to the prefix it is given, here pdfFile itself; a later scan overwrites
    // this picture.
    const QString picture = pdfFile + u".png"_s;
    platform::runProcess(u"pdftoppm"_s,
                         {u"-png"_s, u"-r"_s, u"200"_s, u"-singlefile"_s, u"-f"_s, number, pdfFile, pdfFile});
    if (const QString folder = qEnvironmentVariable("ZOZ_SCREENSHOTS"); !folder.isEmpty())
        platform::copyFile(picture, folder + u'/' + name + u".png"_s);
    return platform::runProcess(u"zbarimg"_s, {u"--raw"_s, u"--oneshot"_s, u"-Sbinary"_s, u"--nodbus"_s, picture})
        .output;
}

} // namespace pages
