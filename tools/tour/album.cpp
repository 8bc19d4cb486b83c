/*
 * Keeps the tour's output in one folder: the constructor clears the three parts and writes the
 * marker, and the add methods then save numbered pictures and texts. The two counters live as long
 * as the album, so their numbers run on from one station to the next.
 */
#include "tour/album.h"

#include "platform/files.h"

#include <QPainter>
#include <QWidget>

namespace tour {
namespace {

const QString stations = u"stations"_s;
const QString screens = u"screens"_s;
const QString receipts = u"receipts"_s;
/// Marks a folder as one that a later tour may clear.
const QString marker = u".tour"_s;

// 3 becomes "03-name"; 100 keeps its three digits, so the files sort by number only up to 99.
QString numbered(int number, const QString& name)
{
    return QString::number(number).rightJustified(2, u'0') + u'-' + name;
}

// Recurses through the parents' top-level windows until one has no parent or is maximized, then
// paints each window centred on the darkened picture of those behind it.
QPixmap pictureOf(QWidget& window)
{
    const QPixmap own = window.grab();
    QWidget* behind = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!behind || window.isMaximized())
        return own;

    QPixmap picture = pictureOf(*behind);
    QRect place = own.rect();
    place.moveCenter(picture.rect().center());
    QPainter painter(&picture);
    // Stands in for the frame and the shadow that a window manager would draw.
    painter.fillRect(picture.rect(), QColor(0, 0, 0, 96));
    painter.drawPixmap(place, own);
    painter.end();
    return picture;
}

} // namespace

Album::Album(const QString& folder) : folder_(QFileInfo(folder).absoluteFilePath())
{
    for (const QString& name : {stations, screens, receipts}) {
        QDir part(folder_.filePath(name));
        // Tested before each removal, so without the marker the first part that exists stops the
        // constructor with nothing deleted. A missing part counts as removed.
        if (part.exists() && !folder_.exists(marker))
            throw platform::Error(part.path() + u" was not made by a tour: choose another folder"_s);
        if (!part.removeRecursively())
            throw platform::FileError(u"could not clear "_s + part.path());
    }
    platform::writeFile(folder_.filePath(marker), {});
    platform::makeFolder(folder_.filePath(screens));
}

void Album::enterStation(const QString& name) const
{
    qputenv("ZOZ_ROOT", QFile::encodeName(folder_.filePath(stations + u'/' + name)));
}

void Album::addScreen(const QString& name, QWidget& window)
{
    const QString file = folder_.filePath(screens + u'/' + numbered(++screens_, name) + u".png"_s);
    if (!pictureOf(window).save(file))
        throw platform::FileError(u"could not save "_s + file);
}

void Album::addReceipt(const QString& name, const QString& text)
{
    platform::writeFile(folder_.filePath(receipts + u'/' + numbered(++receipts_, name) + u".txt"_s), text.toUtf8());
}

} // namespace tour
