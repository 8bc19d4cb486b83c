// What the device keeps: one file for each answer to a sale or a cancellation, and a log of the calls.
#pragma once

#include "sat_device/device.h"

#include <QDir>

#include <optional>

namespace sat_device {

inline constexpr int saleIssued = 6000;
inline constexpr int saleCancelled = 7000;

/// The places of an issued coupon's values among the fields of its answer.
enum AnswerField { SessionField = 0, CodeField = 1, XmlField = 6, KeyField = 8, TotalField = 9 };

class Memory {
public:
    explicit Memory(const Device& device) : folder_(device.folder()) {}

    void keep(const QByteArray& answer) const;
    /// The latest answer of that session, or of any without one; empty when there is none.
    QByteArray answerOf(std::optional<int> session) const;

    /// The answers that issued a sale or a cancellation, oldest first.
    QByteArrayList issued() const;
    QByteArray lastIssued() const;
    int issuedCount() const;

    void log(const Call&) const;
    QByteArray logText() const;

private:
    QStringList issuedNames() const;

    QDir folder_;
};

/// Empty when the file is absent.
QByteArray readFile(const QString& path);
/// A kill leaves either the old content or the new.
void replaceFile(const QString& path, const QByteArray& content);

} // namespace sat_device
