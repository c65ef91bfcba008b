#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "service/storage.h"

namespace sw::service {

// The documents one write transaction has read and changed. Rules and
// counters read through it, so a batch that touches one document twice, and
// a counter raised by two writes of one batch, see each other's changes; at
// the end every changed document is written once.
class WriteContext {
public:
    WriteContext(StorageTransaction& tx, int64_t now) : _tx(tx), _now(now) {}

    int64_t Now() const { return _now; }
    StorageTransaction& Transaction() { return _tx; }

    // The document's fields as this transaction sees them, or none.
    std::optional<nlohmann::json> Fields(const std::string& path);
    void SetFields(const std::string& path, nlohmann::json fields);
    void Remove(const std::string& path);

    // Writes every changed document and returns, per path, its state after
    // the commit (none for a deletion) and the version it took.
    struct Written {
        std::optional<StoredDocument> document;
        int64_t version = 0;
    };
    std::map<std::string, Written> Flush();

private:
    struct Entry {
        std::optional<StoredDocument> original;
        std::optional<nlohmann::json> current;
        bool dirty = false;
    };
    Entry& Load(const std::string& path);

    StorageTransaction& _tx;
    int64_t _now;
    std::map<std::string, Entry> _entries;
};

}  // namespace sw::service
