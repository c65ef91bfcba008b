#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "service/document_service.h"
#include "service/write_context.h"

namespace sw::service {

class UsernameRules;

struct RuleContext {
    const UsernameRules& usernames;
    const std::map<std::string, BuiltInPuzzle>& builtInPuzzles;
};

// The write rules (docs/rules.md). `before` is the document as the
// transaction sees it, `after` what would be stored (none for a delete),
// `named` the fields a set or update names (stored form). Throws ServiceError
// when the caller may not make this write.
void CheckWrite(const RuleContext& rules, WriteContext& ctx, const std::string& uid,
                DocumentService::Write::Op op, const DocPath& path,
                const std::optional<nlohmann::json>& before, const std::optional<nlohmann::json>& after,
                const nlohmann::json& named);

// The counters and dates the service owns, brought up to date with one
// write's change from `before` to `after`, in the same transaction.
void ApplyTriggers(WriteContext& ctx, const DocPath& path, const std::optional<nlohmann::json>& before,
                   const std::optional<nlohmann::json>& after);

// Numbers and flags of stored fields (missing ones read as 0 / false).
int64_t IntField(const std::optional<nlohmann::json>& fields, const char* name);
bool BoolField(const std::optional<nlohmann::json>& fields, const char* name);
std::string StringField(const std::optional<nlohmann::json>& fields, const char* name);

}  // namespace sw::service
