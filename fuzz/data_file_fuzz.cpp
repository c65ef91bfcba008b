// Feeds arbitrary bytes to the readers of the player's eleven data files. The
// first byte picks the file; the rest is read two ways: as the file's bytes
// (a compact string, as every file is stored) and as the JSON text inside it.
// Anything but a refusal escaping, a crash, or a record that does not read
// back what it writes is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "data/data_records.h"
#include "puzzle/format_error.h"
#include "puzzle/string_zipper.h"

namespace {

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "data_file_fuzz: %s\n", what);
    std::abort();
}

template <class T>
void ReadAs(std::string_view text) {
    T record{};
    try {
        sw::FromJson(text, record);
    } catch (const std::exception&) {
        return;  // refused with a reason: what the holder sets aside
    }
    const std::string written = sw::ToJson(record);
    T again{};
    try {
        sw::FromJson(written, again);
    } catch (const std::exception&) {
        Finding("a record's own text is refused");
    }
    if (sw::ToJson(again) != written)
        Finding("a record does not read back what it writes");
}

template <class T>
void Fuzz(std::string_view bytes) {
    try {
        ReadAs<T>(sw::StringZipper::UnzipString(bytes));
    } catch (const sw::FormatError&) {
    }
    ReadAs<T>(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // In the order the files are opened (PlayerDataManager's table).
    switch (data[0] % 11) {
        case 0:  // PlayerInfo
            Fuzz<sw::PlayerInfoData>(bytes);
            break;
        case 1:  // PlayedPuzzles
            Fuzz<sw::PlayedPuzzlesDataDictionary>(bytes);
            break;
        case 2:  // CreatedPuzzles
        case 3:  // SubmittedPuzzles
        case 4:  // LibraryPuzzles
            Fuzz<sw::PuzzlesCollection>(bytes);
            break;
        case 6:  // CreatedThemes
        case 7:  // SubmittedThemes
        case 8:  // LibraryThemes
            Fuzz<sw::ThemesCollection>(bytes);
            break;
        default:  // 5 LikedPuzzles, 9 LikedThemes, 10 FinishedTutorials
            Fuzz<sw::Guids>(bytes);
            break;
    }
    return 0;
}
