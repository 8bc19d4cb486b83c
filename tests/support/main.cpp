#include "platform/firebird/address.h"
#include "support/support.h"
#include "widgets/application.h"

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    // No test can reach a real station's files, and the engine's home outlives the roots that tests make.
    const support::TemporaryRoot root;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* folder : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        qputenv(folder, QFile::encodeName(root.path()));
    for (const char* variable :
         {"FIREBIRD", "http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        qunsetenv(variable);
    platform::firebird::prepareEngine();

    const widgets::Application application(argc, argv);
    return RUN_ALL_TESTS();
}
