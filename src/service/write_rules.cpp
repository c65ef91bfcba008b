/*
 * Decides whether a player may make one write: a refusal is a thrown ServiceError, and a plain
 * return means the write may go on. CheckWrite picks the checker for the document's kind, which
 * tests the operation and the field names before it trusts any values. Checks that depend on other
 * documents read them through the WriteContext, so they see what earlier writes of the same
 * transaction changed. Decoding a puzzle and replaying its solution come last, after the cheaper
 * refusals. The checkers read `named` directly and rely on its values having the expected JSON
 * types, while the field readers at the end accept missing or mistyped ones.
 */
#include "service/write_rules.h"

#include <set>

#include "online/firestore_data.h"
#include "puzzle/guid.h"
#include "puzzle/puzzle_description.h"
#include "puzzle/puzzle_serializer.h"
#include "puzzle/string_zipper.h"
#include "service/replay_check.h"
#include "service/service_error.h"
#include "service/username_rules.h"
#include "solver/puzzle_generator.h"
#include "themes/theme_serializer.h"

namespace sw::service {

namespace {

using json = nlohmann::json;
using Op = DocumentService::Write::Op;

// Bytes of text as stored, 786432 in all, counted before any unzipping.
constexpr size_t DATA_FILES_MAX_TOTAL = 768 * 1024;

// These three helpers pick the error code: Deny for what this caller may not do, Invalid for
// malformed content, Precondition for a write that another state of the data could allow. None of
// them returns, so the checkers need no else after a call.
[[noreturn]] void Deny(const std::string& message) {
    throw ServiceError(ErrorCode::PermissionDenied, message);
}
[[noreturn]] void Invalid(const std::string& message) {
    throw ServiceError(ErrorCode::InvalidArgument, message);
}
[[noreturn]] void Precondition(const std::string& message) {
    throw ServiceError(ErrorCode::FailedPrecondition, message);
}

// The empty uid is tested by itself because it would otherwise match a path whose ownerUid is
// empty.
void RequireOwner(const std::string& uid, const DocPath& path) {
    if (uid.empty() || uid != path.ownerUid)
        Deny(path.path + ": only its player writes it");
}

// Exactly these fields, no more, no fewer.
void RequireFields(const DocPath& path, const json& named, const std::set<std::string>& fields) {
    // Unknown names are looked for first, so a write with both an extra and a missing field is
    // refused with PermissionDenied, not InvalidArgument.
    for (auto it = named.begin(); it != named.end(); ++it)
        if (!fields.contains(it.key()))
            Deny(path.collection + ": \"" + it.key() + "\" is not written by the game here");
    for (const auto& field : fields)
        if (!named.contains(field))
            Invalid(path.collection + ": \"" + field + "\" is missing");
}

// Only fields from this set.
void AllowOnly(const DocPath& path, const json& named, const std::set<std::string>& fields) {
    for (auto it = named.begin(); it != named.end(); ++it)
        if (!fields.contains(it.key()))
            Deny(path.collection + ": \"" + it.key() + "\" may not be changed");
}

// A field that is absent passes, so callers run RequireFields first to make sure it is there. The
// JSON comparison is by value: 0 and 0.0 both pass, the text "0" does not.
void RequireZero(const DocPath& path, const json& named, const std::set<std::string>& fields) {
    for (const auto& field : fields)
        if (named.contains(field) && named[field] != 0 && named[field] != 0.0)
            Deny(path.collection + ": \"" + field + "\" is written by the service");
}

// Dates are in microseconds and the wait in hours. Absent fields read as 0, which puts the end at
// 0 and lets the action through. The message cuts the remaining time to whole minutes and adds
// one: 30 seconds left reads as 1 minute, exactly 2 minutes as 3.
void RequireWaitOver(const std::optional<json>& player, const char* dateField, const char* hoursField,
                     int64_t now, const char* what) {
    const int64_t end = IntField(player, dateField) + IntField(player, hoursField) * MICROS_PER_HOUR;
    if (now < end)
        Precondition(std::string("too early for another ") + what + ": " +
                     std::to_string((end - now) / 60000000 + 1) + " minutes to wait");
}

std::optional<json> PlayerOf(WriteContext& ctx, const std::string& uid) {
    return ctx.Fields("Players/" + uid);
}

void CheckUsername(const RuleContext& rules, const json& named) {
    const auto& username = named["username"].get_ref<const std::string&>();
    if (const auto why = rules.usernames.Check(username))
        Invalid(*why);
}

// A set only creates the document and must name every schema field; after that, an update may name
// just two of them. Everything else in a player document is out of the player's reach.
void CheckPlayer(const RuleContext& rules, WriteContext& ctx, const std::string& uid, Op op,
                 const DocPath& path, const std::optional<json>& before, const json& named) {
    RequireOwner(uid, path);
    if (op == Op::Delete)
        Deny("player documents are never deleted");
    if (op == Op::Set) {
        if (before)
            Deny(path.path + " exists: change its fields with an update");
        std::set<std::string> all;
        for (const auto& [name, type] : FieldsOf(DocKind::Player)) all.insert(name);
        RequireFields(path, named, all);
        // The list comes from the schema, so an Int field added there must start at 0 without a
        // change here.
        for (const auto& [name, type] : FieldsOf(DocKind::Player))
            if (type == FieldType::Int)
                RequireZero(path, named, {name});
        CheckUsername(rules, named);
        return;
    }
    AllowOnly(path, named, {"username", "dataFilesVersion"});
    if (named.contains("dataFilesVersion") && named["dataFilesVersion"].get<int64_t>() < 0)
        Invalid("\"dataFilesVersion\" must not be negative");
    // Sending the current name again skips both the name check and the wait. `before` is read
    // without a test, so an update must come with an existing document.
    if (named.contains("username") && named["username"] != (*before)["username"]) {
        CheckUsername(rules, named);
        RequireWaitOver(before, "lastUsernameChangeDate", "hoursToUsernameChange", ctx.Now(),
                        "username change");
    }
}

// The two loops look at different data: only the texts named in this write are decoded, but the
// size limit covers `after`, the whole document as it would be stored. A small update can
// therefore be refused because of files it does not name. `after` must hold a value for both set
// and update.
void CheckDataFiles(const DocPath& path, const std::string& uid, Op op, const std::optional<json>& after,
                    const json& named) {
    RequireOwner(uid, path);
    if (op == Op::Delete)
        Deny("data files are never deleted");
    std::set<std::string> all;
    for (const auto& [name, type] : FieldsOf(DocKind::DataFiles)) all.insert(name);
    if (op == Op::Set)
        RequireFields(path, named, all);
    size_t total = 0;
    StringZipper::Decoder decoder;
    for (auto it = named.begin(); it != named.end(); ++it) {
        const auto& text = it.value().get_ref<const std::string&>();
        // An empty text is accepted as it is and adds nothing to the total.
        if (text.empty())
            continue;
        try {
            // The decoded text is not used; what matters is that decoding does not throw.
            decoder.UnzipView(text);
        } catch (const std::exception& e) {
            Invalid("DataFiles: \"" + it.key() + "\" is not a data file (" + e.what() + ")");
        }
    }
    for (auto it = after->begin(); it != after->end(); ++it)
        total += it.value().get_ref<const std::string&>().size();
    if (total > DATA_FILES_MAX_TOTAL)
        Invalid("DataFiles: the eleven files are larger than " + std::to_string(DATA_FILES_MAX_TOTAL / 1024) +
                " KiB");
}

void CheckEvent(WriteContext& ctx, const DocPath& path, const std::string& uid, Op op,
                const std::optional<json>& before, const json& named) {
    RequireOwner(uid, path);
    if (op == Op::Delete) {
        // The game removes its events once they are a day old; a little
        // early is fine, its clock is not ours.
        if (before && IntField(before, "eventTime") > ctx.Now() - 23 * MICROS_PER_HOUR)
            Deny("events are deleted only when older than a day");
        return;
    }
    if (op == Op::Set)
        RequireFields(path, named, {"eventTime"});
}

void CheckLiked(WriteContext& ctx, const DocPath& path, const std::string& uid, Op op, const json& named) {
    RequireOwner(uid, path);
    if (op == Op::Delete)
        Deny("likes are withdrawn with \"like\": false, not deleted");
    if (op == Op::Set)
        RequireFields(path, named, {"eventTime", "like"});
    // A like carries the id of what it likes, so the same id is looked up in the collection that
    // fits the like's kind. This runs for updates too, so a like cannot be changed once its target
    // is gone.
    const char* target = path.kind == DocKind::LikedPuzzle ? "CreatedPuzzles/" : "CreatedThemes/";
    if (!ctx.Fields(target + path.id))
        Precondition(std::string(target) + path.id + " does not exist");
}

void CheckPlayed(WriteContext& ctx, const DocPath& path, const std::string& uid, Op op,
                 const std::optional<json>& after, const json& named) {
    RequireOwner(uid, path);
    if (op == Op::Delete)
        Deny("played-puzzle reports are never deleted");
    if (op == Op::Set)
        RequireFields(path, named, {"usedHints", "solved", "starsCount"});
    // Read from `after`, not `named`, so the range holds for the stored result even when an update
    // leaves the stars out.
    const auto stars = IntField(after, "starsCount");
    if (stars < 0 || stars > 3)
        Invalid("\"starsCount\" must be 0 to 3");
    const auto puzzle = ctx.Fields("CreatedPuzzles/" + path.id);
    if (!puzzle)
        Precondition("CreatedPuzzles/" + path.id + " does not exist");
    // A puzzle without a creatorId reads as an empty string, which cannot equal uid here because
    // RequireOwner has refused an empty one.
    if (StringField(puzzle, "creatorId") == uid)
        Deny("a creator does not report plays of their own puzzle");
    if (!PlayerOf(ctx, uid))
        Precondition("Players/" + uid + " does not exist yet");
}

// Compares the stated length with the real number of entries, then replays the moves on the given
// puzzle. Callers compare only "solutionLength" with the best known, so this equality is what
// keeps a short number from covering a long solution. CheckSolutionReplay gives a reason when it
// refuses.
void CheckSolution(const json& named, const std::string& compact) {
    const auto& solution = named["solution"];
    if (named["solutionLength"].get<int64_t>() != static_cast<int64_t>(solution.size()))
        Invalid("\"solutionLength\" is not the number of entries of \"solution\"");
    std::vector<int32_t> codes;
    for (const auto& code : solution) codes.push_back(code.get<int32_t>());
    if (const auto why = CheckSolutionReplay(compact, codes))
        Precondition("the solution was replayed and refused: " + *why);
}

// Ties the fields that repeat the path or the caller to their real values. For an id starting with
// 1a2b3c4d, "shortGuid" must be "#1a2b3c4d"; the guid test comes first, so those eight characters
// exist.
void CheckIdentity(const DocPath& path, const std::string& uid, const json& named) {
    if (!IsGuidString(path.id))
        Invalid(path.collection + ": the document id must be a guid");
    if (named["guid"] != path.id)
        Invalid("\"guid\" must be the document id");
    if (named["shortGuid"] != "#" + path.id.substr(0, 8))
        Invalid("\"shortGuid\" must be \"#\" and the first 8 characters of the guid");
    if (named["creatorId"] != uid)
        Deny("\"creatorId\" must be the signed-in player");
}

// Publishing and improving are separate paths. A set publishes a new puzzle once, under the
// caller's own id; an update can only replace the solution with a shorter one and does not look at
// uid, so it is open to every signed-in player.
void CheckCreatedPuzzle(WriteContext& ctx, const DocPath& path, const std::string& uid, Op op,
                        const std::optional<json>& before, const json& named) {
    if (op == Op::Delete)
        Deny("published puzzles are never deleted");
    if (op == Op::Update) {
        AllowOnly(path, named, {"solution", "solutionLength"});
        if (!named.contains("solution") || !named.contains("solutionLength"))
            Invalid("\"solution\" and \"solutionLength\" change together");
        // Strictly shorter: with 40 stored, 39 goes on to the replay and 40 is refused.
        if (named["solutionLength"].get<int64_t>() >= IntField(before, "solutionLength"))
            Precondition("the solution is not shorter than the stored one");
        // The replay uses the stored puzzle, since an update cannot name "jsonZipped".
        CheckSolution(named, StringField(before, "jsonZipped"));
        return;
    }
    if (before)
        Deny(path.path + " is already published");
    // A puzzle that was taken down is kept under a different path, so `before` is empty for it and
    // the test above would let it be published again.
    if (ctx.Fields(DocumentService::HiddenPath(false, path.id)))
        Deny(path.path + " was taken down by a moderator");
    RequireFields(path, named,
                  {"creationTime", "guid", "shortGuid", "creatorId", "jsonZipped", "size", "obstaclesArray",
                   "solutionLength", "solution", "score", "started", "solved", "solvedRatio", "oneStar",
                   "twoStars", "threeStars"});
    RequireZero(path, named,
                {"score", "started", "solved", "solvedRatio", "oneStar", "twoStars", "threeStars"});
    CheckIdentity(path, uid, named);
    const auto player = PlayerOf(ctx, uid);
    if (!player)
        Precondition("Players/" + uid + " does not exist yet");
    // Tested before the decoding and the replay, so a submission that comes too early costs
    // little.
    RequireWaitOver(player, "lastPuzzleSubmitDate", "hoursToPuzzleSubmission", ctx.Now(),
                    "puzzle submission");
    const auto& compact = named["jsonZipped"].get_ref<const std::string&>();
    std::shared_ptr<PuzzleDescription> description;
    try {
        description = PuzzleSerializer::DecodeZippedShortPuzzleDescription(compact);
    } catch (const std::exception& e) {
        Invalid(std::string("\"jsonZipped\" is not a puzzle: ") + e.what());
    }
    // "size" and "obstaclesArray" repeat what the zipped puzzle contains, so both are worked out
    // again from the decoded one. The JSON comparison of the array also depends on the order of
    // its entries.
    if (named["size"].get<int64_t>() != static_cast<int64_t>(description->m_tileDescriptions.size()))
        Invalid("\"size\" is not the puzzle's number of tiles");
    const json expected = FirestoreData::ObstaclesArray(solver::ObstaclesInfo(*description));
    if (named["obstaclesArray"] != expected)
        Invalid("\"obstaclesArray\" does not match the puzzle's obstacles");
    CheckSolution(named, compact);
}

// Follows the same steps as a new puzzle, but has no update path and no derived fields to compare:
// once the theme decodes, it is accepted.
void CheckCreatedTheme(WriteContext& ctx, const DocPath& path, const std::string& uid, Op op,
                       const std::optional<json>& before, const json& named) {
    if (op != Op::Set)
        Deny("published themes are never changed or deleted");
    if (before)
        Deny(path.path + " is already published");
    if (ctx.Fields(DocumentService::HiddenPath(true, path.id)))
        Deny(path.path + " was taken down by a moderator");
    RequireFields(path, named, {"creationTime", "guid", "shortGuid", "creatorId", "jsonZipped", "score"});
    RequireZero(path, named, {"score"});
    CheckIdentity(path, uid, named);
    const auto player = PlayerOf(ctx, uid);
    if (!player)
        Precondition("Players/" + uid + " does not exist yet");
    RequireWaitOver(player, "lastThemeSubmitDate", "hoursToThemeSubmission", ctx.Now(), "theme submission");
    // The game's own theme decoder, with its checks (container, size, a JSON object).
    try {
        ThemeSerializer::DecodeZippedShortTheme(named["jsonZipped"].get_ref<const std::string&>());
    } catch (const std::exception& e) {
        Invalid(std::string("\"jsonZipped\" is not a theme: ") + e.what());
    }
}

// No owner is checked, because the solution is shared by all players. It has to beat both the
// built-in reference and any stored solution.
void CheckNormalPuzzle(const RuleContext& rules, const DocPath& path, Op op,
                       const std::optional<json>& before, const json& named) {
    if (op != Op::Set)
        Deny("built-in puzzle solutions are only replaced");
    RequireFields(path, named, {"solutionLength", "solution"});
    const auto builtIn = rules.builtInPuzzles.find(path.id);
    if (builtIn == rules.builtInPuzzles.end())
        Precondition(path.id + " is not a built-in puzzle");
    const int64_t length = named["solutionLength"].get<int64_t>();
    // With a reference of 30 and 27 stored, best is 27 and only 26 or less goes on. A stored
    // length of 0, or none, leaves the reference as the mark.
    int64_t best = builtIn->second.referenceLength;
    if (before && IntField(before, "solutionLength") > 0)
        best = std::min(best, IntField(before, "solutionLength"));
    if (length >= best)
        Precondition("the solution is not shorter than the best known (" + std::to_string(best) + ")");
    CheckSolution(named, builtIn->second.jsonZipped);
}

}  // namespace

// Also reads floating-point numbers, dropping the fraction, so 2.9 gives 2. Any other type reads
// as 0, just like a missing field.
int64_t IntField(const std::optional<json>& fields, const char* name) {
    if (!fields || !fields->contains(name) || !(*fields)[name].is_number())
        return 0;
    return (*fields)[name].get<int64_t>();
}

// Only a JSON boolean can give true; the number 1 reads as false.
bool BoolField(const std::optional<json>& fields, const char* name) {
    return fields && fields->contains(name) && (*fields)[name].is_boolean() && (*fields)[name].get<bool>();
}

std::string StringField(const std::optional<json>& fields, const char* name) {
    if (!fields || !fields->contains(name) || !(*fields)[name].is_string())
        return "";
    return (*fields)[name].get<std::string>();
}

// Control reaches a checker only with a non-empty uid, which the checkers without an owner test
// depend on.
void CheckWrite(const RuleContext& rules, WriteContext& ctx, const std::string& uid, Op op,
                const DocPath& path, const std::optional<json>& before, const std::optional<json>& after,
                const json& named) {
    if (uid.empty())
        throw ServiceError(ErrorCode::Unauthenticated, "sign in first");
    // There is no default case, so compilers that warn about unhandled enum values can point out a
    // new DocKind.
    switch (path.kind) {
        case DocKind::GameInfo:
            // Deny throws, so this case does not run on into the next one.
            Deny("GameInfo is written by the service");
        case DocKind::Player:
            return CheckPlayer(rules, ctx, uid, op, path, before, named);
        case DocKind::DataFiles:
            return CheckDataFiles(path, uid, op, after, named);
        case DocKind::Event:
            return CheckEvent(ctx, path, uid, op, before, named);
        case DocKind::LikedPuzzle:
        case DocKind::LikedTheme:
            return CheckLiked(ctx, path, uid, op, named);
        case DocKind::PlayedPuzzle:
            return CheckPlayed(ctx, path, uid, op, after, named);
        case DocKind::CreatedPuzzle:
            return CheckCreatedPuzzle(ctx, path, uid, op, before, named);
        case DocKind::CreatedTheme:
            return CheckCreatedTheme(ctx, path, uid, op, before, named);
        case DocKind::NormalPuzzle:
            return CheckNormalPuzzle(rules, path, op, before, named);
    }
}

}  // namespace sw::service
