/*
 * Feeds malformed and extreme JSON to the readers of cloud answers and checks that they fall back
 * to a defined result instead of throwing. The response and stream tables pass raw text, which the
 * readers parse themselves; the other two tests parse first and hand the JSON value to the
 * document and field readers. No state is shared between the tests.
 */
#include "platform/cloud/cloud_documents.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "online/firestore_data.h"

namespace sw::cloud {
namespace {

// Answers of any shape read without throwing: whatever is not of the
// expected form is a failure, nothing, or an empty document.
TEST(CloudAnswers, AnswersOfTheWrongShapeReadAsFailuresOrNothing) {
    // Status and body decide together. A 200 still fails as "internal" when its body is not JSON,
    // has text after it, or nests arrays 40 deep, although that last body is valid JSON. The empty
    // 503 gets its code from the status alone.
    const struct {
        unsigned status;
        std::string body;
        bool ok;
        std::string code;
    } responses[] = {
        {200, R"({"fields":{"a":1}})", true, ""},
        {200, "not json", false, "internal"},
        {200, R"({"a":1} trailing)", false, "internal"},
        {200, std::string(40, '[') + std::string(40, ']'), false, "internal"},
        {403, R"({"error":{"code":"permission-denied","message":"no"}})", false, "permission-denied"},
        // An error whose parts are of the wrong types keeps the generic code.
        {403, R"({"error":{"code":7,"message":[]}})", false, "internal"},
        {403, R"({"error":"denied"})", false, "internal"},
        {503, "", false, "unavailable"},
    };
    for (const auto& r : responses) {
        const CloudResult result = ResultFromResponse(r.status, r.body);
        EXPECT_EQ(result.ok, r.ok) << r.body;
        EXPECT_EQ(result.code, r.code) << r.body;
    }

    // A version of the wrong type is tolerated and reads as 0, while a wrong id, type or document
    // refuses the whole message. 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit
    // id. In refused rows the version is not compared.
    const struct {
        std::string text;
        bool read;
        int64_t version;
    } messages[] = {
        {R"({"id":3,"type":"snapshot","document":{"version":7,"fields":{}}})", true, 7},
        {R"({"id":3,"type":"snapshot","document":{"version":"7"}})", true, 0},
        {R"({"id":3,"type":"snapshot","document":[]})", false, 0},
        {R"({"id":3,"type":"snapshot"})", false, 0},
        {R"({"id":"3","type":"snapshot","document":{}})", false, 0},
        {R"({"id":18446744073709551615,"type":"error"})", false, 0},
        {R"({"id":3,"type":"error","code":1})", true, 0},
        {R"({"id":3,"type":5})", false, 0},
        {"[1,2]", false, 0},
    };
    for (const auto& m : messages) {
        const auto message = ReadStreamMessage(m.text);
        EXPECT_EQ(message.has_value(), m.read) << m.text;
        if (message) {
            EXPECT_EQ(message->version, m.version) << m.text;
        }
    }
}

TEST(CloudAnswers, DocumentsOfTheWrongShapeReadAsEmpty) {
    for (const char* text : {R"([])", R"(5)", R"({"fields":[1]})", R"({"exists":"yes","fields":"x"})"}) {
        const nlohmann::json document = nlohmann::json::parse(text);
        EXPECT_EQ(DocumentFields(document), Fields::object()) << text;
        EXPECT_FALSE(DocumentExists(document)) << text;
        EXPECT_TRUE(QueryDocumentsFields(document).empty()) << text;
        EXPECT_TRUE(QueryDocumentPaths(document).empty()) << text;
    }
    const nlohmann::json query = nlohmann::json::parse(
        R"({"documents":[{"path":"Players/a","fields":{"username":"ann"}},5,{"path":7},{"fields":{"username":1}}]})");
    EXPECT_EQ(QueryDocumentPaths(query), std::vector<std::string>{"Players/a"});
    const std::vector<Fields> fields = QueryDocumentsFields(query);
    // Fields keep one slot per entry, even for the bare 5, so index 3 is the fourth entry, whose
    // numeric username reads as empty. Paths, in contrast, drop the entries without a usable one.
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(FirestoreData::PlayerData::FromFields(fields[0]).username, "ann");
    EXPECT_EQ(FirestoreData::PlayerData::FromFields(fields[3]).username, "");
}

TEST(CloudAnswers, NumbersBeyondAFieldsRangeAreHeldAtItsEnds) {
    const Fields fields = nlohmann::json::parse(R"({"big":1e300,"small":-1e300,"huge":1e30,"ratio":0.5})");
    // 1e300 fits a double but not a float, so a plain conversion could not hold it; the largest
    // finite float is expected, not infinity.
    EXPECT_EQ(ReadFloat(fields, "big"), std::numeric_limits<float>::max());
    EXPECT_EQ(ReadFloat(fields, "small"), -std::numeric_limits<float>::max());
    EXPECT_EQ(ReadFloat(fields, "ratio"), 0.5f);
    EXPECT_EQ(ReadInt(fields, "huge"), 0);  // not an integer: the document rule's 0
}

}  // namespace
}  // namespace sw::cloud
