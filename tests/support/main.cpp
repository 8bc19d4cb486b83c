#include "platform/files.h"
#include "platform/firebird/address.h"
#include "support/support.h"
#include "widgets/application.h"
#include "widgets/theme.h"

#ifdef __SANITIZE_THREAD__
#include <sched.h>

#include <cstdarg>

extern "C" int __interceptor_clone(int (*run)(void*), void* stack, int flags, void* argument, ...);

/// QProcess starts a child that shares this memory. ThreadSanitizer takes that for a fork, and from then on misses
/// the locks of the thread that started it. This makes it one.
extern "C" int clone(int (*run)(void*), void* stack, int flags, void* argument, ...) noexcept
{
    va_list more;
    va_start(more, argument);
    int* descriptor = va_arg(more, int*);
    va_end(more);
    return __interceptor_clone(run, stack, flags & ~(CLONE_VM | CLONE_VFORK), argument, descriptor, nullptr, nullptr);
}
#endif

namespace {

/// A look at every window may choose the screen that they open on, as ZOZ_SCREEN=1920x1080; by default it is
/// the offscreen platform's own.
QByteArray offscreenPlatform(const QString& folder)
{
    const QStringList size = qEnvironmentVariable("ZOZ_SCREEN").split(u'x');
    if (size.size() != 2)
        return "offscreen";
    const QString file = folder + u"/screen.json"_s;
    platform::writeFile(
        file, uR"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2}]})"_s.arg(size[0].toInt())
                  .arg(size[1].toInt())
                  .toUtf8());
    return "offscreen:configfile=" + QFile::encodeName(file);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    // No test can reach a real station's files, and the engine's home outlives the roots that tests make.
    const support::TemporaryRoot root;
    qputenv("QT_QPA_PLATFORM", offscreenPlatform(root.path()));
    for (const char* folder : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(folder, QFile::encodeName(root.path()));
    for (const char* variable :
         {"FIREBIRD", "http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        qunsetenv(variable);
    // The poorest locale that a station may be started in.
    qputenv("LC_ALL", "C");
    platform::firebird::prepareEngine();

    const widgets::Application application(argc, argv);
    // And the skin that they start in, as ZOZ_SKIN=dark.
    if (qEnvironmentVariable("ZOZ_SKIN") == u"dark")
        widgets::applySkin(widgets::Skin::Dark);
    const int failed = RUN_ALL_TESTS();
    platform::firebird::removeMemoryLockFolder();
    return failed;
}
