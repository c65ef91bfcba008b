/*
 * Keeps one transaction's documents in a cache keyed by path: the first use of a path reads
 * storage, later reads and edits touch only the cached entry, and Flush turns the edited entries
 * into puts and deletes.
 */
#include "service/write_context.h"

#include "service/schema.h"

namespace sw::service {

WriteContext::Entry& WriteContext::Load(const std::string& path) {
    auto it = _entries.find(path);
    if (it == _entries.end()) {
        Entry entry;
        entry.original = _tx.Get(path);
        if (entry.original)
            entry.current = entry.original->fields;
        // A document that does not exist is cached too, with neither original nor current, so its
        // absence is looked up once.
        it = _entries.emplace(path, std::move(entry)).first;
    }
    return it->second;
}

std::optional<nlohmann::json> WriteContext::Fields(const std::string& path) {
    return Load(path).current;
}

void WriteContext::SetFields(const std::string& path, nlohmann::json fields) {
    Entry& entry = Load(path);
    entry.current = std::move(fields);
    entry.dirty = true;
}

void WriteContext::Remove(const std::string& path) {
    Entry& entry = Load(path);
    entry.current.reset();
    entry.dirty = true;
}

std::map<std::string, WriteContext::Written> WriteContext::Flush() {
    std::map<std::string, Written> written;
    // In path order, so concurrent transactions take row locks in one order.
    for (auto& [path, entry] : _entries) {
        if (!entry.dirty)
            continue;
        Written w;
        if (entry.current) {
            // Removing a stored document and setting it again still counts as a replacement and
            // keeps its createTime.
            const bool existed = entry.original.has_value();
            auto doc = _tx.Put(path, ParseDocPath(path).collection, *entry.current, existed,
                               existed ? entry.original->createTime : _now, _now);
            w.version = doc.version;
            w.document = std::move(doc);
        } else if (entry.original) {
            w.version = _tx.Delete(path);
        } else {
            // Removed, but storage never had it: nothing to write or report.
            continue;
        }
        written.emplace(path, std::move(w));
    }
    return written;
}

}  // namespace sw::service
