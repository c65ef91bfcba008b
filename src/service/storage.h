#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "service/schema.h"

namespace sw::service {

// One document as the database holds it (fields in stored form).
struct StoredDocument {
    std::string path;
    std::string collection;
    nlohmann::json fields = nlohmann::json::object();
    int64_t version = 0;
    int64_t createTime = 0;
    int64_t updateTime = 0;
};

struct QueryFilter {
    enum class Op { Equal, Greater, Less, ArrayContains };
    std::string field;
    FieldType type = FieldType::Int;
    Op op = Op::Equal;
    // Stored form (timestamps as microseconds).
    nlohmann::json value;
};

// Field names in a query come from the data model only (checked before they
// get here), so engines may write them into SQL; values are always bound.
struct QuerySpec {
    std::string collection;
    std::vector<QueryFilter> where;
    std::optional<std::string> orderField;
    FieldType orderType = FieldType::Int;
    bool descending = false;
    int limit = 100;
    // Continue after this document in the query's order.
    std::optional<StoredDocument> startAfter;
};

// One database transaction. Reads of a write transaction lock what they
// read, so read-modify-write of counters is safe under concurrency.
// Destroying a transaction that was not committed rolls it back.
class StorageTransaction {
public:
    virtual ~StorageTransaction() = default;

    virtual std::optional<StoredDocument> Get(const std::string& path) = 0;
    // Writes a document: an insert when `existed` is false (a concurrent
    // insert of the same path makes it RetryableError), else a replace of the
    // row read before. Assigns the next version; keeps createTime of a row
    // that existed.
    virtual StoredDocument Put(const std::string& path, const std::string& collection,
                               const nlohmann::json& fields, bool existed, int64_t createTime,
                               int64_t now) = 0;
    // Removes a document; the version its deletion took.
    virtual int64_t Delete(const std::string& path) = 0;
    virtual std::vector<StoredDocument> Query(const QuerySpec& query) = 0;

    // Sign-in state.
    virtual void PutChallenge(const std::string& challenge, const std::string& publicKey,
                              int64_t expires) = 0;
    // Removes the challenge and returns its public key when it was there and not expired.
    virtual std::optional<std::string> TakeChallenge(const std::string& challenge, int64_t now) = 0;
    virtual void PutSession(const std::string& tokenHash, const std::string& userId, int64_t expires) = 0;
    // The user id of a live session.
    virtual std::optional<std::string> FindSession(const std::string& tokenHash, int64_t now) = 0;
    virtual void DeleteSession(const std::string& tokenHash) = 0;

    virtual void Commit() = 0;
};

// A change that listeners must hear about: the document and the version it now has.
struct DocumentChange {
    std::string path;
    int64_t version = 0;
};

// The database behind the service. Thread-safe: each Begin hands out its
// own connection.
class Storage {
public:
    virtual ~Storage() = default;
    virtual std::unique_ptr<StorageTransaction> Begin(bool write) = 0;
    // "sqlite" or "postgresql".
    virtual const char* Engine() const = 0;
    // A round trip to the database.
    virtual bool Healthy() = 0;
    // Engines shared by several server processes deliver every process's
    // committed changes (and call onResubscribed after each new connection of
    // the change feed, when changes may have been missed). Returns false when
    // the engine has no such feed (the server then only knows its own writes).
    virtual bool WatchChanges(std::function<void(const DocumentChange&)> onChange,
                              std::function<void()> onResubscribed) {
        (void)onChange;
        (void)onResubscribed;
        return false;
    }
    virtual void StopWatching() {}
};

// "sqlite:PATH" or "postgresql://...". Migrates the schema. Throws
// std::invalid_argument for an unknown scheme, UnavailableError when the
// database cannot be opened.
std::unique_ptr<Storage> OpenStorage(const std::string& url, int connections);

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& file, int connections);
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url, int connections);

// The service's own defaults for GameInfo/Info, written when the database is created.
nlohmann::json DefaultGameInfo();

}  // namespace sw::service
