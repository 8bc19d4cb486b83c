/*
 * Writes a small CMake project to a temporary folder, configures it with the real build functions
 * and reads the refusals from the error output. Configuring has to fail, and the messages must
 * name each offending library together with the path by which it reaches a window.
 */
#include "platform/files.h"
#include "platform/process.h"
#include "support/locations.h"
#include "support/support.h"

using namespace platform;

namespace {

/// A project of the build's own functions, configured apart: libraries that reach a window in each way, and two that
/// may.
TEST(WindowlessBuild, StopsNamingEachLibraryThatReachesWindowsItselfOrThroughAnother)
{
    const support::TemporaryRoot root;
    const QString source = root.path(u"probe"_s);
    // foreign is made with plain add_library, so the check must follow links through targets that
    // zoz_library did not declare.
    writeFile(source + u"/CMakeLists.txt"_s, QStringLiteral(R"(cmake_minimum_required(VERSION 3.25)
project(Probe LANGUAGES CXX)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport)
include(%1/cmake/targets.cmake)
add_library(foreign INTERFACE)
target_link_libraries(foreign INTERFACE Qt6::Widgets)
zoz_add_folders(src)
)")
                                                 .arg(support::sourcePath(u""_s))
                                                 .toUtf8());
    // Private links count too: through is refused only because direct links PrintSupport
    // privately. The user folder is stopped at screens itself, since screens is declared with
    // WINDOWS.
    const std::pair<QString, QString> folders[] = {
        {u"clean"_s, u"PUBLIC Qt6::Gui"_s},
        {u"screens"_s, u"WINDOWS PUBLIC Qt6::PrintSupport"_s},
        {u"direct"_s, u"PRIVATE Qt6::PrintSupport"_s},
        {u"bare"_s, u"PUBLIC Qt6::Widgets"_s},
        {u"through"_s, u"PUBLIC clean PRIVATE direct"_s},
        {u"borrows"_s, u"PRIVATE foreign"_s},
        {u"user"_s, u"PUBLIC screens"_s},
    };
    for (const auto& [name, links] : folders) {
        writeFile(u"%1/src/%2/CMakeLists.txt"_s.arg(source, name), u"zoz_library(%1 %2)\n"_s.arg(name, links).toUtf8());
        writeFile(u"%1/src/%2/a.cpp"_s.arg(source, name), {});
    }

    // Only the configure step runs; nothing is compiled.
    const ProcessResult result =
        runProcess(QString::fromUtf8(ZOZ_CMAKE),
                   {u"-S"_s, source, u"-B"_s, root.path(u"build"_s), u"-G"_s, QString::fromUtf8(ZOZ_CMAKE_GENERATOR),
                    u"-DCMAKE_CXX_COMPILER="_s + QString::fromUtf8(ZOZ_CXX), u"-DZOZ_TESTS=OFF"_s},
                   {}, std::chrono::minutes(2));
    // CMake wraps long messages over several lines; simplified() joins them so that each refusal
    // can be found as one string.
    const QString errors = QString::fromUtf8(result.errors).simplified();
    EXPECT_NE(result.exitCode, 0);
    for (const QString& refusal : {
             u"direct has no windows, so it may not link Qt6::PrintSupport."_s,
             u"direct has no windows, so it may not link Qt6::Widgets (through Qt6::PrintSupport)."_s,
             u"bare has no windows, so it may not link Qt6::Widgets."_s,
             u"through has no windows, so it may not link Qt6::PrintSupport (through direct)."_s,
             u"borrows has no windows, so it may not link Qt6::Widgets (through foreign)."_s,
             u"user has no windows, so it may not link screens."_s,
         })
        EXPECT_TRUE(errors.contains(refusal)) << refusal << "\n" << errors;
    // Each refusal begins with the library's name and "has", so these words would appear if a
    // permitted library were refused.
    EXPECT_FALSE(errors.contains(u"clean has"_s)) << errors;
    EXPECT_FALSE(errors.contains(u"screens has"_s)) << errors;
}

} // namespace
