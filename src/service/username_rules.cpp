/*
 * Decides whether a username is acceptable and, if not, gives the reason. The constructor joins
 * the built-in words with the caller's, and Check applies its tests in order and reports the first
 * that fails. Decoding comes first, so the later searches work on valid UTF-8, where a byte match
 * is a match of whole characters.
 */
#include "service/username_rules.h"

#include <algorithm>

namespace sw::service {

namespace {

// Words no username may contain, matched in lower case anywhere in the name.
// Operators add their community's own with --banned-words FILE.
const std::vector<std::string>& BaseWords() {
    // These do not pass through Lower, so they must be written in lower case here to match at all.
    static const std::vector<std::string> words{
        "fuck", "shit", "cunt", "bitch", "asshole", "bastard", "dickhead", "wanker", "whore", "slut",
        "nigger", "faggot", "retard", "nazi", "hitler", "porn", "rape",
        // Japanese
        "\xe3\x81\xbe\xe3\x82\x93\xe3\x81\x93",  // まんこ
        "\xe3\x81\xa1\xe3\x82\x93\xe3\x81\x93",  // ちんこ
        "\xe6\xad\xbb\xe3\x81\xad",              // 死ね
    };
    return words;
}

std::string Lower(const std::string& text) {
    std::string out = text;
    // Only ASCII is lowered. Bytes from 0x80 up are parts of longer characters and stay as they
    // are, so accented capitals are not folded.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return out;
}

}  // namespace

UsernameRules::UsernameRules(std::vector<std::string> extraWords) : _words(BaseWords()) {
    // An empty word is dropped because find would report it in every name.
    for (auto& word : extraWords)
        if (!word.empty())
            _words.push_back(Lower(word));
}

int UsernameRules::Utf16Length(const std::string& text) {
    int units = 0;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = 0;
        uint32_t cp = 0;
        // The lead byte tells the sequence length and holds the top bits of the code point.
        if (c < 0x80) {
            n = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            n = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 4;
            cp = c & 0x07;
        } else {
            return -1;
        }
        // The text ends in the middle of a character.
        if (i + n > text.size())
            return -1;
        for (size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return -1;
            // Each following byte adds six bits: E3 81 BE gives 3, then 0xC1, then 0x307E.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects characters written with more bytes than needed, such as C0 80 for 0, as well as
        // surrogates and values beyond Unicode's range.
        const bool overlong = (n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return -1;
        // Code points from 0x10000 up need a surrogate pair, so ten emoji such as U+1F600 already
        // reach the limit of 20.
        units += cp >= 0x10000 ? 2 : 1;
        i += n;
    }
    return units;
}

std::optional<std::string> UsernameRules::Check(const std::string& username) const {
    const int length = Utf16Length(username);
    if (length < 0)
        return "the username is not valid UTF-8";
    if (length < MIN_LENGTH)
        return "the username is too short";
    if (length > MAX_LENGTH)
        return "the username is longer than 20 characters";
    // The second search is for the ideographic space U+3000.
    if (username.find(' ') != std::string::npos || username.find("\xe3\x80\x80") != std::string::npos)
        return "the username has spaces";
    for (const char c : username)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "the username has control characters";
    // Searched in the name as typed, so capitals matter here, unlike in the word search below.
    if (username.find(RESERVED_NAME) != std::string::npos)
        return "the username contains a reserved name";
    const std::string lower = Lower(username);
    for (const auto& word : _words)
        if (lower.find(word) != std::string::npos)
            return "the username contains an unauthorized word";
    return std::nullopt;
}

}  // namespace sw::service
