// The worker of scripts/crash-sweep.
//   zoz_sweep                   lists the courses, each with the share of its steps to try ("8" for every eighth)
//   zoz_sweep COURSE            lists the points of one, with the step at which each strikes
//   zoz_sweep COURSE STEP...    tries those points; prints "ok", "unreached" or "FAILED" and a transcript for each
// With ZOZ_SWEEP_SURVEYS naming a folder, the courses of a scenario share their undisturbed sale there.
#include "platform/error.h"
#include "platform/firebird/address.h"
#include "sweep/sweep.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <iostream>

namespace {

/// In one piece, because several workers share the output.
void say(const QString& text)
{
    std::cout << (text + u'\n').toStdString() << std::flush;
}

void run(const QStringList& arguments)
{
    if (arguments.isEmpty()) {
        for (const sweep::Course& course : sweep::courses())
            say(course.name() + u' ' + QString::number(course.every()));
        return;
    }
    const sweep::Course course = sweep::course(arguments.front());
    sweep::Sweep sweep(course, qEnvironmentVariable("ZOZ_SWEEP_SURVEYS"));
    if (arguments.size() == 1) {
        for (const QString& point : sweep.survey())
            say(point);
    }
    for (const QString& step : arguments.mid(1)) {
        const sweep::Outcome outcome = sweep.strikeAt(sweep::Point::parse(step));
        const QString verdict = !outcome.faults.isEmpty() ? u"FAILED"_s : outcome.hasStruck ? u"ok"_s : u"unreached"_s;
        say(QStringList{verdict, course.name(), step, sweep::describe(outcome)}.join(u' '));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    // The engine's home must outlive the shops.
    const QTemporaryDir home;
    qputenv("ZOZ_ROOT", QFile::encodeName(home.path()));
    const auto forgetLocks = qScopeGuard([] { platform::firebird::removeMemoryLockFolder(); });
    try {
        platform::firebird::prepareEngine();
        run(QCoreApplication::arguments().mid(1));
        return EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
