// A station with a small real database, and a user who remembers what the operations said.
#pragma once

#include "maintenance/operations/job.h"
#include "platform/firebird/connection.h"
#include "servers/firebird_server.h"
#include "support/support.h"

namespace maintenance {

struct RecordingConsole : Console {
    void openLog() override { page.clear(); }
    void log(const QString& line) override;
    void showStatus(const QString&) override {}
    void showCompressing(bool) override {}
    void tell(const QString& message) override { told << message; }
    bool confirm(const QString& question) override;

    /// The messages since the last call, one a line.
    QString takeTold() { return std::exchange(told, {}).join(u'\n'); }

    QString page;
    QStringList told;
    bool answer = true;
    std::function<void(const QString&)> onLine;
};

class Shop : public testing::Test {
protected:
    static constexpr int Rows = 5000;
    static inline const QString BackupName = u"AURENZOZ-ECF-TEF_121220201530.GBK"_s;

    Shop();
    ~Shop() override;

    /// Where the default settings look for it: VENDA with `Rows` rows and three indexes, and an empty HISTORICO.
    void createDatabase();
    void execute(const QString& sql);
    /// The first value of a query, by default on the live database.
    QString ask(const QString& sql, const QString& path = {});
    int rows(const QString& path = {}) { return ask(u"SELECT COUNT(*) FROM VENDA"_s, path).toInt(); }
    QString history() { return ask(u"SELECT LIST(TEXTO) FROM (SELECT TEXTO FROM HISTORICO ORDER BY CODIGO)"_s); }

    QString inBackups(const QString& name = {}) const;
    QString besideDatabase(const QString& name) const;
    static QStringList namesIn(const QString& folder, const QString& mask);
    /// Its permission bits.
    static int modeOf(const QString& path);
    /// A small file written at that moment.
    static void plant(const QString& path, DateTime written);

    support::TemporaryRoot root;
    support::FixedClock clock{DateTime(2020, 12, 12, 15, 30)};
    RecordingConsole console;
    Job job{Carregar_Configuracoes(), clock, console};

private:
    QByteArray configHome_ = qgetenv("XDG_CONFIG_HOME");
};

/// Runs a test with the embedded engine and again through a server.
struct ShopOnEitherEngine : Shop, testing::WithParamInterface<bool> {
    ShopOnEitherEngine();
    static std::string engineName(const testing::TestParamInfo<bool>& test)
    {
        return test.param ? "Server" : "Embedded";
    }

    std::optional<servers::FirebirdServer> server;
};

} // namespace maintenance
