#pragma once

#include <stdexcept>

namespace sw {

// A stored or received text (compact string, short JSON, data file) that
// cannot be read. The message says what is wrong, in one line, so that tools
// and logs can show it as it is.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace sw
