// The two roots of every failure: an error to report, and a refusal that has already been reported.
#pragma once

#include <QString>

#include <stdexcept>

// u"…"_s and "…"_ba are part of the vocabulary of every folder.
using namespace Qt::StringLiterals;

namespace platform {

/// A failure with a Portuguese message fit for the operator. Each subject derives its own type.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

/// A text that is not the number or the date it should be, or a value out of range.
class ConversionError : public Error {
    using Error::Error;
};

/// Ends the current handler silently: the operator has already been told why. It is not an `Error`, so
/// `catch (const Error&)` lets it pass and `catch (const std::exception&)` stops it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operação cancelada"; }
};

inline QString messageOf(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

} // namespace platform

using platform::Abort;
using platform::messageOf;
