// Validates XML against XSD files.
#pragma once

#include "sefaz/security/verdict.h"

#include <map>
#include <memory>

struct _xmlSchema;

namespace sefaz {

/// Keeps each schema compiled until its file changes, because compiling costs many validations.
class SchemaValidator {
public:
    Verdict validate(const QString& xml, const QString& schemaPath);

private:
    struct Compiled {
        std::shared_ptr<_xmlSchema> schema;
        qint64 modified = 0;
    };
    std::map<QString, Compiled> schemas_;
};

} // namespace sefaz
