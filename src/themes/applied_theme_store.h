#pragma once

#include <memory>

#include "themes/theme_data.h"

namespace sw {

// Where the player's applied theme is kept: the player-info data file. The
// data files sit above the themes, so they register themselves here when
// they are loaded; without a store (tools, tests of the themes alone) the
// record lives in memory only.
class AppliedThemeStore {
public:
    virtual ~AppliedThemeStore() = default;
    // The record as stored (null when there is none).
    virtual std::shared_ptr<ThemeData> GetAppliedThemeData() const = 0;
    // Stores the record (null allowed) and saves the file.
    virtual void SetAppliedThemeData(std::shared_ptr<ThemeData> themeData) = 0;

    static AppliedThemeStore* Current() { return s_current; }
    static void SetCurrent(AppliedThemeStore* store) { s_current = store; }

private:
    static inline thread_local AppliedThemeStore* s_current = nullptr;
};

}  // namespace sw
