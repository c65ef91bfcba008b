#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sw::service {

// The username rules the game applies before a rename, applied again on the
// server so that no client can store a name the game would refuse.
class UsernameRules {
public:
    static constexpr int MIN_LENGTH = 3;
    static constexpr int MAX_LENGTH = 20;
    static constexpr const char* RESERVED_NAME = "VelmoraGames";

    explicit UsernameRules(std::vector<std::string> extraWords = {});

    // Why the name is refused, or none when it is acceptable.
    std::optional<std::string> Check(const std::string& username) const;

    // UTF-16 code units of a UTF-8 text, or -1 when it is not valid UTF-8.
    static int Utf16Length(const std::string& text);

private:
    std::vector<std::string> _words;
};

}  // namespace sw::service
