/*
 * Tests the compact string: base64 around a four-byte little-endian length and a bzip2 stream.
 * ZipString and UnzipString are tried on good text; Bzip2 and Container build the same layout by
 * hand, so that a wrong length or a damaged stream can be put inside a well-formed wrapper. The
 * decoder keeps its buffer from call to call, so its size is checked after growth and again after
 * refused input. The malformed cases run as one parameterized test that looks for a FormatError
 * with the right message.
 */
#include "puzzle/string_zipper.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/base64.h"
#include "puzzle/format_error.h"

namespace sw {
namespace {

// The output buffer follows the library's bound of the input plus 1% plus 600 bytes: 1000 bytes of
// text get 1610. size goes in as the capacity and comes back as the bytes written, hence the
// resize. The 9 asks for the largest block size.
std::vector<uint8_t> Bzip2(const std::string& text) {
    unsigned int size = static_cast<unsigned int>(text.size() + text.size() / 100 + 600);
    std::vector<uint8_t> out(size);
    EXPECT_EQ(BZ_OK, BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size,
                                              const_cast<char*>(text.data()),
                                              static_cast<unsigned int>(text.size()), 9, 0, 30));
    out.resize(size);
    return out;
}

std::string Container(int32_t declared, const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> bytes(4);
    // The cast to unsigned lets a negative length be shifted byte by byte, lowest byte first: -5
    // is written as FB FF FF FF.
    for (int k = 0; k < 4; ++k) bytes[k] = static_cast<uint8_t>(static_cast<uint32_t>(declared) >> (8 * k));
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return Base64Encode(bytes.data(), bytes.size());
}

std::vector<uint8_t> ContainerBytes(const std::string& zipped) {
    return Base64Decode(zipped);
}

TEST(StringZipperTest, RoundTripsTextAndWritesTheLengthAndBlockSize) {
    const std::string text = "{\"p\":{\"x\":0,\"y\":0}} and some more text to squeeze";
    const std::string zipped = StringZipper::ZipString(text);
    const auto bytes = ContainerBytes(zipped);
    ASSERT_GE(bytes.size(), 8u);
    // One byte is enough for this text of 49 bytes, so the second length byte must be 0.
    EXPECT_EQ(bytes[0], text.size());
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "BZh9");
    EXPECT_EQ(StringZipper::UnzipString(zipped), text);
}

TEST(StringZipperTest, EmptyTextHasZeroLength) {
    const std::string zipped = StringZipper::ZipString("");
    const auto bytes = ContainerBytes(zipped);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(StringZipper::UnzipString(zipped), "");
}

TEST(StringZipperTest, LengthCountsUtf8Bytes) {
    const std::string text = "\xC3\xA9";  // one character, two bytes
    const auto bytes = ContainerBytes(StringZipper::ZipString(text));
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(StringZipper::UnzipString(StringZipper::ZipString(text)), text);
}

TEST(StringZipperTest, IllFormedUtf8IsRepairedOnBothSides) {
    // The literals are split because a b right after \xFF would be taken as a further hex digit.
    // In the second check the declared 3 counts the bytes before repair; the text that comes back
    // has 5, since the one bad byte becomes the three of U+FFFD.
    EXPECT_EQ(StringZipper::UnzipString(StringZipper::ZipString("a\xFF"
                                                                "b")),
              "a\xEF\xBF\xBD"
              "b");
    // A foreign container with a bad byte reads back repaired as well.
    EXPECT_EQ(StringZipper::UnzipString(Container(3, Bzip2("a\xC3z"))), "a\xEF\xBF\xBDz");
}

TEST(StringZipperTest, DecoderBufferGrowsToTheTextOrByHalf) {
    StringZipper::Decoder decoder;
    EXPECT_EQ(decoder.BufferSize(), 10000u);
    EXPECT_EQ(decoder.Unzip(StringZipper::ZipString(std::string(5000, 'a'))).size(), 5000u);
    EXPECT_EQ(decoder.BufferSize(), 10000u);
    EXPECT_EQ(decoder.Unzip(StringZipper::ZipString(std::string(20000, 'b'))), std::string(20000, 'b'));
    EXPECT_EQ(decoder.BufferSize(), 20000u);  // max(20000, 15000)
    EXPECT_EQ(decoder.Unzip(StringZipper::ZipString(std::string(25000, 'c'))), std::string(25000, 'c'));
    EXPECT_EQ(decoder.BufferSize(), 30000u);  // max(25000, 1.5 x 20000)
    EXPECT_EQ(decoder.Unzip(StringZipper::ZipString("short")), "short");
    EXPECT_EQ(decoder.BufferSize(), 30000u);  // never shrinks
    // Just a lower bound can be checked here: the static calls use a decoder that lives on between
    // tests, and another test may have grown it.
    EXPECT_GE(StringZipper::DecoderBufferSize(), StringZipper::INITIAL_BUFFER_SIZE);
}

TEST(StringZipperTest, RefusesTextsNoReaderWouldAccept) {
    const std::string huge(static_cast<size_t>(StringZipper::MAX_TEXT_BYTES) + 1, ' ');
    EXPECT_THROW(StringZipper::ZipString(huge), FormatError);
}

struct MalformedCase {
    const char* name;
    std::string zipped;
    const char* message;  // a part of the expected error
};

// Keeps the test list readable: the case's name instead of its bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<MalformedCase> MalformedCases() {
    const std::string text =
        "{\"p\":{\"x\":0,\"y\":0},\"g\":[]} and some padding text to have a few blocks of data";
    const auto stream = Bzip2(text);
    const auto n = static_cast<int32_t>(text.size());
    auto corrupt = stream;
    // Flipping bits inside the stream leaves the base64 and the length prefix well formed, so the
    // fault is left for bzip2 to find.
    corrupt[corrupt.size() / 2] ^= 0x55;
    auto truncated =
        std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2));
    auto trailing = stream;
    trailing.insert(trailing.end(), {'x', 'y', 'z'});
    std::string goodZip = StringZipper::ZipString(text);
    // For MR== the second character is 17, binary 010001; just its top two bits belong to the
    // byte, and the other four, 0001, have to be zero. The size cases declare one byte more and
    // one less than the stream holds, and 99999999 is past the limit of 16777216.
    return {
        {"BadBase64Character", "MQEA*EJa", "invalid character '*' at position 4"},
        {"BadBase64Length", goodZip.substr(0, goodZip.size() - 1), "not a multiple of 4"},
        {"MisplacedPadding", "MQ==AAAA", "misplaced padding at position 2"},
        {"NonZeroPaddingBits", "MR==", "non-zero bits"},
        {"EmptyString", "", "too short for its length prefix"},
        {"TruncatedContainer", Base64Encode(reinterpret_cast<const uint8_t*>("\x05\x00"), 2), "too short"},
        {"NegativeLength", Container(-5, stream), "negative declared length -5"},
        {"HugeLength", Container(99999999, stream), "declared length 99999999 exceeds the 16 MiB limit"},
        {"NotBzip2", Container(n, std::vector<uint8_t>(20, 'q')), "not a bzip2 stream"},
        {"CorruptStream", Container(n, corrupt), "corrupt bzip2 stream"},
        {"TruncatedStream", Container(n, truncated), "truncated"},
        {"MissingStream", Container(0, {}), "truncated"},
        {"StreamShorterThanLength", Container(n + 1, stream), "fewer than the declared length"},
        {"StreamLongerThanLength", Container(n - 1, stream), "more than the declared length"},
        {"TrailingBytes", Container(n, trailing), "3 unexpected bytes after the end"},
    };
}

class StringZipperMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(StringZipperMalformedTest, FailsWithAClearError) {
    const MalformedCase& c = GetParam();
    const size_t bufferBefore = StringZipper::DecoderBufferSize();
    try {
        StringZipper::UnzipString(c.zipped);
        FAIL() << "accepted " << c.name;
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        // Searching backwards from position 0 can match just there, so this tests for a prefix.
        EXPECT_EQ(std::string(e.what()).rfind("compact string: ", 0), 0u) << e.what();
    }
    // A declared length that is refused must not have grown the buffer.
    EXPECT_EQ(StringZipper::DecoderBufferSize(), bufferBefore);
}

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, StringZipperMalformedTest, ::testing::ValuesIn(MalformedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw
