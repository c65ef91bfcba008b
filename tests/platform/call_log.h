#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace sw::engine::testing {

// Records every lifecycle call as "<label>.<Method>" so that a test can compare
// the whole order against the expected list.
class Recorder : public ComponentT<Recorder> {
public:
    Recorder(std::vector<std::string>* log, std::string label) : m_log(log), m_label(std::move(label)) {}

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void Update(float) override { Note("Update", onUpdate); }
    void LateUpdate(float) override { Note("LateUpdate", onLateUpdate); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }

    void SetLabel(std::string label) { m_label = std::move(label); }

    // Optional actions run after recording the call.
    std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;

private:
    void Note(const char* method, const std::function<void(Recorder&)>& action) {
        m_log->push_back(m_label + "." + method);
        // A copy: the action may replace itself.
        if (auto run = action)
            run(*this);
    }
    std::vector<std::string>* m_log;
    std::string m_label;
};

}  // namespace sw::engine::testing
