/*
 * Starts Qt, then lets shell::Program run on the arguments that follow the program's own name.
 */
#include "shell/program.h"
#include "widgets/application.h"

int main(int argc, char** argv)
{
    const widgets::Application application(argc, argv);
    QApplication::setApplicationName(u"ZOZ"_s);
    QApplication::setQuitOnLastWindowClosed(false);
    return shell::Program().run(QApplication::arguments().mid(1));
}
