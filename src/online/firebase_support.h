#pragma once

// Small pieces both halves of the gateway (firebase_manager.cpp and
// firebase_community.cpp) read settings and documents with.
#include <nlohmann/json.hpp>

#include "platform/cloud/cloud_documents.h"

namespace sw::engine {
class SettingsStore;
}

namespace sw::firebase_support {

// The running game's settings; none in a test without a runtime.
engine::SettingsStore* SettingsOrNull();
// Stores the settings at once; a failure is logged and the game goes on.
void SaveSettings();

inline bool Exists(const nlohmann::json& document) {
    return cloud::DocumentExists(document);
}

inline cloud::Fields FieldsOf(const nlohmann::json& document) {
    return cloud::DocumentFields(document);
}

}  // namespace sw::firebase_support
