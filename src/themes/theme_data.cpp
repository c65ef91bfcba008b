/*
 * Gives new records a guid and caches the short id, so assign m_guid before first asking for it.
 */
#include "themes/theme_data.h"

#include "puzzle/guid.h"

namespace sw {

ThemeData::ThemeData() : m_guid(NewGuidString()) {}

const std::string& ThemeData::GetShortID() const {
    if (_shortID.empty())
        _shortID = "#" + m_guid.substr(0, 8);
    return _shortID;
}

}  // namespace sw
