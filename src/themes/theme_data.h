#pragma once

#include <string>

namespace sw {

namespace FirestoreData {
struct CreatedThemeFromFirestore;
}

// One stored, created or published theme: its identity and its compact string.
// Player data files persist the five m_ fields; the short id is only a cache.
class ThemeData {
public:
    // A new record with a fresh guid and no theme in it (m_jsonZipped empty).
    ThemeData();

    // A theme published by a player, as read from the community service.
    // Defined with the cloud records (online/firestore_data.cpp).
    explicit ThemeData(const FirestoreData::CreatedThemeFromFirestore& createdTheme);

    // "#" and the first 8 characters of the guid; computed on first use.
    const std::string& GetShortID() const;

    // 36-character lower-case GUID.
    std::string m_guid;
    // The theme in compact form; empty means the record holds no theme.
    std::string m_jsonZipped;
    std::string m_creatorID;
    std::string m_creatorName;
    // UTC, "MM/dd/yyyy HH:mm:ss".
    std::string m_creationTime;

private:
    mutable std::string _shortID;
};

}  // namespace sw
