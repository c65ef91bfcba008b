// Feeds arbitrary bytes to the readers of what the community service sends
// back: the first byte picks the form (an HTTP answer with one of a few
// statuses, or a message of the listener stream), the rest is its text. Every
// document it holds is then read as each of the game's records. Anything
// thrown, a crash, a success from a status that is not one, or a published
// puzzle or theme that does not read back from the fields the game would
// write for it is a finding.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/firestore_data.h"
#include "platform/cloud/cloud_documents.h"

namespace {

using sw::cloud::Fields;
namespace records = sw::FirestoreData;

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "cloud_records_fuzz: %s\n", what.c_str());
    std::abort();
}

// The fields the game writes for a record it read, read again, give the same
// fields: nothing read is out of the range the game itself can write.
template <class Read>
void ReadsBack(const Fields& fields, const char* what) {
    const Fields written = Read::FromFields(fields).ToFields();
    if (Read::FromFields(written).ToFields() != written)
        Finding(std::string("a ") + what + " does not read back from its own fields");
}

void ReadRecords(const Fields& fields) {
    (void)records::GameInfo::FromFields(fields);
    (void)records::PlayerData::FromFields(fields);
    const Fields files = records::DataFiles::FromFields(fields).ToFields();
    if (records::DataFiles::FromFields(files).ToFields() != files)
        Finding("the data files do not read back from their own fields");
    ReadsBack<records::CreatedPuzzleFromFirestore>(fields, "published puzzle");
    ReadsBack<records::CreatedThemeFromFirestore>(fields, "published theme");
}

void ReadBody(const Fields& body) {
    (void)sw::cloud::DocumentExists(body);
    ReadRecords(sw::cloud::DocumentFields(body));
    for (const Fields& fields : sw::cloud::QueryDocumentsFields(body)) ReadRecords(fields);
    (void)sw::cloud::QueryDocumentPaths(body);
}

void Fuzz(uint8_t form, std::string_view text) {
    static constexpr std::array<unsigned, 8> STATUSES = {200, 201, 204, 400, 401, 404, 500, 503};
    if (form % 2 == 0) {
        const unsigned status = STATUSES[(form / 2) % STATUSES.size()];
        const sw::cloud::CloudResult result = sw::cloud::ResultFromResponse(status, text);
        if (result.ok && (status < 200 || status >= 300))
            Finding("a failing status read as a success");
        if (result.ok)
            ReadBody(result.body);
        return;
    }
    if (const std::optional<sw::cloud::StreamMessage> message = sw::cloud::ReadStreamMessage(text);
        message && message->result.ok)
        ReadBody(message->result.body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    try {
        Fuzz(data[0], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    } catch (const std::exception& e) {
        Finding(std::string("a reader threw: ") + e.what());
    }
    return 0;
}
