#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "service/storage.h"

namespace sw::service {

// The SELECT of a document query, for either engine's SQL dialect. Field
// names are the data model's (never a client's text); every value is a
// bound parameter.
struct SqlQuery {
    std::string sql;
    std::vector<nlohmann::json> params;
    // The SQL type each parameter is cast to (PostgreSQL binds text).
    std::vector<std::string> casts;
};

enum class SqlDialect { Sqlite, Postgres };

// The expression that reads one field of the "fields" column.
std::string FieldExpression(SqlDialect dialect, const std::string& field, FieldType type);
SqlQuery BuildDocumentQuery(SqlDialect dialect, const QuerySpec& query);

// The fields whose queries the indexes serve (created by both engines' migrations).
struct IndexedField {
    const char* name;
    FieldType type;
};
const std::vector<IndexedField>& IndexedOrderFields();
const std::vector<IndexedField>& IndexedEqualityFields();

}  // namespace sw::service
