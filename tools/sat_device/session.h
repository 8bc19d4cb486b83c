// One call of the device's library: the checks that every function shares, and the answers of those that do work.
#pragma once

#include "sat_device/coupon.h"
#include "sat_device/memory.h"

namespace sat_device {

struct Function {
    const char* name;
    int success; ///< its other result codes count up from this one
};

class Session {
public:
    using Work = std::function<QByteArray(Session&)>;

    /// Logs the call, checks `activationCode` unless it is null, and returns the answer of `work`. The text lasts until
    /// the thread's next call; silence is a null pointer.
    static const char* run(Function, int number, const char* activationCode, const QByteArrayList& data, const Work&);

    /// The result code is the function's success plus `offset`; `extra` follows the five fields of every answer.
    QByteArray answer(const QByteArray& message, int offset = 0, const QByteArrayList& extra = {}) const;

    QByteArray sell(const QByteArray& saleData);
    QByteArray rehearse(const QByteArray& saleData) const;
    QByteArray cancel(const QByteArray& key, const QByteArray& request);
    QByteArray status() const;
    /// What an earlier session was answered, or the last one.
    QByteArray recall(std::optional<int> session) const;
    QByteArray logs() const;
    QByteArray setBlock(Block from, Block to);
    QByteArray changeCode(const QByteArray& code, const QByteArray& confirmation);

private:
    Session(Function function, int number) : function_(function), number_(number) {}

    QByteArray respond(const char* activationCode, const Work&);
    QByteArray fiscalAnswer(int offset, int additionalCode, const QByteArray& message,
                            const QByteArrayList& extra = {}) const;
    QByteArray issue(int rejectionOffset, const std::function<Node(const Issue&)>& complete);
    QByteArray issueOrRefuse(int rejectionOffset, const std::function<Node(const Issue&)>& complete) const;
    QDateTime now() const;

    Function function_;
    int number_;
    Device device_;
    Memory memory_{device_};
    Switches switches_ = device_.switches();
};

} // namespace sat_device
