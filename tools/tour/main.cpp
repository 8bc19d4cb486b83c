// Takes the tour into the folder that it is given, on a screen of its own that needs no display.
#include "authority/schemas.h"
#include "tour/album.h"
#include "tour/tour.h"
#include "tour/visit.h"
#include "widgets/application.h"

#include <QTemporaryDir>

#include <iostream>

namespace {

/// Qt's screen without a display tells of every window manager's service that it lacks.
void showUnlessAboutTheScreen(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (!message.startsWith(u"This plugin does not support"))
        std::cerr << message.toStdString() << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: zoz_tour FOLDER\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZOZ_TOUR_SCREEN);
    // The shop and its tax authority are in São Paulo, wherever this computer is.
    qputenv("TZ", "America/Sao_Paulo");
    const QTemporaryDir runtimeFolder;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder.path()));
    qInstallMessageHandler(showUnlessAboutTheScreen);
    const widgets::Application application(argc, argv);
    try {
        tour::Album album(QApplication::arguments().last());
        if (!authority::schemasInUse().official)
            tour::say(u"Without the official schemas (ZOZ_FISCAL_DATA), notes are checked against reduced ones."_s);
        tour::take(album);
        tour::say(u"Every step passed. The screenshots, receipts and stations are in "_s + album.path());
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::cerr << "The tour failed: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
