#pragma once

#include <string>

namespace sw::cloud {

// The desktop account's name, the display name a first username is made
// from: the full name of the account when it has one, else its login name,
// else "" (the caller makes one up).
std::string DesktopAccountName();

}  // namespace sw::cloud
