/*
 * Recycles game objects through lists kept per key: a returned copy goes inactive to the end of
 * the list under its own name, and a request takes the oldest one that still exists, or makes a
 * new one. The name is the only link between the two, so a copy renamed while in use is not found
 * again for its template.
 */
#include "util/objects_pool.h"

#include "platform/engine/world.h"

namespace sw {

std::string ObjectsPool::PoolKey(const engine::GameObject& templateObject) {
    return templateObject.Name() + std::to_string(templateObject.GetInstanceID()) + NAME_ENDING;
}

engine::GameObject* ObjectsPool::GetInstance(const engine::GameObject& templateObject,
                                             engine::Transform* parent, bool activate) {
    const std::string key = PoolKey(templateObject);
    engine::GameObject* copy = nullptr;
    if (auto it = _pool.find(key); it != _pool.end()) {
        std::vector<Stored>& stored = it->second;
        // Counts the entries looked at, dead ones included, and the erase removes just these: with
        // one dead copy before two live ones it ends at 2 and one copy stays.
        std::size_t taken = 0;
        // From the front; copies destroyed meanwhile (a screen change) are skipped.
        while (taken < stored.size() && copy == nullptr) {
            const Stored& s = stored[taken++];
            if (engine::Exists(s.object, s.instanceId))
                copy = s.object;
        }
        stored.erase(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    if (copy == nullptr) {
        copy = engine::Instantiate(templateObject, parent, false);
        copy->SetName(key);
    } else if (parent != nullptr) {
        copy->GetTransform().SetParent(parent, false);
    }
    if (activate)
        copy->SetActive(true);
    return copy;
}

void ObjectsPool::StoreInstance(engine::GameObject& instance) {
    instance.SetActive(false);
    _pool[instance.Name()].push_back({&instance, instance.GetInstanceID()});
}

void ObjectsPool::PreLoadInstances(const engine::GameObject& templateObject, int number,
                                   engine::Transform* parent) {
    for (int i = 0; i < number; ++i) {
        engine::GameObject* copy = engine::Instantiate(templateObject, parent, false);
        // Named before storing, since StoreInstance files the copy under the name it has then.
        copy->SetName(PoolKey(templateObject));
        StoreInstance(*copy);
    }
}

void ObjectsPool::Clear() {
    _pool.clear();
}

std::size_t ObjectsPool::StoredCount(const std::string& key) {
    const auto it = _pool.find(key);
    return it == _pool.end() ? 0 : it->second.size();
}

}  // namespace sw
