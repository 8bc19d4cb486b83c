#include "maintenance/window/maintenance_window.h"
#include "widgets/application.h"

int main(int argc, char** argv)
{
    widgets::Application application(argc, argv);
    QApplication::setApplicationName(u"Manutenção Banco de Dados Interbase/Firebird"_s);
    // The window may be hidden behind its icon while a message box comes and goes.
    QApplication::setQuitOnLastWindowClosed(false);

    int status = EXIT_FAILURE;
    widgets::guard([&] {
        maintenance::Tfrm_ManutencaoBD window(platform::systemClock());
        QObject::connect(
            &window, &QDialog::finished, &application, [] { QApplication::exit(); }, Qt::QueuedConnection);
        window.start();
        status = QApplication::exec();
    });
    return status;
}
