/*
 * Runs the document service inside the game's process behind one worker thread. Public methods
 * pack their arguments into tasks; the worker runs them in the order posted and sends outcomes to
 * the main-thread queue captured at the call. The signed-in user and the listeners are touched by
 * tasks alone and so need no lock, while the mutex guards the task queue, the stop flag and the
 * next listener id. Document calls that run before a SignIn task has set the user are answered
 * with an error.
 */
#include "community/embedded_cloud_service.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/cloud/device_key.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "service/document_service.h"
#include "service/schema.h"
#include "service/service_error.h"
#include "service/storage.h"

namespace sw::cloud {

struct EmbeddedCloudService::Core {
    std::filesystem::path databaseFile;
    // Declared before documents, which is built on it, so that documents is destroyed first.
    std::unique_ptr<service::Storage> storage;
    std::unique_ptr<service::DocumentService> documents;

    // The worker: one thread runs every call in order, so the service sees
    // one caller at a time, like a server's single connection.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    std::thread worker;

    // Worker-side state.
    std::string userId;
    struct Listener {
        std::string path;
        ResultCallback onSnapshot;
        std::shared_ptr<engine::MainThreadQueue> queue;
        // Starts below 0 so that a first snapshot of version 0 still counts as new.
        int64_t lastVersion = -1;
    };
    std::map<int, Listener> listeners;
    int nextListenerId = 1;  // handed out on the frame thread, guarded by mutex

    // Once stopping is set the task is dropped and its callback never runs. The notify comes after
    // the lock is released, so the woken worker does not at once wait for the mutex.
    void Post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex);
            if (stopping)
                return;
            tasks.push_back(std::move(task));
        }
        wake.notify_one();
    }

    void Run() {
        while (true) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !tasks.empty(); });
                // The wait ends with an empty queue just when stopping is set, so tasks already
                // queued at shutdown still run before the thread returns.
                if (tasks.empty())
                    return;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
    }

    // Runs call on the worker and hands its outcome to the caller's frame.
    void Call(std::function<nlohmann::json()> call, ResultCallback onDone) {
        // Fetched on the calling thread, not the worker, and carried along. The closure posted to
        // it holds no pointer to Core, so it may still run after the service is destroyed.
        auto queue = engine::MainThread();
        Post([this, call = std::move(call), onDone = std::move(onDone), queue]() mutable {
            CloudResult result = Guarded(call);
            queue->Post([onDone = std::move(onDone), result = std::move(result)]() mutable {
                if (onDone)
                    onDone(std::move(result));
            });
        });
    }

    // An empty userId refuses the call before it runs. The std::exception handler stays last
    // because it would also take any more specific type derived from it.
    CloudResult Guarded(const std::function<nlohmann::json()>& call) {
        if (userId.empty())
            return CloudResult::Failure("unauthenticated", "not signed in");
        try {
            return CloudResult::Success(call());
        } catch (const service::ServiceError& e) {
            return CloudResult::Failure(service::ErrorCodeName(e.Code()), e.what());
        } catch (const service::UnavailableError& e) {
            return CloudResult::Failure("unavailable", e.what());
        } catch (const std::exception& e) {
            return CloudResult::Failure("internal", e.what());
        }
    }

    // On the worker, after each committed write: the listeners of changed
    // documents get the new state.
    void OnCommitted(const std::vector<service::DocumentChange>& changes) {
        for (const service::DocumentChange& change : changes)
            for (auto& [id, listener] : listeners)
                if (listener.path == change.path)
                    Deliver(listener);
    }

    // Reads the document again and checks the right to read it each time. A version not above the
    // last one sent is skipped: if one write reports the same path twice and both reads give
    // version 4, the first raises lastVersion from 3 to 4 and the second stops at 4 <= 4. Failures
    // are passed on without changing lastVersion.
    void Deliver(Listener& listener) {
        CloudResult result = Guarded([&] {
            documents->CheckRead(userId, service::ParseDocPath(listener.path));
            return documents->Read(listener.path);
        });
        if (result.ok) {
            const int64_t version = result.body.value("version", int64_t{0});
            if (version <= listener.lastVersion)
                return;
            listener.lastVersion = version;
        }
        // The callback is copied, so a snapshot already queued still arrives after StopListening
        // or SignOut has removed the listener.
        listener.queue->Post([onSnapshot = listener.onSnapshot, result = std::move(result)]() mutable {
            onSnapshot(std::move(result));
        });
    }
};

std::shared_ptr<EmbeddedCloudService> EmbeddedCloudService::Open(
    const std::filesystem::path& databaseFile, const std::filesystem::path& builtInCatalogue) {
    auto core = std::make_shared<Core>();
    core->databaseFile = databaseFile;
    try {
        core->storage = service::OpenSqliteStorage(databaseFile.string(), 1);
        service::DocumentService::Options options;
        std::error_code ec;
        if (!builtInCatalogue.empty() && std::filesystem::exists(builtInCatalogue, ec))
            options.builtInPuzzles = service::LoadBuiltInPuzzles(builtInCatalogue.string());
        core->documents = std::make_unique<service::DocumentService>(*core->storage, std::move(options));
    } catch (const std::exception& e) {
        throw std::runtime_error("the local community database " + databaseFile.string() +
                                 " could not be opened: " + e.what());
    }
    // The commit callback goes to documents, which Core owns, so capturing a shared pointer there
    // could keep Core alive in a cycle.
    Core* raw = core.get();
    core->documents->SetOnCommitted(
        [raw](const std::vector<service::DocumentChange>& changes) { raw->OnCommitted(changes); });
    // Started last, so that the worker finds the storage, documents and commit callback set up
    // without needing a lock.
    core->worker = std::thread([raw] { raw->Run(); });
    return std::shared_ptr<EmbeddedCloudService>(new EmbeddedCloudService(core));
}

// Setting the flag under the mutex keeps the worker from missing it between its test and its
// sleep. The join then waits for the queued tasks, which use Core through raw pointers.
EmbeddedCloudService::~EmbeddedCloudService() {
    {
        std::lock_guard lock(_core->mutex);
        _core->stopping = true;
    }
    _core->wake.notify_all();
    if (_core->worker.joinable())
        _core->worker.join();
}

void EmbeddedCloudService::SignIn(const DeviceKey& key, std::function<void(SignInResult)> onDone) {
    auto queue = engine::MainThread();
    // In-process, the device key is the proof: the player is the id the key
    // gives on any server, so the same key is the same player everywhere.
    _core->Post([core = _core.get(), userId = key.UserId(), onDone = std::move(onDone), queue]() mutable {
        // Set by a task, so calls posted after SignIn run as this user without waiting for onDone,
        // and those posted earlier run as whoever was set before.
        core->userId = userId;
        queue->Post([onDone = std::move(onDone), userId]() {
            if (onDone)
                onDone(SignInResult{true, userId, ""});
        });
    });
}

// Calls posted earlier still finish as the signed-in user, because the clearing waits its turn in
// the queue.
void EmbeddedCloudService::SignOut() {
    _core->Post([core = _core.get()] {
        core->userId.clear();
        core->listeners.clear();
    });
}

// The path is copied because the task may outlive the caller's reference, but userId is read when
// the task runs. The other document calls follow the same pattern.
void EmbeddedCloudService::Get(const std::string& path, ResultCallback onDone) {
    _core->Call([core = _core.get(), path] { return core->documents->Get(core->userId, path); },
                std::move(onDone));
}

void EmbeddedCloudService::Set(const std::string& path, const Fields& fields, ResultCallback onDone) {
    _core->Call(
        [core = _core.get(), path, fields] { return core->documents->Set(core->userId, path, fields); },
        std::move(onDone));
}

void EmbeddedCloudService::Update(const std::string& path, const Fields& fields, ResultCallback onDone) {
    _core->Call(
        [core = _core.get(), path, fields] { return core->documents->Update(core->userId, path, fields); },
        std::move(onDone));
}

void EmbeddedCloudService::Delete(const std::string& path, ResultCallback onDone) {
    _core->Call([core = _core.get(), path] { return core->documents->Delete(core->userId, path); },
                std::move(onDone));
}

void EmbeddedCloudService::Batch(const nlohmann::json& request, ResultCallback onDone) {
    _core->Call([core = _core.get(), request] { return core->documents->Batch(core->userId, request); },
                std::move(onDone));
}

void EmbeddedCloudService::Query(const nlohmann::json& query, ResultCallback onDone) {
    _core->Call([core = _core.get(), query] { return core->documents->Query(core->userId, query); },
                std::move(onDone));
}

int EmbeddedCloudService::Listen(const std::string& path, ResultCallback onSnapshot) {
    int id = 0;
    {
        // Released before Post, which locks the same non-recursive mutex.
        std::lock_guard lock(_core->mutex);
        id = _core->nextListenerId++;
    }
    _core->Post(
        [core = _core.get(), id, path, onSnapshot = std::move(onSnapshot), queue = engine::MainThread()] {
            // Registering and sending the current state in one task leaves no gap for a write
            // between them.
            Core::Listener& listener = core->listeners[id];
            listener = Core::Listener{path, onSnapshot, queue, -1};
            core->Deliver(listener);
            // A refused subscription ends at its error.
            if (core->userId.empty())
                core->listeners.erase(id);
        });
    return id;
}

// Posted behind the Listen task, so stopping right after starting finds the listener; an unknown
// id erases nothing.
void EmbeddedCloudService::StopListening(int listenerId) {
    _core->Post([core = _core.get(), listenerId] { core->listeners.erase(listenerId); });
}

std::string EmbeddedCloudService::Description() const {
    return "embedded community in " + _core->databaseFile.string();
}

}  // namespace sw::cloud
