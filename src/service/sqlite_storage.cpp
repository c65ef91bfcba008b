/*
 * Stores documents, the version counter, sign-in challenges and sessions in one SQLite file,
 * reached through a fixed pool of connections. Opening the storage switches the file to WAL and
 * brings the schema up to date before the first transaction can begin. Begin takes a connection
 * out of the pool, waiting while none is free, and the transaction keeps it until its destructor
 * rolls back what was not committed and gives it back. Statements go through a small wrapper that
 * turns SQLite's error codes into exceptions, with RetryableError for those a repeat of the
 * transaction may cure. The storage must outlive its transactions, because they return their
 * connections to it.
 */
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "service/service_error.h"
#include "service/sql_query.h"
#include "service/storage.h"

namespace sw::service {

namespace {

using json = nlohmann::json;

// Must run before any other call on the connection, since SQLite keeps only the latest error.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    const int code = sqlite3_extended_errcode(db);
    const std::string message = what + ": " + sqlite3_errmsg(db);
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 517 &
    // 0xff = 5, SQLITE_BUSY. The primary key case is compared whole, because other constraint
    // failures share its low byte and would fail again on a retry.
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED ||
        code == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw RetryableError(message);
    throw std::runtime_error(message);
}

// Owns one prepared statement. Copying is deleted because two owners would finalize the same
// handle twice.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) : _db(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &_stmt, nullptr) != SQLITE_OK)
            Fail(db, "prepare");
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indexes start at 1, and the JSON type picks the SQLite type. Booleans become 1 or
    // 0, which is also what json_extract yields for JSON true and false, so filters on them
    // compare equal. The integer test must come before is_number, which is true for integers too
    // and would bind them as doubles.
    Statement& Bind(int index, const json& value) {
        int rc = SQLITE_OK;
        if (value.is_null())
            rc = sqlite3_bind_null(_stmt, index);
        else if (value.is_boolean())
            rc = sqlite3_bind_int(_stmt, index, value.get<bool>() ? 1 : 0);
        else if (value.is_number_integer())
            rc = sqlite3_bind_int64(_stmt, index, value.get<int64_t>());
        else if (value.is_number())
            rc = sqlite3_bind_double(_stmt, index, value.get<double>());
        else if (value.is_string()) {
            const auto& text = value.get_ref<const std::string&>();
            rc =
                sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else {
            // This string dies at the end of the block, so SQLITE_TRANSIENT is needed to make
            // SQLite take its own copy.
            const std::string text = value.dump();
            rc =
                sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            Fail(_db, "bind");
        return *this;
    }
    // True while there is a row.
    bool Step() {
        // A statement that returns no rows does all its work in one call and gives false. Any
        // result other than a row or the end throws.
        const int rc = sqlite3_step(_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        Fail(_db, "step");
    }
    int64_t Int(int column) { return sqlite3_column_int64(_stmt, column); }
    // Columns count from 0, unlike parameters. A NULL reads as an empty string. The text is
    // fetched before its byte count, so the count is that of the UTF-8 form, and it is copied
    // because the next step invalidates the pointer.
    std::string Text(int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
        return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(_stmt, column)))
                               : "";
    }

private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
};

// Runs several statements separated by semicolons, as the migrations need, but takes no
// parameters.
void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied first, because SQLite allocated the original and it has to be
        // freed before the throw.
        const std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        const int code = sqlite3_extended_errcode(db) & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw RetryableError("sqlite: " + message);
        throw std::runtime_error("sqlite: " + message);
    }
}

// Reads by position, so a SELECT whose rows come here must list path, collection, fields, version,
// create_time and update_time in this order.
StoredDocument ReadRow(Statement& s) {
    StoredDocument doc;
    doc.path = s.Text(0);
    doc.collection = s.Text(1);
    doc.fields = json::parse(s.Text(2));
    doc.version = s.Int(3);
    doc.createTime = s.Int(4);
    doc.updateTime = s.Int(5);
    return doc;
}

// Each element is one schema version, and Migrate records element i as version i + 1. New steps go
// at the end; an element already applied does not run again, so editing it, or the field lists it
// is built from, changes new databases only.
std::vector<std::string> Migrations() {
    std::string indexes;
    // SQLite uses an index on an expression only for queries that write the same expression, so
    // this json_extract text has to agree with the query builder's. The trailing path keeps rows
    // with equal values in a fixed order.
    for (const auto& f : IndexedOrderFields())
        indexes += std::string("CREATE INDEX doc_order_") + f.name +
                   " ON documents(collection, json_extract(fields, '$." + f.name + "'), path);";
    for (const auto& f : IndexedEqualityFields())
        indexes += std::string("CREATE INDEX doc_equal_") + f.name +
                   " ON documents(collection, json_extract(fields, '$." + f.name + "'), path);";
    // One creator's puzzles, newest first.
    indexes +=
        "CREATE INDEX doc_creator_newest ON documents(collection, json_extract(fields, '$.creatorId'), "
        "json_extract(fields, '$.creationTime'), path);";
    return {
        "CREATE TABLE documents (path TEXT PRIMARY KEY, collection TEXT NOT NULL, fields TEXT NOT NULL,"
        " version INTEGER NOT NULL, create_time INTEGER NOT NULL, update_time INTEGER NOT NULL);"
        "CREATE INDEX doc_collection ON documents(collection, path);"
        "CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
        "INSERT INTO counters VALUES ('version', 0);"
        "CREATE TABLE challenges (challenge TEXT PRIMARY KEY, public_key TEXT NOT NULL, expires INTEGER NOT "
        "NULL);"
        "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, expires INTEGER NOT "
        "NULL);" +
            indexes,
    };
}

// Declared ahead because the transaction holds a reference to it; the constructor and destructor
// are defined after the class, where Give is known.
class SqliteStorage;

class SqliteTransaction : public StorageTransaction {
public:
    SqliteTransaction(SqliteStorage& owner, sqlite3* db, bool write);
    ~SqliteTransaction() override;

    std::optional<StoredDocument> Get(const std::string& path) override {
        Statement s(_db,
                    "SELECT path, collection, fields, version, create_time, update_time FROM documents WHERE "
                    "path = ?1");
        s.Bind(1, path);
        if (!s.Step())
            return std::nullopt;
        return ReadRow(s);
    }

    StoredDocument Put(const std::string& path, const std::string& collection, const json& fields,
                       bool existed, int64_t createTime, int64_t now) override {
        // The version is taken in the same transaction as the write, so a rollback undoes both.
        StoredDocument doc;
        doc.path = path;
        doc.collection = collection;
        doc.fields = fields;
        doc.version = NextVersion();
        doc.createTime = existed ? createTime : now;
        doc.updateTime = now;
        // Both statements use the same six parameters, so one chain of binds serves them. In the
        // update, collection and create time are conditions: a row deleted and created anew since
        // it was read normally has another create time and is not overwritten.
        const char* sql =
            existed ? "UPDATE documents SET fields = ?3, version = ?4, update_time = ?6 WHERE path = ?1 AND "
                      "collection = ?2 AND create_time = ?5"
                    : "INSERT INTO documents (path, collection, fields, version, create_time, update_time) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
        Statement s(_db, sql);
        s.Bind(1, path)
            .Bind(2, collection)
            .Bind(3, fields.dump())
            .Bind(4, doc.version)
            .Bind(5, doc.createTime)
            .Bind(6, now);
        s.Step();
        // sqlite3_changes tells how many rows the latest write touched; 0 means the row that was
        // read is gone. A conflicting insert fails earlier, in Step, as a primary key conflict.
        if (existed && sqlite3_changes(_db) != 1)
            throw RetryableError("document changed under the write: " + path);
        return doc;
    }

    int64_t Delete(const std::string& path) override {
        // A deletion takes a version of its own, even when no document has this path.
        const int64_t version = NextVersion();
        Statement s(_db, "DELETE FROM documents WHERE path = ?1");
        s.Bind(1, path);
        s.Step();
        return version;
    }

    std::vector<StoredDocument> Query(const QuerySpec& query) override {
        const SqlQuery q = BuildDocumentQuery(SqlDialect::Sqlite, query);
        Statement s(_db, q.sql);
        // The parameter at position 0 is ?1 in the SQL. The casts are not needed here, as Bind
        // takes the type from the value.
        for (size_t i = 0; i < q.params.size(); ++i) s.Bind(static_cast<int>(i + 1), q.params[i]);
        std::vector<StoredDocument> docs;
        while (s.Step()) docs.push_back(ReadRow(s));
        return docs;
    }

    void PutChallenge(const std::string& challenge, const std::string& publicKey, int64_t expires) override {
        Statement clean(_db, "DELETE FROM challenges WHERE expires < ?1");
        // The cutoff lies one hour, in microseconds, before the new challenge's expiry, not before
        // the present. It spares live challenges only as long as they are valid for an hour or
        // less.
        clean.Bind(1, expires - 3600LL * 1000000);
        clean.Step();
        Statement s(_db, "INSERT INTO challenges (challenge, public_key, expires) VALUES (?1, ?2, ?3)");
        s.Bind(1, challenge).Bind(2, publicKey).Bind(3, expires);
        s.Step();
    }
    std::optional<std::string> TakeChallenge(const std::string& challenge, int64_t now) override {
        // Reading and removing in one statement lets a challenge be used once. An expired one is
        // deleted too, though the caller gets nothing. The removal lasts only if the transaction
        // commits.
        Statement s(_db, "DELETE FROM challenges WHERE challenge = ?1 RETURNING public_key, expires");
        s.Bind(1, challenge);
        if (!s.Step())
            return std::nullopt;
        std::string key = s.Text(0);
        const int64_t expires = s.Int(1);
        // Runs the DELETE to its end. The columns have to be read before this, since stepping on
        // discards the row.
        while (s.Step()) {
        }
        if (expires < now)
            return std::nullopt;
        return key;
    }
    void PutSession(const std::string& tokenHash, const std::string& userId, int64_t expires) override {
        Statement s(_db, "INSERT INTO sessions (token_hash, user_id, expires) VALUES (?1, ?2, ?3)");
        s.Bind(1, tokenHash).Bind(2, userId).Bind(3, expires);
        s.Step();
    }
    std::optional<std::string> FindSession(const std::string& tokenHash, int64_t now) override {
        // Expired sessions are passed over, not deleted; one expiring exactly at `now` no longer
        // counts.
        Statement s(_db, "SELECT user_id FROM sessions WHERE token_hash = ?1 AND expires > ?2");
        s.Bind(1, tokenHash).Bind(2, now);
        if (!s.Step())
            return std::nullopt;
        return s.Text(0);
    }
    void DeleteSession(const std::string& tokenHash) override {
        Statement s(_db, "DELETE FROM sessions WHERE token_hash = ?1");
        s.Bind(1, tokenHash);
        s.Step();
    }

    void Commit() override {
        Exec(_db, "COMMIT");
        // Reached only when COMMIT succeeded; after a failure the destructor still rolls back.
        _open = false;
    }

private:
    // One counter serves all documents, so versions also order changes to different documents. It
    // starts at 0, so the first version handed out is 1.
    int64_t NextVersion() {
        Statement s(_db, "UPDATE counters SET value = value + 1 WHERE name = 'version' RETURNING value");
        if (!s.Step())
            throw std::runtime_error("sqlite: the version counter is missing");
        const int64_t v = s.Int(0);
        while (s.Step()) {
        }
        return v;
    }

    SqliteStorage& _owner;
    sqlite3* _db;
    bool _open = true;
};

class SqliteStorage : public Storage {
public:
    SqliteStorage(const std::string& file, int connections) {
        for (int i = 0; i < std::max(1, connections); ++i) {
            sqlite3* db = nullptr;
            // NOMUTEX turns off SQLite's own locking of a connection, so two threads must not use
            // one at the same time; lending each to a single transaction keeps to that.
            if (sqlite3_open_v2(file.c_str(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                nullptr) != SQLITE_OK) {
                // A failed open usually still yields a handle, which holds the message and must be
                // closed.
                const std::string message = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
                sqlite3_close(db);
                // The destructor does not run when a constructor throws, so connections opened in
                // earlier rounds are closed here.
                Close();
                throw UnavailableError("sqlite: cannot open " + file + ": " + message);
            }
            // A blocked statement waits up to 10 seconds for the lock before it reports
            // SQLITE_BUSY.
            sqlite3_busy_timeout(db, 10000);
            _all.push_back(db);
            _free.push_back(db);
        }
        sqlite3* db = _all.front();
        // WAL lets readers run beside the one writer; FULL makes every
        // acknowledged commit survive a crash of the machine, not only of the process.
        Exec(db, "PRAGMA journal_mode=WAL");
        // These settings belong to a connection and are set on each one, while WAL mode is stored
        // in the file and set once.
        for (auto* c : _all) Exec(c, "PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON");
        Migrate(db);
    }
    ~SqliteStorage() override { Close(); }

    std::unique_ptr<StorageTransaction> Begin(bool write) override {
        sqlite3* db = Take();
        try {
            return std::make_unique<SqliteTransaction>(*this, db, write);
        } catch (...) {
            // If BEGIN fails, the transaction's destructor does not run, so the connection is
            // returned here.
            Give(db);
            throw;
        }
    }
    const char* Engine() const override { return "sqlite"; }
    bool Healthy() override {
        try {
            auto t = Begin(false);
            // A plain BEGIN does not touch the file yet; this read does. Whether the document
            // exists does not matter.
            t->Get("GameInfo/Info");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    // Blocks without a time limit. A thread that holds the last connection and begins another
    // transaction waits for itself.
    sqlite3* Take() {
        std::unique_lock lock(_mutex);
        _available.wait(lock, [&] { return !_free.empty(); });
        sqlite3* db = _free.back();
        _free.pop_back();
        return db;
    }
    void Give(sqlite3* db) {
        {
            std::lock_guard lock(_mutex);
            _free.push_back(db);
        }
        _available.notify_one();
    }

private:
    // Goes through all connections, lent ones included, so no transaction may be alive by now.
    void Close() {
        for (auto* db : _all) sqlite3_close(db);
        _all.clear();
        _free.clear();
    }

    static void Migrate(sqlite3* db) {
        // The write lock is taken before the version is read, so of two processes starting
        // together the second waits and then finds the work done.
        Exec(db, "BEGIN IMMEDIATE");
        try {
            Exec(db, "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)");
            int64_t applied = 0;
            {
                // The inner block finalizes this statement before the schema changes.
                Statement s(db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
                if (s.Step())
                    applied = s.Int(0);
            }
            const auto migrations = Migrations();
            // With 0 applied, the loop runs element 0 and records version 1; at the next start it
            // begins at 1 and finds nothing to do.
            for (size_t i = static_cast<size_t>(applied); i < migrations.size(); ++i) {
                Exec(db, migrations[i]);
                Statement s(db, "INSERT INTO schema_migrations (version) VALUES (?1)");
                s.Bind(1, static_cast<int64_t>(i + 1));
                s.Step();
            }
            // Runs at every start, but leaves an existing row as it is. Version 0 lies below any
            // version the counter gives out.
            Statement info(db,
                           "INSERT OR IGNORE INTO documents (path, collection, fields, version, create_time, "
                           "update_time) VALUES ('GameInfo/Info', 'GameInfo', ?1, 0, ?2, ?2)");
            info.Bind(1, DefaultGameInfo().dump()).Bind(2, NowMicros());
            info.Step();
            Exec(db, "COMMIT");
        } catch (...) {
            // Called directly because Exec could throw and hide the first error.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    std::mutex _mutex;
    std::condition_variable _available;
    std::vector<sqlite3*> _all;
    std::vector<sqlite3*> _free;
};

SqliteTransaction::SqliteTransaction(SqliteStorage& owner, sqlite3* db, bool write) : _owner(owner), _db(db) {
    // A write takes the database's write lock at once, so what it reads stays
    // true until it commits.
    Exec(_db, write ? "BEGIN IMMEDIATE" : "BEGIN");
}

SqliteTransaction::~SqliteTransaction() {
    // Exec is avoided because an exception leaving a destructor ends the program. The rollback
    // must precede Give, or the next borrower's BEGIN would fail inside the open transaction.
    if (_open)
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    _owner.Give(_db);
}

}  // namespace

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& file, int connections) {
    return std::make_unique<SqliteStorage>(file, connections);
}

// Changing these values does not alter a database that already has the document.
json DefaultGameInfo() {
    return json{{"createdPuzzlesCount", 0},         {"createdThemesCount", 0},
                {"daysToShorterSolutionsCheck", 7}, {"hoursToPuzzleSubmission", 24},
                {"hoursToThemeSubmission", 24},     {"hoursToUsernameChange", 24}};
}

std::unique_ptr<Storage> OpenStorage(const std::string& url, int connections) {
    // Only a prefix at the very start counts. Its 7 characters are cut off, so "sqlite:data/a.db"
    // opens "data/a.db", while a PostgreSQL URL is passed on whole.
    if (url.rfind("sqlite:", 0) == 0)
        return OpenSqliteStorage(url.substr(7), connections);
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return OpenPostgresStorage(url, connections);
    throw std::invalid_argument("database URL must be sqlite:PATH or postgresql://...");
}

}  // namespace sw::service
