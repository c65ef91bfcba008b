#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/cloud/cloud_value.h"

namespace sw::cloud {

class DeviceKey;

// The outcome of one call to the community service: the answer's JSON, or
// the service's error code ("permission-denied", "unavailable", ...) and
// message. A call that could not reach the service has the code
// "unavailable".
struct CloudResult {
    bool ok = false;
    nlohmann::json body;
    std::string code;
    std::string message;

    static CloudResult Success(nlohmann::json body) { return {true, std::move(body), "", ""}; }
    static CloudResult Failure(std::string code, std::string message) {
        return {false, nullptr, std::move(code), std::move(message)};
    }
    // "code: message", for the log.
    std::string ErrorText() const { return code + ": " + message; }
};

struct SignInResult {
    bool ok = false;
    std::string userId;
    std::string error;
};

using ResultCallback = std::function<void(CloudResult)>;

// The document database and sign-in of the community service, as the game
// sees them (paths, fields, queries and batches in the service's JSON forms).
// Every call returns at once; its callback runs later on the frame thread of
// the runtime that made the call, never inside the call. Two backends: a
// shared server over HTTP, and the same service run inside the game.
class CloudService {
public:
    virtual ~CloudService() = default;

    // Signs the device key in; later calls act as that player.
    virtual void SignIn(const DeviceKey& key, std::function<void(SignInResult)> onDone) = 0;
    // Ends the session (revoked on the service); nothing waits for the answer.
    virtual void SignOut() = 0;

    // The document at path, {"path", "exists", "version", "fields"...}.
    virtual void Get(const std::string& path, ResultCallback onDone) = 0;
    virtual void Set(const std::string& path, const Fields& fields, ResultCallback onDone) = 0;
    virtual void Update(const std::string& path, const Fields& fields, ResultCallback onDone) = 0;
    virtual void Delete(const std::string& path, ResultCallback onDone) = 0;
    // {"writes": [...]}: all or nothing.
    virtual void Batch(const nlohmann::json& request, ResultCallback onDone) = 0;
    // A query; the answer is {"documents": [...]} in query order.
    virtual void Query(const nlohmann::json& query, ResultCallback onDone) = 0;

    // Calls onSnapshot with the document now and after every change (only
    // newer versions), and with a failure when the subscription is refused.
    // A lost connection is re-established by the backend, and the current
    // state is delivered again. Returns the number to stop it with.
    virtual int Listen(const std::string& path, ResultCallback onSnapshot) = 0;
    virtual void StopListening(int listenerId) = 0;

    // Where the service is, for the log and the player ("embedded: FILE",
    // "http://host:port"); never holds a secret.
    virtual std::string Description() const = 0;
};

// The service the game talks to on this thread, set by the program at start
// (the embedded one, or a shared server); none keeps the game offline.
void SetCloudService(std::shared_ptr<CloudService> service);
std::shared_ptr<CloudService> GetCloudService();

}  // namespace sw::cloud
