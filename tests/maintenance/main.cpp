// Usage: killed_restore BACKUP TEXT
// Restores with the station's settings, and dies of SIGKILL at the first line of the log that contains TEXT.
#include "maintenance/operations/restore.h"

#include <QCoreApplication>

#include <csignal>

namespace {

struct FatalConsole : maintenance::Console {
    void openLog() override {}
    void log(const QString& line) override
    {
        if (line.contains(QCoreApplication::arguments().at(2)))
            std::raise(SIGKILL);
    }
    void showStatus(const QString&) override {}
    void showCompressing(bool) override {}
    void tell(const QString&) override {}
    bool confirm(const QString&) override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    FatalConsole console;
    maintenance::Restaurar_Backup_GDB({maintenance::Carregar_Configuracoes(), platform::systemClock(), console},
                                      QCoreApplication::arguments().at(1));
}
