/*
 * Builds a Runtime from a fixed-step clock and a memory settings store.
 */
#include "platform/headless/headless_runtime.h"

#include "platform/engine/time.h"

namespace sw::engine::headless {

HeadlessRuntime::HeadlessRuntime(float framesPerSecond)
    : Runtime(std::make_unique<FixedStepClock>(framesPerSecond), std::make_unique<MemorySettingsStore>()) {}

HeadlessRuntime::HeadlessRuntime(float framesPerSecond, std::unique_ptr<MemorySettingsStore> settings)
    : Runtime(std::make_unique<FixedStepClock>(framesPerSecond), std::move(settings)) {}

MemorySettingsStore& HeadlessRuntime::MemorySettings() {
    // The unchecked downcast relies on both constructors handing the base a MemorySettingsStore or
    // a class derived from it.
    return static_cast<MemorySettingsStore&>(Settings());
}

}  // namespace sw::engine::headless
