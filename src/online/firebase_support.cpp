/*
 * Finds the running game's settings store and writes it out on request; without a current runtime
 * there is nothing to save, and a standard exception from the write ends as a log line.
 */
#include "online/firebase_support.h"

#include <exception>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/runtime.h"
#include "platform/engine/settings_store.h"

namespace sw::firebase_support {

engine::SettingsStore* SettingsOrNull() {
    return engine::Runtime::HasCurrent() ? &engine::Settings() : nullptr;
}

void SaveSettings() {
    if (engine::SettingsStore* settings = SettingsOrNull()) {
        try {
            settings->Save();
        } catch (const std::exception& e) {
            engine::LogError(std::string("Online settings could not be stored: ") + e.what());
        }
    }
}

}  // namespace sw::firebase_support
