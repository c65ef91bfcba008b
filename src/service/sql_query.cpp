/*
 * Builds the SELECT for a document query over JSON fields, in SQLite or PostgreSQL syntax.
 * BuildDocumentQuery appends conditions to the text while Builder collects their values, keeping
 * placeholder numbers in step with the parameter list. Field names and the limit become part of
 * the SQL text itself, so names must already be plain schema names on arrival.
 */
#include "service/sql_query.h"

namespace sw::service {

namespace {

// Timestamps share bigint with ints because they are stored as microsecond counts.
std::string Cast(FieldType type) {
    switch (type) {
        case FieldType::Int:
        case FieldType::Timestamp:
            return "bigint";
        case FieldType::Float:
            return "double precision";
        case FieldType::Bool:
            return "boolean";
        case FieldType::String:
            return "text";
        case FieldType::StringArray:
        case FieldType::IntArray:
            return "jsonb";
    }
    return "text";
}

class Builder {
public:
    Builder(SqlDialect dialect, SqlQuery& out) : _dialect(dialect), _out(out) {}

    // Value and cast go in at the same index, and numbering starts at 1: a third value gives "?3"
    // for SQLite and "$3::bigint" for PostgreSQL.
    std::string Param(nlohmann::json value, const std::string& cast) {
        _out.params.push_back(std::move(value));
        _out.casts.push_back(cast);
        const std::string n = std::to_string(_out.params.size());
        if (_dialect == SqlDialect::Sqlite)
            return "?" + n;
        return "$" + n + "::" + cast;
    }

private:
    SqlDialect _dialect;
    SqlQuery& _out;
};

}  // namespace

// The ->> operator yields text, so PostgreSQL needs the cast to order numbers properly; as text,
// "10" sorts before "9". Arrays use -> to remain jsonb.
std::string FieldExpression(SqlDialect dialect, const std::string& field, FieldType type) {
    if (dialect == SqlDialect::Sqlite)
        return "json_extract(fields, '$." + field + "')";
    if (type == FieldType::String)
        return "(fields->>'" + field + "')";
    if (type == FieldType::StringArray || type == FieldType::IntArray)
        return "(fields->'" + field + "')";
    return "((fields->>'" + field + "')::" + Cast(type) + ")";
}

SqlQuery BuildDocumentQuery(SqlDialect dialect, const QuerySpec& query) {
    SqlQuery out;
    Builder b(dialect, out);
    std::string sql =
        "SELECT path, collection, fields, version, create_time, update_time FROM documents WHERE collection "
        "= " +
        b.Param(query.collection, "text");
    for (const auto& filter : query.where) {
        // SQLite unpacks the array and compares its elements; PostgreSQL wraps the value, 11
        // becoming [11], and tests containment.
        if (filter.op == QueryFilter::Op::ArrayContains) {
            if (dialect == SqlDialect::Sqlite)
                sql += " AND EXISTS (SELECT 1 FROM json_each(documents.fields, '$." + filter.field +
                       "') AS e WHERE e.value = " + b.Param(filter.value, "") + ")";
            else
                sql += " AND (fields->'" + filter.field + "') @> " +
                       b.Param(nlohmann::json::array({filter.value}).dump(), "jsonb");
            continue;
        }
        const char* op = filter.op == QueryFilter::Op::Equal     ? " = "
                         : filter.op == QueryFilter::Op::Greater ? " > "
                                                                 : " < ";
        sql += " AND " + FieldExpression(dialect, filter.field, filter.type) + op +
               b.Param(filter.value, Cast(filter.type));
    }
    const char* dir = query.descending ? " DESC" : " ASC";
    if (query.orderField) {
        const std::string expr = FieldExpression(dialect, *query.orderField, query.orderType);
        // NULL compares as neither greater nor less, so a row without the field could not be
        // placed relative to a cursor.
        sql += " AND " + expr + " IS NOT NULL";
        if (query.startAfter) {
            const auto& after = query.startAfter->fields;
            const auto value =
                after.contains(*query.orderField) ? after[*query.orderField] : nlohmann::json();
            // The path breaks ties: ascending after score 7 and path "b", a row with score 7 and
            // path "c" still follows. Numbered placeholders keep this right whichever Param call
            // runs first.
            sql += std::string(" AND (") + expr + ", path) " + (query.descending ? "<" : ">") + " (" +
                   b.Param(value, Cast(query.orderType)) + ", " + b.Param(query.startAfter->path, "text") +
                   ")";
        }
        sql += " ORDER BY " + expr + dir + ", path" + dir;
    } else {
        // Without an order field, paths ascend even when descending is set.
        if (query.startAfter)
            sql += " AND path > " + b.Param(query.startAfter->path, "text");
        sql += " ORDER BY path ASC";
    }
    sql += " LIMIT " + std::to_string(query.limit);
    out.sql = std::move(sql);
    return out;
}

// Types must agree with the schema's, since a PostgreSQL expression index serves only queries that
// use the same expression.
const std::vector<IndexedField>& IndexedOrderFields() {
    static const std::vector<IndexedField> fields{
        {"creationTime", FieldType::Timestamp}, {"score", FieldType::Int},
        {"solvedRatio", FieldType::Float},      {"size", FieldType::Int},
        {"onlineStars", FieldType::Int},        {"puzzlesSolvedCount", FieldType::Int},
        {"puzzleCreatorScore", FieldType::Int}, {"themeCreatorScore", FieldType::Int},
        {"eventTime", FieldType::Timestamp}};
    return fields;
}

const std::vector<IndexedField>& IndexedEqualityFields() {
    static const std::vector<IndexedField> fields{{"creatorId", FieldType::String},
                                                  {"shortGuid", FieldType::String},
                                                  {"creatorName", FieldType::String}};
    return fields;
}

}  // namespace sw::service
