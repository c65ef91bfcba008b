#pragma once

#include "platform/engine/runtime.h"
#include "platform/engine/settings_store.h"

namespace sw::engine::headless {

// A Runtime with a fixed-step clock and a memory settings store: fully
// deterministic, for tests, tools and the server.
class HeadlessRuntime : public Runtime {
public:
    explicit HeadlessRuntime(float framesPerSecond = 60.0f);
    // With a given store (a file store: a headless game that keeps its
    // settings from one run to the next, as the desktop game does).
    HeadlessRuntime(float framesPerSecond, std::unique_ptr<MemorySettingsStore> settings);
    MemorySettingsStore& MemorySettings();
};

}  // namespace sw::engine::headless
