// slidewise-server: the community service as a program. Flags override the
// environment; docs/api.md lists both.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "service/document_service.h"
#include "service/schema.h"
#include "service/service.h"
#include "service/storage.h"

namespace {

// A signal handler may portably write only a few kinds of object, and this is one of them. The
// handler therefore just sets the flag, and main's waiting loop does the actual stopping.
volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) {
    stopRequested = 1;
}

// A variable that is set but empty counts as unset. SLIDEWISE_THREADS="" thus yields the fallback
// "0", which std::stoi can parse, instead of an empty string, on which it throws.
std::string Env(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// The result is the process exit code: 0 when help was asked for (empty error), 1 when the text
// follows a mistake. Callers return it straight from main.
int Usage(const std::string& error) {
    if (!error.empty())
        std::cerr << "slidewise-server: " << error << "\n";
    std::cerr
        << "usage: slidewise-server --db sqlite:PATH|postgresql://... [--listen HOST:PORT] [--threads N]\n"
           "       [--daytime PORT] [--catalogue FILE] [--banned-words FILE] [--write-rate N] [--read-rate "
           "N]\n"
           "       [--session-days N] [--log-level error|info|debug] [--tls-cert PEM --tls-key PEM]\n"
           "       slidewise-server --db URL --set-game-info FIELD=VALUE...  (waiting times, check "
           "interval)\n"
           "       slidewise-server --db URL --hide-puzzle GUID | --show-puzzle GUID | --hide-theme GUID |\n"
           "                        --show-theme GUID | --rename-player USER_ID=NAME  (moderation, logged)\n";
    return error.empty() ? 0 : 1;
}

// One line of the service's log format on standard error: who was moderated
// and how stays on record beside the server's own log.
void LogModeration(const std::string& action, const nlohmann::json& details, bool ok,
                   const std::string& error) {
    nlohmann::json line = details;
    line["level"] = ok ? "info" : "error";
    line["message"] = "moderation " + action;
    line["time"] = sw::service::FormatTimestamp(sw::service::NowMicros());
    if (!ok)
        line["error"] = error;
    std::cerr << line.dump() << "\n";
}

// Runs the commands in the order given, and a failed one does not stop those after it. Each
// failure is logged and counted, and a single one makes the exit code 1, so a script can tell that
// something was not done. The outer catch is for errors outside a single command, such as a
// database that cannot be opened.
int Moderate(const sw::service::ServiceOptions& options,
             const std::vector<std::pair<std::string, std::string>>& commands) {
    try {
        auto storage = sw::service::OpenStorage(options.database, 1);
        sw::service::DocumentService docs(*storage, {});
        int failures = 0;
        for (const auto& [flag, value] : commands) {
            // Drops the two leading dashes for the log: "--hide-puzzle" is recorded as "moderation
            // hide-puzzle".
            const std::string action = flag.substr(2);
            if (flag == "--rename-player") {
                // Splits at the first equals sign, so the name may contain more of them: "u1=A=B"
                // renames u1 to "A=B". An id containing one could not be given this way.
                const size_t eq = value.find('=');
                if (eq == std::string::npos) {
                    LogModeration(action, {{"argument", value}}, false, "takes USER_ID=NAME");
                    ++failures;
                    continue;
                }
                const nlohmann::json details = {{"userId", value.substr(0, eq)},
                                                {"username", value.substr(eq + 1)}};
                try {
                    docs.RenamePlayer(value.substr(0, eq), value.substr(eq + 1));
                    LogModeration(action, details, true, "");
                } catch (const std::exception& e) {
                    LogModeration(action, details, false, e.what());
                    ++failures;
                }
                continue;
            }
            // The four remaining flags are told apart by their text: "--show-theme" gives theme
            // true and hide false. This relies on main passing on only the flags it lists; a new
            // moderation flag needs its own branch above.
            const bool theme = flag.find("theme") != std::string::npos;
            const bool hide = flag.rfind("--hide", 0) == 0;
            const nlohmann::json details = {{"guid", value}};
            try {
                // A false result means there was nothing to change, which is no exception but
                // still counts as a failure, so a mistyped guid does not pass for success.
                if (docs.SetPublishedHidden(theme, value, hide)) {
                    LogModeration(action, details, true, "");
                } else {
                    LogModeration(action, details, false,
                                  hide ? "not published (or already hidden)" : "not hidden");
                    ++failures;
                }
            } catch (const std::exception& e) {
                LogModeration(action, details, false, e.what());
                ++failures;
            }
        }
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "slidewise-server: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

// Collects the options first and acts only after the whole command line is read, so flags may come
// in any order. It then takes one of three courses: moderation, game info settings, or the server,
// which runs until a signal. The first two exit without starting the service.
int main(int argc, char** argv) {
    sw::service::ServiceOptions options;
    std::vector<std::string> gameInfoSettings;
    // Moderation commands in the order given: (flag, value).
    std::vector<std::pair<std::string, std::string>> moderation;
    options.database = Env("SLIDEWISE_DB", "");
    // The fallback is the value the options object already holds, so its built-in default stays
    // when the variable is unset.
    options.listen = Env("SLIDEWISE_LISTEN", options.listen);
    options.tlsCertificate = Env("SLIDEWISE_TLS_CERT", "");
    options.tlsKey = Env("SLIDEWISE_TLS_KEY", "");
    options.cataloguePath = Env("SLIDEWISE_CATALOGUE", "assets/puzzles/catalogue.json");
    try {
        // Converted inside the try because std::stoi throws on text without a number and on one
        // out of range; a bad variable then ends in the usage text, as a bad flag does.
        options.threads = std::stoi(Env("SLIDEWISE_THREADS", "0"));
        options.daytimePort = std::stoi(Env("SLIDEWISE_DAYTIME", "-1"));
        for (int i = 1; i < argc; ++i) {
            const std::string flag = argv[i];
            if (flag == "--help" || flag == "-h")
                return Usage("");
            // Every flag but help takes a value, so this is checked before the flag is looked up.
            // An unknown flag in last place is therefore reported as needing a value.
            if (i + 1 >= argc)
                return Usage(flag + " needs a value");
            const std::string value = argv[++i];
            if (flag == "--db")
                options.database = value;
            else if (flag == "--listen")
                options.listen = value;
            else if (flag == "--threads")
                options.threads = std::stoi(value);
            else if (flag == "--daytime")
                options.daytimePort = std::stoi(value);
            else if (flag == "--catalogue")
                options.cataloguePath = value;
            else if (flag == "--banned-words")
                options.bannedWordsFile = value;
            else if (flag == "--write-rate")
                options.writeRate = std::stod(value);
            else if (flag == "--read-rate")
                options.readRate = std::stod(value);
            else if (flag == "--session-days")
                options.sessionDays = std::stoi(value);
            else if (flag == "--log-level")
                options.logLevel = value;
            else if (flag == "--tls-cert")
                options.tlsCertificate = value;
            else if (flag == "--tls-key")
                options.tlsKey = value;
            else if (flag == "--set-game-info")
                gameInfoSettings.push_back(value);
            else if (flag == "--hide-puzzle" || flag == "--show-puzzle" || flag == "--hide-theme" ||
                     flag == "--show-theme" || flag == "--rename-player")
                moderation.emplace_back(flag, value);
            else
                return Usage("unknown flag " + flag);
        }
    } catch (const std::exception&) {
        return Usage("a number flag has no number");
    }
    // Checked only now because either the environment or a flag may have supplied it.
    if (options.database.empty())
        return Usage("no database (--db or SLIDEWISE_DB)");
    if (!moderation.empty())
        return Moderate(options, moderation);
    if (!gameInfoSettings.empty()) {
        // An operator's change of the community's waiting times: written, then exit.
        try {
            auto storage = sw::service::OpenStorage(options.database, 1);
            sw::service::DocumentService docs(*storage, {});
            // Settings are applied in order and the first bad one ends the run with exit code 1;
            // those after it are not tried. A value that is not a number throws from std::stoi and
            // is reported by the catch below.
            for (const auto& setting : gameInfoSettings) {
                const size_t eq = setting.find('=');
                if (eq == std::string::npos)
                    return Usage("--set-game-info takes FIELD=VALUE");
                docs.SetGameInfoSetting(setting.substr(0, eq), std::stoi(setting.substr(eq + 1)));
            }
        } catch (const std::exception& e) {
            std::cerr << "slidewise-server: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    // Installed before the service starts, so a signal arriving during start-up is remembered: the
    // loop below then ends at once and the service is stopped in the normal way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::unique_ptr<sw::service::Service> service;
    try {
        service = sw::service::Service::Start(options);
    } catch (const std::exception& e) {
        std::cerr << "slidewise-server: " << e.what() << "\n";
        return 1;
    }
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Runs on the main thread, not in the handler, where so little is allowed. The loop looks at
    // the flag about every 100 ms, which bounds the usual delay between signal and stop.
    service->Stop();
    return 0;
}
