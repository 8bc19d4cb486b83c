// Firebird's failures, sorted by what a caller can do about them.
#pragma once

#include "platform/error.h"

#include <cstdint>

namespace platform::firebird {

enum class Failure {
    Unreachable, ///< No server, a lost connection, a time-out or a database that was shut down.
    Login,       ///< Wrong user or password.
    Permission,  ///< No right to the file or to the object.
    Missing,     ///< The database file does not exist.
    Damaged,     ///< Not a database, or a corrupt one.
    Storage,     ///< Another failure to read or write, such as a full disk.
    Conflict,    ///< A lock, a deadlock or an object in use.
    Duplicate,   ///< A primary or unique key.
    ForeignKey,
    Constraint, ///< NOT NULL or CHECK.
    BadValue,   ///< Truncation, overflow or conversion.
    Statement,  ///< Syntax, or an unknown table or column.
    Other,
};

/// The message is the engine's own.
class DatabaseError : public Error {
public:
    DatabaseError(Failure failure, const QString& message);
    /// From the status vector of a failed call of the client library.
    static DatabaseError fromStatus(const std::intptr_t* status);

    Failure failure() const { return failure_; }

private:
    Failure failure_;
};

} // namespace platform::firebird
