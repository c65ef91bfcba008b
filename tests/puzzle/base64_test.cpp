/*
 * Checks Base64Encode and Base64Decode against known pairs and against each other, and that
 * decoding throws FormatError on text in any form the encoder would not produce.
 */
#include "puzzle/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/format_error.h"

namespace sw {
namespace {

TEST(Base64Test, StandardVectors) {
    // The last pair reaches the two signs of the alphabet: FB FF splits into 62, 63 and 60,
    // written "+", "/" and "8".
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF", "+/8="},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Base64Encode(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), encoded);
        auto decoded = Base64Decode(encoded);
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), plain) << encoded;
    }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(255 - i));
    // The lengths 253 to 256 leave 1, 2, 0 and 1 bytes over after groups of three, so each kind of
    // padding occurs.
    for (size_t cut = 253; cut <= 256; ++cut) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_EQ(Base64Decode(Base64Encode(part.data(), part.size())), part);
    }
}

TEST(Base64Test, RejectsWhatNoEncoderWrites) {
    // "Zh==" and "Zm9=" have the right shape, but bits that belong to no byte are set in their
    // last letter.
    for (const char* bad :
         {"Zg=", "Zg==\n", "Zm9v\r\nYmFy", "Z===", "====", "Zm=v", "Zh==", "Zm9=", "Zm-v", "Zm_v", " Zm9v"}) {
        EXPECT_THROW(Base64Decode(bad), FormatError) << bad;
    }
}

}  // namespace
}  // namespace sw
