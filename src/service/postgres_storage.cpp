/*
 * Keeps JSON documents, challenges and sessions in PostgreSQL and reports document changes to
 * listening server processes. A transaction borrows a pooled connection for its whole life and
 * gives it back when destroyed. Put and Delete draw a version from one sequence and queue a
 * notification in the same transaction. A watcher thread with its own connection receives the
 * notifications and runs the callbacks.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>
#include <thread>
#include <vector>

#include "service/service_error.h"
#include "service/sql_query.h"
#include "service/storage.h"

namespace sw::service {

namespace {

using json = nlohmann::json;

constexpr const char* CHANGES_CHANNEL = "slidewise_documents";

// Parameters travel as text, so a string is passed bare; dump() would add quotes and turn abc into
// "abc".
std::string ParamText(const json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    return value.dump();
}

// Turns the driver's exceptions into the service's: races are retried, a
// lost connection is "unavailable".
template <typename F>
auto Translate(F&& f) -> decltype(f()) {
    // Exceptions not listed pass through unchanged. For documents a unique violation is a race:
    // Get cannot lock a row that does not exist yet, so two transactions may both find a path
    // missing and both insert it.
    try {
        return f();
    } catch (const pqxx::deadlock_detected& e) {
        throw RetryableError(e.what());
    } catch (const pqxx::serialization_failure& e) {
        throw RetryableError(e.what());
    } catch (const pqxx::unique_violation& e) {
        throw RetryableError(e.what());
    } catch (const pqxx::broken_connection& e) {
        throw UnavailableError(std::string("postgresql: ") + e.what());
    } catch (const pqxx::in_doubt_error& e) {
        // The connection was lost during commit, so the write may or may not have taken effect; a
        // blind retry could apply it twice.
        throw UnavailableError(std::string("postgresql: ") + e.what());
    }
}

// Columns are read by position, so a SELECT that feeds this must keep this order and deliver
// fields as JSON text.
StoredDocument ReadRow(const pqxx::row& row) {
    StoredDocument doc;
    doc.path = row[0].as<std::string>();
    doc.collection = row[1].as<std::string>();
    doc.fields = json::parse(row[2].as<std::string>());
    doc.version = row[3].as<int64_t>();
    doc.createTime = row[4].as<int64_t>();
    doc.updateTime = row[5].as<int64_t>();
    return doc;
}

// Entry i is schema version i + 1, and the constructor runs only entries past the highest recorded
// version. A database at version 1 skips entry 0 whatever its text, so a later change, even to the
// index field lists, needs a new entry at the end.
std::vector<std::string> Migrations() {
    std::string indexes;
    for (const auto& f : IndexedOrderFields())
        indexes += std::string("CREATE INDEX doc_order_") + f.name + " ON documents (collection, " +
                   FieldExpression(SqlDialect::Postgres, f.name, f.type) + ", path);";
    for (const auto& f : IndexedEqualityFields())
        indexes += std::string("CREATE INDEX doc_equal_") + f.name + " ON documents (collection, " +
                   FieldExpression(SqlDialect::Postgres, f.name, f.type) + ", path);";
    indexes +=
        "CREATE INDEX doc_creator_newest ON documents (collection, (fields->>'creatorId'), "
        "((fields->>'creationTime')::bigint), path);";
    indexes +=
        "CREATE INDEX doc_obstacles ON documents USING GIN ((fields->'obstaclesArray') jsonb_path_ops);";
    return {
        // Paths compare bytewise ("C"), as in SQLite, so cursors page alike on both engines.
        "CREATE TABLE documents (path TEXT COLLATE \"C\" PRIMARY KEY, collection TEXT COLLATE \"C\" NOT NULL,"
        " fields JSONB NOT NULL, version BIGINT NOT NULL, create_time BIGINT NOT NULL, update_time BIGINT "
        "NOT NULL);"
        "CREATE INDEX doc_collection ON documents (collection, path);"
        "CREATE SEQUENCE document_version;"
        "CREATE TABLE challenges (challenge TEXT PRIMARY KEY, public_key TEXT NOT NULL, expires BIGINT NOT "
        "NULL);"
        "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, expires BIGINT NOT "
        "NULL);" +
            indexes,
    };
}

class PostgresStorage;

class PostgresTransaction : public StorageTransaction {
public:
    PostgresTransaction(PostgresStorage& owner, std::unique_ptr<pqxx::connection> connection, bool write)
        : _owner(owner), _connection(std::move(connection)), _write(write) {
        // The destructor does not run for an object whose constructor throws, so the connection is
        // given back here; otherwise its pool slot would stay taken.
        try {
            Translate([&] {
                // Reads need no transaction block: one round trip instead of three.
                if (write)
                    _work = std::make_unique<pqxx::work>(*_connection);
                else
                    _work = std::make_unique<pqxx::nontransaction>(*_connection);
                return 0;
            });
        } catch (...) {
            ReturnConnection();
            throw;
        }
    }
    ~PostgresTransaction() override;

    // In a write transaction the row stays locked until the transaction ends, so what the caller
    // read cannot change before its Put. A missing path gives nullopt and locks nothing.
    std::optional<StoredDocument> Get(const std::string& path) override {
        return Translate([&]() -> std::optional<StoredDocument> {
            const std::string sql = std::string(
                                        "SELECT path, collection, fields::text, version, create_time, "
                                        "update_time FROM documents WHERE path = $1") +
                                    (_write ? " FOR UPDATE" : "");
            const auto r = _work->exec_params(sql, path);
            if (r.empty())
                return std::nullopt;
            return ReadRow(r[0]);
        });
    }

    // Pass existed and createTime as read from the stored document: the UPDATE leaves the
    // collection and create_time columns alone, while the returned document repeats the arguments.
    StoredDocument Put(const std::string& path, const std::string& collection, const json& fields,
                       bool existed, int64_t createTime, int64_t now) override {
        return Translate([&] {
            StoredDocument doc;
            doc.path = path;
            doc.collection = collection;
            doc.fields = fields;
            doc.createTime = existed ? createTime : now;
            doc.updateTime = now;
            const std::string body = fields.dump();
            pqxx::result r;
            if (existed)
                r = _work->exec_params(
                    "UPDATE documents SET fields = $2::jsonb, version = nextval('document_version'), "
                    "update_time = $3 WHERE path = $1 RETURNING version",
                    path, body, now);
            else
                r = _work->exec_params(
                    "INSERT INTO documents (path, collection, fields, version, create_time, "
                    "update_time) VALUES ($1, $2, $3::jsonb, nextval('document_version'), $4, $4) "
                    "RETURNING version",
                    path, collection, body, now);
            if (r.empty())
                throw RetryableError("document removed under the write: " + path);
            doc.version = r[0][0].as<int64_t>();
            Notify(path, doc.version);
            return doc;
        });
    }

    int64_t Delete(const std::string& path) override {
        return Translate([&] {
            const auto r = _work->exec("SELECT nextval('document_version')");
            const int64_t version = r[0][0].as<int64_t>();
            _work->exec_params("DELETE FROM documents WHERE path = $1", path);
            Notify(path, version);
            return version;
        });
    }

    std::vector<StoredDocument> Query(const QuerySpec& query) override {
        return Translate([&] {
            SqlQuery q = BuildDocumentQuery(SqlDialect::Postgres, query);
            // The text of the fields column, not the driver's jsonb form.
            const std::string prefix = "SELECT path, collection, fields, ";
            // Cuts by length without comparing, so BuildDocumentQuery must begin its text with
            // exactly this prefix or the statement is garbled.
            q.sql.replace(0, prefix.size(), "SELECT path, collection, fields::text, ");
            std::vector<std::string> params;
            for (const auto& p : q.params) params.push_back(ParamText(p));
            const auto r = _work->exec_params(q.sql, pqxx::prepare::make_dynamic_params(params));
            std::vector<StoredDocument> docs;
            for (const auto& row : r) docs.push_back(ReadRow(row));
            return docs;
        });
    }

    void PutChallenge(const std::string& challenge, const std::string& publicKey, int64_t expires) override {
        Translate([&] {
            // Clears old challenges, with a cutoff one hour in microseconds before the new one's
            // expiry. For a lifetime of 5 minutes that means rows expired for over 55 minutes; a
            // lifetime above one hour would delete challenges that are still valid.
            _work->exec_params("DELETE FROM challenges WHERE expires < $1", expires - 3600LL * 1000000);
            _work->exec_params("INSERT INTO challenges (challenge, public_key, expires) VALUES ($1, $2, $3)",
                               challenge, publicKey, expires);
            return 0;
        });
    }
    // Deleting and reading in one statement lets a challenge be used once, even by concurrent
    // callers. An expired one is deleted too, but gives nullopt.
    std::optional<std::string> TakeChallenge(const std::string& challenge, int64_t now) override {
        return Translate([&]() -> std::optional<std::string> {
            const auto r = _work->exec_params(
                "DELETE FROM challenges WHERE challenge = $1 RETURNING public_key, expires", challenge);
            if (r.empty() || r[0][1].as<int64_t>() < now)
                return std::nullopt;
            return r[0][0].as<std::string>();
        });
    }
    void PutSession(const std::string& tokenHash, const std::string& userId, int64_t expires) override {
        Translate([&] {
            _work->exec_params("INSERT INTO sessions (token_hash, user_id, expires) VALUES ($1, $2, $3)",
                               tokenHash, userId, expires);
            return 0;
        });
    }
    std::optional<std::string> FindSession(const std::string& tokenHash, int64_t now) override {
        return Translate([&]() -> std::optional<std::string> {
            const auto r = _work->exec_params(
                "SELECT user_id FROM sessions WHERE token_hash = $1 AND expires > $2", tokenHash, now);
            if (r.empty())
                return std::nullopt;
            return r[0][0].as<std::string>();
        });
    }
    void DeleteSession(const std::string& tokenHash) override {
        Translate([&] {
            _work->exec_params("DELETE FROM sessions WHERE token_hash = $1", tokenHash);
            return 0;
        });
    }

    void Commit() override {
        Translate([&] {
            _work->commit();
            return 0;
        });
    }

private:
    // Delivered to every server process's change feed when (and only if) the
    // transaction commits.
    void Notify(const std::string& path, int64_t version) {
        // The version comes first, as in "42 GameInfo/Info", because ChangeReceiver splits at the
        // first space and a path may itself contain spaces.
        _work->exec_params("SELECT pg_notify($1, $2)", CHANGES_CHANNEL, std::to_string(version) + " " + path);
    }

    void ReturnConnection();

    PostgresStorage& _owner;
    std::unique_ptr<pqxx::connection> _connection;
    std::unique_ptr<pqxx::transaction_base> _work;
    bool _write;
};

class ChangeReceiver : public pqxx::notification_receiver {
public:
    ChangeReceiver(pqxx::connection& c, std::function<void(const DocumentChange&)>& onChange)
        : pqxx::notification_receiver(c, CHANGES_CHANNEL), _onChange(onChange) {}
    void operator()(const std::string& payload, int) override {
        const size_t space = payload.find(' ');
        if (space == std::string::npos)
            return;
        DocumentChange change;
        try {
            change.version = std::stoll(payload.substr(0, space));
        } catch (const std::exception&) {
            return;
        }
        change.path = payload.substr(space + 1);
        _onChange(change);
    }

private:
    std::function<void(const DocumentChange&)>& _onChange;
};

class PostgresStorage : public Storage {
public:
    PostgresStorage(std::string url, int connections)
        : _url(std::move(url)), _capacity(std::max(1, connections)) {
        try {
            auto c = Connect();
            pqxx::work w(*c);
            // Two servers starting on one new database must not both migrate.
            w.exec("SELECT pg_advisory_xact_lock(4711)");
            w.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)");
            const int64_t applied =
                w.exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0][0].as<int64_t>();
            const auto migrations = Migrations();
            for (size_t i = static_cast<size_t>(applied); i < migrations.size(); ++i) {
                // An entry holds several statements, which exec accepts in one call and
                // exec_params does not.
                w.exec(migrations[i]);
                w.exec_params("INSERT INTO schema_migrations (version) VALUES ($1)",
                              static_cast<int64_t>(i + 1));
            }
            // Version 0 lies below the sequence's first number, 1, so a later write always has a
            // higher version. A restart keeps the existing row.
            w.exec_params(
                "INSERT INTO documents (path, collection, fields, version, create_time, update_time) VALUES "
                "('GameInfo/Info', 'GameInfo', $1::jsonb, 0, $2, $2) ON CONFLICT (path) DO NOTHING",
                DefaultGameInfo().dump(), NowMicros());
            w.commit();
            ++_open;
            Give(std::move(c));
        } catch (const pqxx::broken_connection& e) {
            throw UnavailableError(std::string("postgresql: cannot connect: ") + e.what());
        }
    }
    ~PostgresStorage() override { StopWatching(); }

    // Blocks while the pool's limit is lent out. With a capacity of 1, a thread must destroy its
    // first transaction before beginning another.
    std::unique_ptr<StorageTransaction> Begin(bool write) override {
        return std::make_unique<PostgresTransaction>(*this, Take(), write);
    }
    const char* Engine() const override { return "postgresql"; }
    bool Healthy() override {
        try {
            auto t = Begin(false);
            t->Get("GameInfo/Info");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    bool WatchChanges(std::function<void(const DocumentChange&)> onChange,
                      std::function<void()> onResubscribed) override {
        // The old thread must end first: it uses these callbacks by reference, and assigning to a
        // std::thread that is still joinable terminates the process. _watching is set before the
        // start, or the loop would exit at once.
        StopWatching();
        _onChange = std::move(onChange);
        _onResubscribed = std::move(onResubscribed);
        _watching = true;
        _watcher = std::thread([this] { WatchLoop(); });
        return true;
    }
    // Once this returns, no callback is running. Do not call it from a callback: those run on the
    // watcher thread, which cannot join itself.
    void StopWatching() override {
        _watching = false;
        if (_watcher.joinable())
            _watcher.join();
    }

    std::unique_ptr<pqxx::connection> Take() {
        {
            std::unique_lock lock(_mutex);
            _available.wait(lock, [&] { return !_free.empty() || _open < _capacity; });
            if (!_free.empty()) {
                auto c = std::move(_free.back());
                _free.pop_back();
                if (c->is_open())
                    return c;
                // A closed idle connection gives up its slot, which is claimed again just below,
                // so its replacement stays within the limit.
                --_open;
            }
            // The slot is reserved under the lock but the connection is opened after releasing it,
            // so slow connects do not hold up other threads and the limit still holds.
            ++_open;
        }
        try {
            return Connect();
        } catch (const std::exception& e) {
            {
                std::lock_guard lock(_mutex);
                // Frees the reserved slot; without the wake-up below, a waiter could sleep on
                // despite the room.
                --_open;
            }
            _available.notify_one();
            throw UnavailableError(std::string("postgresql: cannot connect: ") + e.what());
        }
    }
    // A broken connection is dropped; the next Take opens a new one.
    void Give(std::unique_ptr<pqxx::connection> c) {
        {
            std::lock_guard lock(_mutex);
            if (c != nullptr && c->is_open())
                _free.push_back(std::move(c));
            else
                --_open;
        }
        // Either an idle connection or a free slot now exists, and both let a waiter in Take go
        // on.
        _available.notify_one();
    }

private:
    std::unique_ptr<pqxx::connection> Connect() { return std::make_unique<pqxx::connection>(_url); }

    // LISTEN runs on a connection of its own, outside the pool; after each
    // (re)connection the subscribers re-read, since notifications sent while
    // it was away are lost.
    void WatchLoop() {
        auto delay = std::chrono::milliseconds(100);
        while (_watching) {
            try {
                pqxx::connection c(_url);
                // Registered before the callback re-reads; in the other order, a change committed
                // between the two steps would be missed by both.
                ChangeReceiver receiver(c, _onChange);
                c.get_notifs();
                if (_onResubscribed)
                    _onResubscribed();
                // Reached only after a successful callback, so repeated failures keep lengthening
                // the wait. The 200000 microsecond timeout below lets the loop notice
                // StopWatching.
                delay = std::chrono::milliseconds(100);
                while (_watching) c.await_notification(0, 200000);
            } catch (const std::exception&) {
                // Sleeps in 20 ms steps so that StopWatching is not held up. Failures in a row
                // wait 100, 200, 400, 800, 1600, 3200 and then 5000 ms, the cap.
                const auto until = std::chrono::steady_clock::now() + delay;
                while (_watching && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                delay = std::min(delay * 2, std::chrono::milliseconds(5000));
            }
        }
    }

    std::string _url;
    int _capacity;
    // Counts idle, lent and currently opening pool connections; guarded by _mutex and kept at or
    // below _capacity. The watcher's connection is not included.
    int _open = 0;
    std::mutex _mutex;
    std::condition_variable _available;
    std::vector<std::unique_ptr<pqxx::connection>> _free;
    std::atomic<bool> _watching{false};
    std::thread _watcher;
    std::function<void(const DocumentChange&)> _onChange;
    std::function<void()> _onResubscribed;
};

PostgresTransaction::~PostgresTransaction() {
    try {
        // Must precede ReturnConnection: the transaction object still refers to the connection,
        // which another thread may take as soon as it is pooled. Errors are swallowed because a
        // destructor must not throw.
        _work.reset();  // rolls back when not committed
    } catch (...) {
    }
    ReturnConnection();
}

void PostgresTransaction::ReturnConnection() {
    _owner.Give(std::move(_connection));
}

}  // namespace

// The returned storage is already connected and migrated; an unreachable server throws
// UnavailableError. A connections value below 1 counts as 1.
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url, int connections) {
    return std::make_unique<PostgresStorage>(url, connections);
}

}  // namespace sw::service
