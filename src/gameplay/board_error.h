#pragma once

#include <stdexcept>

namespace sw {

// A puzzle description that the board cannot be built from (an obstacle or
// tile kind with no meaning). Thrown by the board builder, which leaves no
// half-built board behind.
class BoardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace sw
