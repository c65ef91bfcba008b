/*
 * Serves reads, queries and writes of documents addressed by path, each inside a storage
 * transaction. Player writes, single or batched, meet in RunWrites, which checks rights and rules,
 * applies triggers and commits them together, starting over when it loses a race. The setting,
 * hiding and renaming methods use the same retries but do not go through CheckWrite. The callback
 * given to SetOnCommitted runs after a commit, with the changed paths and their versions.
 */
#include "service/document_service.h"

#include <fstream>
#include <set>
#include <sstream>

#include "service/service_error.h"
#include "service/username_rules.h"
#include "service/write_rules.h"

namespace sw::service {

namespace {

using json = nlohmann::json;
using Op = DocumentService::Write::Op;

// The error texts of Batch and Query spell out 20 and 100, so they have to change together with
// these limits.
constexpr int MAX_BATCH_WRITES = 20;
constexpr int MAX_WRITE_ATTEMPTS = 8;
constexpr int MAX_QUERY_LIMIT = 100;

// A kind missing from this list can be read by any signed-in player, so a new private kind has to
// be added here.
bool OwnerOnlyRead(DocKind kind) {
    return kind == DocKind::DataFiles || kind == DocKind::Event || kind == DocKind::LikedPuzzle ||
           kind == DocKind::LikedTheme || kind == DocKind::PlayedPuzzle;
}

// Builds a new object and leaves the request's fields alone, because a retried transaction
// converts them again with a later `now`.
json StoredFields(const DocPath& path, const json& fields, int64_t now) {
    if (!fields.is_object())
        throw ServiceError(ErrorCode::InvalidArgument, "\"fields\" must be an object");
    json stored = json::object();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        stored[it.key()] = ToStoredValue(path.kind, it.key(), it.value(), now);
    return stored;
}

// Runs `f` in a write transaction until it commits, again when it lost a race.
template <typename F>
auto WithRetries(F&& f) -> decltype(f()) {
    // Each attempt calls `f` from the start, so `f` has to read the clock, open its transaction
    // and reset its results itself. Losing the eighth attempt turns into Unavailable; other
    // exceptions pass straight through.
    for (int attempt = 1;; ++attempt) {
        try {
            return f();
        } catch (const RetryableError&) {
            if (attempt >= MAX_WRITE_ATTEMPTS)
                throw ServiceError(ErrorCode::Unavailable, "the database is too busy; try again");
        }
    }
}

QueryFilter::Op ParseOp(const json& op) {
    // Comparing a JSON value that is not a string with these texts is simply false, so a number or
    // null falls through to the error.
    if (op == "==")
        return QueryFilter::Op::Equal;
    if (op == ">")
        return QueryFilter::Op::Greater;
    if (op == "<")
        return QueryFilter::Op::Less;
    if (op == "array-contains")
        return QueryFilter::Op::ArrayContains;
    throw ServiceError(ErrorCode::InvalidArgument,
                       "\"op\" must be \"==\", \">\", \"<\" or \"array-contains\"");
}

}  // namespace

std::map<std::string, BuiltInPuzzle> LoadBuiltInPuzzles(const std::string& cataloguePath) {
    std::map<std::string, BuiltInPuzzle> puzzles;
    std::ifstream in(cataloguePath);
    if (!in)
        return puzzles;
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions gives a discarded value for bad JSON, which is not an array. An
    // unreadable or malformed catalogue therefore yields an empty map, while a single bad record
    // is just skipped.
    const json list = json::parse(text.str(), nullptr, false);
    if (!list.is_array())
        return puzzles;
    for (const auto& record : list) {
        if (!record.is_object() || !record.contains("m_guid") || !record["m_guid"].is_string() ||
            !record.contains("m_jsonZipped") || !record["m_jsonZipped"].is_string())
            continue;
        BuiltInPuzzle puzzle;
        puzzle.jsonZipped = record["m_jsonZipped"].get<std::string>();
        if (record.contains("m_solution") && record["m_solution"].is_array())
            puzzle.referenceLength = static_cast<int>(record["m_solution"].size());
        // emplace keeps the first puzzle when a guid occurs twice.
        puzzles.emplace(record["m_guid"].get<std::string>(), std::move(puzzle));
    }
    return puzzles;
}

// UsernameRules reads the words from _options because `options` has been moved from by then.
// Members initialise in the order of their declaration, so _options must stay declared ahead of
// _usernames.
DocumentService::DocumentService(Storage& storage, Options options)
    : _storage(storage),
      _options(std::move(options)),
      _usernames(std::make_unique<UsernameRules>(_options.extraBannedWords)) {}

DocumentService::~DocumentService() = default;

void DocumentService::SetOnCommitted(std::function<void(const std::vector<DocumentChange>&)> onCommitted) {
    _onCommitted = std::move(onCommitted);
}

json DocumentService::WireDocument(const DocPath& path, const std::optional<StoredDocument>& doc) {
    // A document that does not exist reports version 0. RunWrites puts the removal's version in
    // its place for one it has just deleted.
    if (!doc)
        return json{{"path", path.path}, {"exists", false}, {"version", 0}};
    return json{{"path", path.path},
                {"exists", true},
                {"version", doc->version},
                {"createTime", WireTimestamp(doc->createTime)},
                {"updateTime", WireTimestamp(doc->updateTime)},
                {"fields", ToWireFields(path.kind, doc->fields)}};
}

// An empty uid means nobody is signed in. That is tested first, so such a caller gets the same
// answer for public and private kinds.
void DocumentService::CheckRead(const std::string& uid, const DocPath& path) const {
    if (uid.empty())
        throw ServiceError(ErrorCode::Unauthenticated, "sign in first");
    if (OwnerOnlyRead(path.kind) && uid != path.ownerUid)
        throw ServiceError(ErrorCode::PermissionDenied, path.path + ": only its player reads it");
}

// Takes no user and applies no read rule, so the caller decides who may see the result.
json DocumentService::Read(const std::string& path) {
    const DocPath parsed = ParseDocPath(path);
    auto tx = _storage.Begin(false);
    return WireDocument(parsed, tx->Get(path));
}

json DocumentService::Get(const std::string& uid, const std::string& path) {
    const DocPath parsed = ParseDocPath(path);
    // Comes before the storage lookup, so a refusal is the same whether or not the document
    // exists.
    CheckRead(uid, parsed);
    auto tx = _storage.Begin(false);
    return WireDocument(parsed, tx->Get(path));
}

json DocumentService::Set(const std::string& uid, const std::string& path, const json& fields) {
    // A single write is a batch of one, so it passes the same checks, triggers and retries; its
    // document is the only one in the answer.
    Write w{Op::Set, ParseDocPath(path), fields};
    return RunWrites(uid, {w})["documents"][0];
}

json DocumentService::Update(const std::string& uid, const std::string& path, const json& fields) {
    Write w{Op::Update, ParseDocPath(path), fields};
    return RunWrites(uid, {w})["documents"][0];
}

json DocumentService::Delete(const std::string& uid, const std::string& path) {
    Write w{Op::Delete, ParseDocPath(path), json::object()};
    return RunWrites(uid, {w})["documents"][0];
}

// Checks only the shape of a write. Ownership, field types and the game's rules wait for
// RunWrites, where the stored document is at hand.
DocumentService::Write DocumentService::ParseWrite(const json& write) const {
    if (!write.is_object() || !write.contains("op") || !write.contains("path") || !write["path"].is_string())
        throw ServiceError(ErrorCode::InvalidArgument, "a write is {\"op\", \"path\", \"fields\"}");
    Write w;
    const auto& op = write["op"];
    if (op == "set")
        w.op = Op::Set;
    else if (op == "update")
        w.op = Op::Update;
    else if (op == "delete")
        w.op = Op::Delete;
    else
        throw ServiceError(ErrorCode::InvalidArgument, "\"op\" must be \"set\", \"update\" or \"delete\"");
    w.path = ParseDocPath(write["path"].get<std::string>());
    // A delete may carry "fields", but they are ignored.
    if (w.op != Op::Delete) {
        if (!write.contains("fields"))
            throw ServiceError(ErrorCode::InvalidArgument, "a set or update has \"fields\"");
        w.fields = write["fields"];
    }
    return w;
}

json DocumentService::Batch(const std::string& uid, const json& request) {
    if (!request.is_object() || !request.contains("writes") || !request["writes"].is_array())
        throw ServiceError(ErrorCode::InvalidArgument, "a batch is {\"writes\": [...]}");
    const auto& writes = request["writes"];
    if (writes.empty() || writes.size() > static_cast<size_t>(MAX_BATCH_WRITES))
        throw ServiceError(ErrorCode::InvalidArgument, "a batch has 1 to 20 writes");
    std::vector<Write> parsed;
    // The whole batch is parsed before anything runs, so a malformed last write is refused without
    // opening a transaction.
    for (const auto& w : writes) parsed.push_back(ParseWrite(w));
    return RunWrites(uid, parsed);
}

json DocumentService::RunWrites(const std::string& uid, const std::vector<Write>& writes) {
    if (uid.empty())
        throw ServiceError(ErrorCode::Unauthenticated, "sign in first");
    const RuleContext rules{*_usernames, _options.builtInPuzzles};
    std::vector<DocumentChange> changes;
    json answer = WithRetries([&] {
        // Read inside the attempt, so a retry stamps its fields and checks its rules with the time
        // of its own transaction.
        const int64_t now = Now();
        auto tx = _storage.Begin(true);
        WriteContext ctx(*tx, now);
        for (const auto& w : writes) {
            // Nobody learns whether another player's private documents exist.
            if (!w.path.ownerUid.empty() && w.path.ownerUid != uid)
                throw ServiceError(ErrorCode::PermissionDenied, w.path.path + ": only its player writes it");
            // `before` and `after` hold whole documents, and an empty one means there is none: no
            // `before` is a creation, no `after` a deletion. `named` holds just the fields the
            // request sent, for rules that depend on what the player tried to write.
            const auto before = ctx.Fields(w.path.path);
            std::optional<json> after;
            json named = json::object();
            if (w.op == Op::Delete) {
                if (!before)
                    throw ServiceError(ErrorCode::NotFound, w.path.path + " does not exist");
            } else {
                named = StoredFields(w.path, w.fields, now);
                if (w.op == Op::Update) {
                    if (!before)
                        throw ServiceError(ErrorCode::NotFound, w.path.path + " does not exist");
                    // An update merges at the top level only. With {a: 1, b: 2} stored, updating
                    // {b: 3} gives {a: 1, b: 3}, where a set would leave {b: 3}; a nested value is
                    // replaced whole.
                    after = *before;
                    for (auto it = named.begin(); it != named.end(); ++it) (*after)[it.key()] = it.value();
                } else {
                    after = named;
                }
            }
            // A throw here leaves the lambda before Flush and Commit, so one refused write stops
            // the whole batch.
            CheckWrite(rules, ctx, uid, w.op, w.path, before, after, named);
            if (after)
                ctx.SetFields(w.path.path, *after);
            else
                ctx.Remove(w.path.path);
            // Runs within the same context and transaction, so what the triggers change is
            // committed together with the write that caused it.
            ApplyTriggers(ctx, w.path, before, after);
        }
        const auto written = ctx.Flush();
        tx->Commit();
        changes.clear();
        // Listeners are told about everything flushed, which can be more than the request named.
        // The answer below lists only the requested paths, in request order.
        for (const auto& [path, w] : written) changes.push_back({path, w.version});
        json documents = json::array();
        for (const auto& w : writes) {
            // Looked up by path, so two writes to one document in a batch both answer with its
            // final state.
            const auto it = written.find(w.path.path);
            json doc = WireDocument(w.path, it != written.end() ? it->second.document : std::nullopt);
            if (it != written.end() && !it->second.document)
                doc["version"] = it->second.version;
            documents.push_back(std::move(doc));
        }
        return json{{"documents", std::move(documents)}};
    });
    // Outside the retry loop, so listeners are called once, for the attempt that committed, and
    // after its transaction object is gone.
    if (_onCommitted && !changes.empty())
        _onCommitted(changes);
    return answer;
}

json DocumentService::Query(const std::string& uid, const json& request) {
    if (uid.empty())
        throw ServiceError(ErrorCode::Unauthenticated, "sign in first");
    if (!request.is_object() || !request.contains("collection") || !request["collection"].is_string())
        throw ServiceError(ErrorCode::InvalidArgument, "a query names its \"collection\"");
    const CollectionPath collection = ParseCollectionPath(request["collection"].get<std::string>());
    // CheckRead judges documents, so the collection is dressed up as one. Kind and owner decide
    // the matter; the path only appears in the error text.
    DocPath probe;
    probe.kind = collection.kind;
    probe.ownerUid = collection.ownerUid;
    probe.path = collection.collection;
    CheckRead(uid, probe);

    QuerySpec spec;
    spec.collection = collection.collection;
    if (request.contains("where")) {
        const auto& where = request["where"];
        if (!where.is_array() || where.size() > 2)
            throw ServiceError(ErrorCode::InvalidArgument, "\"where\" is a list of at most 2 filters");
        for (const auto& f : where) {
            if (!f.is_object() || !f.contains("field") || !f["field"].is_string() || !f.contains("op") ||
                !f.contains("value"))
                throw ServiceError(ErrorCode::InvalidArgument, "a filter is {\"field\", \"op\", \"value\"}");
            QueryFilter filter;
            filter.field = f["field"].get<std::string>();
            filter.type = TypeOf(collection.kind, filter.field);
            filter.op = ParseOp(f["op"]);
            // array-contains compares with one element, not with the field's own array type, so
            // the value is checked against the element type and passed on as sent. The other
            // operators convert it to the field's stored form.
            if (filter.op == QueryFilter::Op::ArrayContains) {
                if (filter.type != FieldType::StringArray && filter.type != FieldType::IntArray)
                    throw ServiceError(ErrorCode::InvalidArgument, "array-contains needs an array field");
                const bool ok = filter.type == FieldType::StringArray ? f["value"].is_string()
                                                                      : f["value"].is_number_integer();
                if (!ok)
                    throw ServiceError(ErrorCode::InvalidArgument,
                                       "the value is not an element of \"" + filter.field + "\"");
                filter.value = f["value"];
            } else {
                filter.value = ToStoredComparison(collection.kind, filter.field, f["value"]);
            }
            spec.where.push_back(std::move(filter));
        }
    }
    if (request.contains("orderBy")) {
        const auto& order = request["orderBy"];
        if (!order.is_object() || !order.contains("field") || !order["field"].is_string())
            throw ServiceError(ErrorCode::InvalidArgument, "\"orderBy\" is {\"field\", \"direction\"}");
        const std::string field = order["field"].get<std::string>();
        spec.orderType = TypeOf(collection.kind, field);
        if (spec.orderType == FieldType::StringArray || spec.orderType == FieldType::IntArray)
            throw ServiceError(ErrorCode::InvalidArgument, "arrays do not order");
        spec.orderField = field;
        if (order.contains("direction")) {
            // A direction that is neither text is refused, including one that is not a string;
            // "asc" leaves the spec's flag alone.
            if (order["direction"] == "desc")
                spec.descending = true;
            else if (order["direction"] != "asc")
                throw ServiceError(ErrorCode::InvalidArgument, "\"direction\" is \"asc\" or \"desc\"");
        }
    }
    // Applies when the request gives no limit, so a client reading a longer collection has to page
    // with "startAfter".
    spec.limit = MAX_QUERY_LIMIT;
    if (request.contains("limit")) {
        const auto& limit = request["limit"];
        // The range is tested on the 64-bit value, so a huge number cannot wrap into 1 to 100 when
        // it is narrowed to int below.
        if (!limit.is_number_integer() || limit.get<int64_t>() < 1 || limit.get<int64_t>() > MAX_QUERY_LIMIT)
            throw ServiceError(ErrorCode::InvalidArgument, "\"limit\" is 1 to 100");
        spec.limit = limit.get<int>();
    }
    // The cursor document and the results are read in this one transaction.
    auto tx = _storage.Begin(false);
    if (request.contains("startAfter")) {
        if (!request["startAfter"].is_string())
            throw ServiceError(ErrorCode::InvalidArgument, "\"startAfter\" is a document path");
        const DocPath after = ParseDocPath(request["startAfter"].get<std::string>());
        if (after.collection != collection.collection)
            throw ServiceError(ErrorCode::InvalidArgument, "\"startAfter\" is not in this collection");
        // The spec takes the stored document and not just its path, so its field values are
        // available for finding the place in the order. A cursor deleted between two pages is
        // therefore an error, and the client has to start from another document.
        spec.startAfter = tx->Get(after.path);
        if (!spec.startAfter)
            throw ServiceError(ErrorCode::InvalidArgument, "\"startAfter\" does not exist");
    }
    json documents = json::array();
    for (const auto& doc : tx->Query(spec)) {
        // Path and kind are all that WireDocument uses, so the owner is left unset.
        DocPath path;
        path.path = doc.path;
        path.kind = collection.kind;
        documents.push_back(WireDocument(path, doc));
    }
    return json{{"documents", std::move(documents)}};
}

void DocumentService::SetGameInfoSetting(const std::string& field, int value) {
    static const std::set<std::string> settings{"daysToShorterSolutionsCheck", "hoursToPuzzleSubmission",
                                                "hoursToThemeSubmission", "hoursToUsernameChange"};
    if (!settings.contains(field) || value < 0)
        throw ServiceError(
            ErrorCode::InvalidArgument,
            "GameInfo settings are " +
                std::string("daysToShorterSolutionsCheck, "
                            "hoursToPuzzleSubmission, hoursToThemeSubmission, hoursToUsernameChange (>= 0)"));
    std::vector<DocumentChange> changes;
    WithRetries([&] {
        auto tx = _storage.Begin(true);
        WriteContext ctx(*tx, Now());
        auto info = ctx.Fields("GameInfo/Info");
        // If the document is not there yet, it starts from the defaults, so setting one field does
        // not leave the others missing.
        json fields = info ? *info : DefaultGameInfo();
        fields[field] = value;
        ctx.SetFields("GameInfo/Info", fields);
        const auto written = ctx.Flush();
        tx->Commit();
        changes.clear();
        for (const auto& [path, w] : written) changes.push_back({path, w.version});
        return 0;
    });
    if (_onCommitted)
        _onCommitted(changes);
}

std::string DocumentService::HiddenPath(bool theme, const std::string& guid) {
    return std::string(theme ? "HiddenCreatedThemes/" : "HiddenCreatedPuzzles/") + guid;
}

// Moves a document between its published and hidden paths by a put and a delete in one
// transaction, so no commit leaves it in both places or in neither. Returns false, changing
// nothing, when the source is missing or the target is taken; hiding something already hidden is
// such a case.
bool DocumentService::SetPublishedHidden(bool theme, const std::string& guid, bool hidden) {
    const DocPath published = ParseDocPath(std::string(theme ? "CreatedThemes/" : "CreatedPuzzles/") + guid);
    const std::string kept = HiddenPath(theme, guid);
    const std::string from = hidden ? published.path : kept;
    const std::string to = hidden ? kept : published.path;
    std::vector<DocumentChange> changes;
    const bool moved = WithRetries([&] {
        auto tx = _storage.Begin(true);
        const auto doc = tx->Get(from);
        if (!doc || tx->Get(to))
            return false;
        const int64_t now = Now();
        // The creation time moves along with the document, while its update time becomes now.
        const auto put = tx->Put(to,
                                 hidden ? std::string(theme ? "HiddenCreatedThemes" : "HiddenCreatedPuzzles")
                                        : published.collection,
                                 doc->fields, false, doc->createTime, now);
        const int64_t removed = tx->Delete(from);
        tx->Commit();
        changes = {{from, removed}, {to, put.version}};
        return true;
    });
    // Listeners of the published path hear that it is gone (or back).
    if (moved && _onCommitted)
        _onCommitted({changes[hidden ? 0 : 1]});
    return moved;
}

void DocumentService::RenamePlayer(const std::string& uid, const std::string& username) {
    // Check returns the reason for a refusal, or nothing for an acceptable name. CheckWrite is not
    // called here, so this is the only rule on the name that this method applies itself.
    if (const auto why = _usernames->Check(username))
        throw ServiceError(ErrorCode::InvalidArgument, *why);
    const DocPath path = ParseDocPath("Players/" + uid);
    std::vector<DocumentChange> changes;
    WithRetries([&] {
        auto tx = _storage.Begin(true);
        WriteContext ctx(*tx, Now());
        const auto before = ctx.Fields(path.path);
        if (!before)
            throw ServiceError(ErrorCode::NotFound, path.path + " does not exist");
        // Copies the whole document and changes one field, so the player's other data is kept.
        // `before` stays as it was because the triggers compare the two.
        auto after = *before;
        after["username"] = username;
        ctx.SetFields(path.path, after);
        // The same triggers as for a player's own write, so whatever they derive from the username
        // follows an administrative rename too.
        ApplyTriggers(ctx, path, before, after);
        const auto written = ctx.Flush();
        tx->Commit();
        changes.clear();
        for (const auto& [p, w] : written) changes.push_back({p, w.version});
        return 0;
    });
    if (_onCommitted && !changes.empty())
        _onCommitted(changes);
}

}  // namespace sw::service
