// ZOZ with a cashier at its keyboard: the process that the crash sweep watches, kills and starts again.
// Started again, it is given what the cashier remembers: the count of items entered, and 1 if F12 had been pressed;
// which start this is, from 2; and 1 if the withdrawal's Ok had been pressed.
#include "platform/beside.h"
#include "sweep_station/shift.h"
#include "widgets/application.h"

#include <iostream>

int main(int argc, char** argv)
{
    const widgets::Application application(argc, argv);
    // The sweep numbers every call of the station and strikes at one; what a thread beside the cashier's does would
    // fall among the cashier's calls in another order at each run.
    platform::runBesideInTurn();
    const QStringList arguments = QApplication::arguments().mid(1);
    const sweep::Purchase& purchase = sweep::purchaseNamed(qEnvironmentVariable(sweep::purchaseVariable));
    // On the sweep's timeline.
    sweep::MorningClock clock(std::chrono::milliseconds(qEnvironmentVariable(sweep::clockVariable).toLongLong()),
                              purchase.opensAt);
    shell::Program program(clock);
    driver::Driver keys([](const QString&) {});

    // It ends with the next customer's sale open, which the program would not let anybody close it on.
    try {
        const sweep::Recollection recollection{arguments.value(0).toInt(), arguments.value(1).toInt() != 0,
                                               arguments.value(3).toInt() != 0};
        if (recollection.hasPressedClose && purchase.closesAfterMidnight)
            clock.passMidnight();
        sweep::Shift(program, keys, clock, purchase, recollection).work();
        std::_Exit(EXIT_SUCCESS);
    } catch (const std::exception& error) {
        std::cout << error.what() << std::endl;
        std::_Exit(EXIT_FAILURE);
    }
}
