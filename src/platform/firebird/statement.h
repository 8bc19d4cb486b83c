// A prepared statement, and the conversion between `Value` and the engine's buffers. Only this folder includes it.
#pragma once

#include "platform/firebird/attachment.h"

namespace platform::firebird {

class Statement {
public:
    Statement(Attachment&, const QString& sql, isc_tr_handle* transaction);

    bool changesSchema() const { return type_ == isc_info_sql_stmt_ddl; }

    /// Gives each row to `visit` until that returns false. Returns the count of rows changed.
    qint64 run(isc_tr_handle* transaction, const Values& parameters, const std::function<bool(Values&)>& visit);

private:
    /// An XSQLDA with the memory that it points to.
    class Fields {
    public:
        explicit Fields(int capacity = 1);
        XSQLDA* get() { return reinterpret_cast<XSQLDA*>(area_.data()); }
        int count() { return get()->sqld; }
        XSQLVAR& operator[](int index) { return *(get()->sqlvar + index); }
        void attach(int index, QByteArray buffer, bool isNull);

    private:
        std::vector<std::byte> area_;
        std::vector<QByteArray> buffers_;
        std::vector<short> nulls_;
    };

    struct Handle {
        Attachment& attachment;
        isc_stmt_handle value = 0;
        ~Handle();
    };

    Fields describe(decltype(isc_dsql_describe) describer);
    QByteArray info(char item);
    qint64 rowsChanged();
    void bind(int index, const Value&, isc_tr_handle* transaction);
    Values readRow(isc_tr_handle* transaction);
    Value read(const XSQLVAR&, isc_tr_handle* transaction);
    ISC_QUAD writeBlob(QByteArrayView bytes, isc_tr_handle* transaction);
    QByteArray readBlob(ISC_QUAD id, isc_tr_handle* transaction);

    Attachment& attachment_;
    Handle handle_;
    int type_ = 0;
    Fields inputs_, outputs_;
    /// As the engine described them: binding overwrites the types in `inputs_`.
    std::vector<XSQLVAR> declaredInputs_;
};

} // namespace platform::firebird
