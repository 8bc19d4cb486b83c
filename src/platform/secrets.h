// Passwords and keys at rest: encrypted when the program needs them back, hashed when it only compares them.
#pragma once

#include "platform/error.h"

namespace platform {

class SecretError : public Error {
    using Error::Error;
};

/// One line of text, AES-GCM under the station's owner-only key, which is made on first use. Empty stays empty.
QString protectSecret(const QString& secret);

/// Undoes `protectSecret`. A plain value, as typed into a settings file, comes back unchanged.
/// Throws `SecretError` when the value was altered or belongs to another station's key.
QString revealSecret(const QString& stored);

bool isProtectedSecret(QStringView stored);

/// A salted, slow hash as one line of text.
QString hashPassword(const QString& password);

/// False also when `hash` is empty or malformed.
bool matchesPasswordHash(const QString& password, const QString& hash);

/// Compares in a time that does not depend on where the texts differ.
bool sameSecret(const QString& a, const QString& b);

} // namespace platform
