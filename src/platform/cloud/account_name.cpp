#include "platform/cloud/account_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace sw::cloud {

std::string DesktopAccountName() {
    if (const passwd* account = ::getpwuid(::getuid())) {
        // The full name is the first comma-separated part of the comment.
        std::string fullName = account->pw_gecos != nullptr ? account->pw_gecos : "";
        fullName = fullName.substr(0, fullName.find(','));
        if (!fullName.empty())
            return fullName;
        if (account->pw_name != nullptr && *account->pw_name != '\0')
            return account->pw_name;
    }
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "";
}

}  // namespace sw::cloud
