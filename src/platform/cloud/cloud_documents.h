#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/cloud_service.h"
#include "platform/cloud/cloud_value.h"

// Reading what the community service sends back, in one place. The answers
// come from outside (a server the player chose, or anything on the way to it):
// every reader here takes any text or any JSON value without throwing; what
// does not have the expected form reads as a failure, as nothing, or as an
// empty document, never as a crash on the network or the frame thread.
namespace sw::cloud {

// An HTTP answer: its status and body. A 2xx answer must be JSON (nested at
// most engine::MAX_JSON_DEPTH deep); any other status reads as a failure with
// the service's error code and message when the body carries them.
CloudResult ResultFromResponse(unsigned status, std::string_view body);

// One message of the listener stream: a snapshot of a document or an error,
// for the listener `id`.
struct StreamMessage {
    int64_t id = 0;
    // For a snapshot, the document's version (0 when it has none).
    int64_t version = 0;
    CloudResult result;
};
// Nothing for a text that is not one of the two kinds of message.
std::optional<StreamMessage> ReadStreamMessage(std::string_view text);

// A document as get, set and listeners return it: its fields (an empty object
// when it has none), whether it exists.
Fields DocumentFields(const nlohmann::json& document);
bool DocumentExists(const nlohmann::json& document);
// The documents of a query's answer, in its order: their fields, their paths
// (documents without a path are left out of that list).
std::vector<Fields> QueryDocumentsFields(const nlohmann::json& body);
std::vector<std::string> QueryDocumentPaths(const nlohmann::json& body);

// A string member of an answer, or `fallback` when there is none of that type.
std::string StringMember(const nlohmann::json& object, const char* name, const std::string& fallback = {});

}  // namespace sw::cloud
