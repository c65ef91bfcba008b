#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace sw {

// Keeps removed copies of board objects inactive and hands them out again
// instead of making new ones (boards, the editor and preview cards make and
// remove many). Shared by the whole app, per thread like every runtime.
class ObjectsPool {
public:
    static constexpr const char* NAME_ENDING = "(Pool)";

    // The pool key of a template: its name, its instance number, "(Pool)".
    static std::string PoolKey(const engine::GameObject& templateObject);

    // A copy of the template: a stored one when there is one that still
    // exists, else a new one named with the template's pool key. Attached to
    // `parent` when given, and active unless `activate` is false (so that a
    // caller can place a new copy before it wakes).
    static engine::GameObject* GetInstance(const engine::GameObject& templateObject,
                                           engine::Transform* parent = nullptr, bool activate = true);
    // Deactivated and kept under its name for the next request.
    static void StoreInstance(engine::GameObject& instance);
    static void PreLoadInstances(const engine::GameObject& templateObject, int number,
                                 engine::Transform* parent = nullptr);
    // Forgets every stored copy (a new screen: the old copies are gone).
    static void Clear();

    // Stored copies under a key, for tests and benchmarks.
    static std::size_t StoredCount(const std::string& key);

private:
    struct Stored {
        engine::GameObject* object;
        int instanceId;
    };
    static inline thread_local std::map<std::string, std::vector<Stored>, std::less<>> _pool;
};

}  // namespace sw
