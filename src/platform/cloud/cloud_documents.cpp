/*
 * Turns service answers and stream messages into results, fields and paths. Text goes through
 * Parse, which yields a discarded value instead of throwing; lookups go through Member, which
 * gives null for whatever is not an object. A bad text therefore falls through the same checks as
 * a missing member, and each reader picks its own fallback.
 */
#include "platform/cloud/cloud_documents.h"

#include <utility>

#include "platform/engine/json_text.h"

namespace sw::cloud {

namespace {

// The parsed text, or a discarded value for one that is not JSON or is nested
// too deep.
nlohmann::json Parse(std::string_view text) {
    // CheckJsonText gives a true value for a text it refuses. The last argument of parse turns
    // exceptions off, so a syntax error also ends as a discarded value.
    if (engine::CheckJsonText(text))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false);
}

// The pointer leads into the given object, so it is valid only while that object lives and stays
// unchanged.
const nlohmann::json* Member(const nlohmann::json& object, const char* name) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

const nlohmann::json* Documents(const nlohmann::json& body) {
    const nlohmann::json* documents = Member(body, "documents");
    return documents != nullptr && documents->is_array() ? documents : nullptr;
}

}  // namespace

std::string StringMember(const nlohmann::json& object, const char* name, const std::string& fallback) {
    const nlohmann::json* value = Member(object, name);
    return value != nullptr && value->is_string() ? value->get<std::string>() : fallback;
}

CloudResult ResultFromResponse(unsigned status, std::string_view body) {
    nlohmann::json json = Parse(body);
    if (status >= 200 && status < 300) {
        if (json.is_discarded())
            return CloudResult::Failure("internal", "the server's answer is not JSON");
        return CloudResult::Success(std::move(json));
    }
    // A body that failed to parse is not an object, so Member finds no error in it and the status
    // alone decides: 503 gives "unavailable", 404 gives "internal".
    if (const nlohmann::json* error = Member(json, "error"); error != nullptr && error->is_object())
        return CloudResult::Failure(StringMember(*error, "code", "internal"),
                                    StringMember(*error, "message"));
    return CloudResult::Failure(status == 503 ? "unavailable" : "internal",
                                "HTTP status " + std::to_string(status));
}

std::optional<StreamMessage> ReadStreamMessage(std::string_view text) {
    const nlohmann::json message = Parse(text);
    const nlohmann::json* id = Member(message, "id");
    if (id == nullptr || !id->is_number_integer())
        return std::nullopt;
    StreamMessage read;
    // An id beyond 64 bits signed names no listener (none is ever that high).
    if (id->is_number_unsigned() && id->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        return std::nullopt;
    read.id = id->get<int64_t>();
    const std::string type = StringMember(message, "type");
    if (type == "snapshot") {
        const nlohmann::json* document = Member(message, "document");
        if (document == nullptr || !document->is_object())
            return std::nullopt;
        // A version that is no integer or is above INT64_MAX leaves read.version at 0; the
        // snapshot is still delivered.
        const nlohmann::json* version = Member(*document, "version");
        if (version != nullptr && version->is_number_integer() &&
            !(version->is_number_unsigned() && version->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)))
            read.version = version->get<int64_t>();
        read.result = CloudResult::Success(*document);
        return read;
    }
    if (type == "error") {
        read.result =
            CloudResult::Failure(StringMember(message, "code", "internal"), StringMember(message, "message"));
        return read;
    }
    // A message of another type is dropped even when its id is valid.
    return std::nullopt;
}

Fields DocumentFields(const nlohmann::json& document) {
    const nlohmann::json* fields = Member(document, "fields");
    return fields != nullptr && fields->is_object() ? *fields : Fields::object();
}

// Only a boolean true counts; a missing member or the number 1 reads as false.
bool DocumentExists(const nlohmann::json& document) {
    const nlohmann::json* exists = Member(document, "exists");
    return exists != nullptr && exists->is_boolean() && exists->get<bool>();
}

std::vector<Fields> QueryDocumentsFields(const nlohmann::json& body) {
    std::vector<Fields> fields;
    if (const nlohmann::json* documents = Documents(body))
        for (const nlohmann::json& document : *documents) fields.push_back(DocumentFields(document));
    return fields;
}

// This list can be shorter than the one from QueryDocumentsFields: for three documents, one of
// them without a path, it gives two paths against three field objects, so indexes must not be
// matched between them.
std::vector<std::string> QueryDocumentPaths(const nlohmann::json& body) {
    std::vector<std::string> paths;
    if (const nlohmann::json* documents = Documents(body))
        for (const nlohmann::json& document : *documents)
            if (const nlohmann::json* path = Member(document, "path"); path != nullptr && path->is_string())
                paths.push_back(path->get<std::string>());
    return paths;
}

}  // namespace sw::cloud
