#include "platform/headless/headless_runtime.h"

#include "platform/engine/time.h"

namespace sw::engine::headless {

HeadlessRuntime::HeadlessRuntime(float framesPerSecond)
    : Runtime(std::make_unique<FixedStepClock>(framesPerSecond), std::make_unique<MemorySettingsStore>()) {}

MemorySettingsStore& HeadlessRuntime::MemorySettings() {
    return static_cast<MemorySettingsStore&>(Settings());
}

}  // namespace sw::engine::headless
