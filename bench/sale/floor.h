// The least that keeping anything in both stores can cost on this disk, which the checkout's times are compared with.
#pragma once

#include "data/database.h"

#include <QFile>

#include <memory>

struct sqlite3;

namespace bench {

/// Makes its two small databases under the station's root.
class Floor {
public:
    Floor();

    /// The time of one synced SQLite commit plus one forced-write Firebird commit, each of one small row. Take it
    /// between the things that are compared with it, so that a load on the machine weighs on both alike.
    double milliseconds();

    /// The time of one `fdatasync` of a small file just written, plus one forced-write Firebird commit of one row: the
    /// least that a step which is durable in both can wait for the disk.
    double syncMilliseconds();

private:
    void inSQLite(const char* sql);
    void commitRow();

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> sqlite_;
    data::Database firebird_;
    QString database_;
    qint64 rows_ = 0;
    QFile small_;
};

} // namespace bench
