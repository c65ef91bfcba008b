#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "service/schema.h"
#include "service/storage.h"

namespace sw::service {

class UsernameRules;

// A built-in puzzle the service knows: its compact string and the length of
// its reference solution.
struct BuiltInPuzzle {
    std::string jsonZipped;
    int referenceLength = 0;
};

// The built-in catalogue (a JSON list of puzzle records, as the game ships it).
std::map<std::string, BuiltInPuzzle> LoadBuiltInPuzzles(const std::string& cataloguePath);

// The documents, the rules that guard them and the counters they drive, on
// any storage engine. Transport-free: the HTTP server and tests call it with
// the signed-in caller's user id. Every write (or batch) is one transaction
// with its triggered updates, retried as a whole when it loses a race; a
// refusal throws ServiceError and writes nothing.
class DocumentService {
public:
    struct Options {
        // Built-in puzzles NormalPuzzles solutions are checked against.
        std::map<std::string, BuiltInPuzzle> builtInPuzzles;
        // Extra words refused in usernames (lower case).
        std::vector<std::string> extraBannedWords;
        // The clock (microseconds); tests move it.
        std::function<int64_t()> clock = NowMicros;
    };

    DocumentService(Storage& storage, Options options);
    ~DocumentService();

    // Each committed write's documents and versions, for the listeners.
    void SetOnCommitted(std::function<void(const std::vector<DocumentChange>&)> onCommitted);

    // The wire form of a document ({"path", "exists", "version", ...}).
    nlohmann::json Get(const std::string& uid, const std::string& path);
    nlohmann::json Set(const std::string& uid, const std::string& path, const nlohmann::json& fields);
    nlohmann::json Update(const std::string& uid, const std::string& path, const nlohmann::json& fields);
    nlohmann::json Delete(const std::string& uid, const std::string& path);
    // {"writes": [...]} -> {"documents": [...]}.
    nlohmann::json Batch(const std::string& uid, const nlohmann::json& request);
    // A query (docs/api.md) -> {"documents": [...]}.
    nlohmann::json Query(const std::string& uid, const nlohmann::json& request);

    // The read rule, for listeners too: throws permission-denied.
    void CheckRead(const std::string& uid, const DocPath& path) const;
    // The current wire form without a rule check (listeners re-read with it).
    nlohmann::json Read(const std::string& path);

    Storage& GetStorage() { return _storage; }
    int64_t Now() const { return _options.clock(); }

    // Operator settings of GameInfo/Info (the waiting times, the check interval).
    void SetGameInfoSetting(const std::string& field, int value);

    // Moderation by an operator (no player's rules apply; each change is
    // the caller's to log). Hiding moves a published puzzle or theme out of
    // its collection, so no query, read or listener finds it and nobody can
    // like, report or publish it again under that id; showing it again moves
    // it back. Returns false when there is nothing to move.
    bool SetPublishedHidden(bool theme, const std::string& guid, bool hidden);
    // Renames a player (the name follows to their published items); the
    // name must pass the username rules. Throws ServiceError.
    void RenamePlayer(const std::string& uid, const std::string& username);
    // Where a hidden item is kept ("HiddenCreatedPuzzles/{guid}").
    static std::string HiddenPath(bool theme, const std::string& guid);

    static nlohmann::json WireDocument(const DocPath& path, const std::optional<StoredDocument>& doc);

    struct Write {
        enum class Op { Set, Update, Delete } op = Op::Set;
        DocPath path;
        nlohmann::json fields;
    };

private:
    nlohmann::json RunWrites(const std::string& uid, const std::vector<Write>& writes);
    Write ParseWrite(const nlohmann::json& write) const;

    Storage& _storage;
    Options _options;
    std::unique_ptr<UsernameRules> _usernames;
    std::function<void(const std::vector<DocumentChange>&)> _onCommitted;
};

}  // namespace sw::service
