#pragma once

#include <memory>
#include <string>

#include "platform/cloud/cloud_service.h"

namespace sw::cloud {

// A shared community server (slidewise-server) over HTTP/1.1 + JSON, with one
// WebSocket carrying every document listener. Everything runs on the game's
// network thread; answers go to the frame thread of the caller. Each request
// is bounded in time. The session token lives in memory only, travels in the
// Authorization header and never in a URL or a log. A dropped listener
// stream reconnects by itself (0.5 s doubling up to 30 s) and subscribes
// again; each subscription then starts with the document's current state.
class HttpCloudService : public CloudService {
public:
    static constexpr int REQUEST_TIMEOUT_SECONDS = 15;

    // url: "http://HOST[:PORT]". Throws std::invalid_argument naming what is
    // wrong with it ("https" needs a TLS-terminating proxy for now).
    static std::shared_ptr<HttpCloudService> Connect(const std::string& url);
    ~HttpCloudService() override;

    void SignIn(const DeviceKey& key, std::function<void(SignInResult)> onDone) override;
    void SignOut() override;
    void Get(const std::string& path, ResultCallback onDone) override;
    void Set(const std::string& path, const Fields& fields, ResultCallback onDone) override;
    void Update(const std::string& path, const Fields& fields, ResultCallback onDone) override;
    void Delete(const std::string& path, ResultCallback onDone) override;
    void Batch(const nlohmann::json& request, ResultCallback onDone) override;
    void Query(const nlohmann::json& query, ResultCallback onDone) override;
    int Listen(const std::string& path, ResultCallback onSnapshot) override;
    void StopListening(int listenerId) override;
    std::string Description() const override;

    // Drops the listener stream as a lost connection would (tests).
    void DropListenerStreamForTest();

    struct Core;

private:
    explicit HttpCloudService(std::shared_ptr<Core> core) : _core(std::move(core)) {}
    std::shared_ptr<Core> _core;
};

}  // namespace sw::cloud
