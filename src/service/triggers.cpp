/*
 * Updates the counters and copied fields that depend on a document whenever that document is
 * written. ApplyTriggers chooses a handler by the document's kind and by its state before and
 * after the write, where an empty state means there was or is no document. Likes and play reports
 * are counted as the difference between the two states, so a changed report replaces its earlier
 * share. The handlers write through Add and Set, and they rely on ctx.Fields returning what an
 * earlier ctx.SetFields stored, since several of them change one document more than once.
 */
#include "service/schema.h"
#include "service/write_rules.h"

namespace sw::service {

namespace {

using json = nlohmann::json;

constexpr const char* GAME_INFO = "GameInfo/Info";

// Adds to int fields of a document that exists (a counter of a missing
// document has nothing to count for).
void Add(WriteContext& ctx, const std::string& path,
         const std::vector<std::pair<const char*, int64_t>>& deltas) {
    // When all deltas are zero the document is neither read nor written.
    bool any = false;
    for (const auto& [field, delta] : deltas) any = any || delta != 0;
    if (!any)
        return;
    auto fields = ctx.Fields(path);
    if (!fields)
        return;
    for (const auto& [field, delta] : deltas) (*fields)[field] = IntField(fields, field) + delta;
    ctx.SetFields(path, std::move(*fields));
}

// Overwrites the given fields of an existing document and stores it only if a value really
// differs, so repeating a call causes no further write.
void Set(WriteContext& ctx, const std::string& path, const json& values) {
    auto fields = ctx.Fields(path);
    if (!fields)
        return;
    bool changed = false;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // The contains test comes first because operator[] would insert a null for a missing key.
        if (!fields->contains(it.key()) || (*fields)[it.key()] != it.value()) {
            (*fields)[it.key()] = it.value();
            changed = true;
        }
    }
    if (changed)
        ctx.SetFields(path, std::move(*fields));
}

int64_t Liked(const std::optional<json>& doc) {
    return BoolField(doc, "like") ? 1 : 0;
}

void OnLike(WriteContext& ctx, const DocPath& path, const std::optional<json>& before,
            const std::optional<json>& after) {
    // A like changed from false to true gives 1, one withdrawn gives -1, and an edit that leaves
    // it alone gives 0 and stops here.
    const int64_t delta = Liked(after) - Liked(before);
    if (delta == 0)
        return;
    const bool puzzle = path.kind == DocKind::LikedPuzzle;
    const std::string target = (puzzle ? "CreatedPuzzles/" : "CreatedThemes/") + path.id;
    // If the liked document is gone, its creator is not known, so neither score changes.
    const auto doc = ctx.Fields(target);
    if (!doc)
        return;
    Add(ctx, target, {{"score", delta}});
    Add(ctx, "Players/" + StringField(doc, "creatorId"),
        {{puzzle ? "puzzleCreatorScore" : "themeCreatorScore", delta}});
}

// What one played-puzzle report adds to its puzzle's and its player's counts.
struct Report {
    // The three star counters are 0 or 1 and say which result was reached; `stars` is the number
    // itself.
    int64_t started = 0, solved = 0, one = 0, two = 0, three = 0, stars = 0;
};
Report ReportOf(const std::optional<json>& doc) {
    Report r;
    // No document means all zeros, so a first report counts in full and a deleted one is taken
    // back in full.
    if (!doc)
        return r;
    r.started = 1;
    if (BoolField(doc, "solved")) {
        r.solved = 1;
        // Stars count only for a solved puzzle.
        const int64_t stars = IntField(doc, "starsCount");
        r.one = stars == 1;
        r.two = stars == 2;
        r.three = stars == 3;
        r.stars = stars;
    }
    return r;
}

void OnPlayed(WriteContext& ctx, const DocPath& path, const std::optional<json>& before,
              const std::optional<json>& after) {
    // A solved report going from 2 stars to 3 leaves started and solved alone, adds -1 to twoStars
    // and 1 to threeStars, and gives the player 1 more star.
    const Report a = ReportOf(after), b = ReportOf(before);
    const std::string puzzlePath = "CreatedPuzzles/" + path.id;
    Add(ctx, puzzlePath,
        {{"started", a.started - b.started},
         {"solved", a.solved - b.solved},
         {"oneStar", a.one - b.one},
         {"twoStars", a.two - b.two},
         {"threeStars", a.three - b.three}});
    // Read again after Add, because the ratio needs the new counts: 3 solved of 4 started gives
    // 0.75. With none started it is 0, which avoids a division by zero.
    if (const auto puzzle = ctx.Fields(puzzlePath)) {
        const int64_t started = IntField(puzzle, "started");
        const double ratio = started > 0 ? static_cast<double>(IntField(puzzle, "solved")) / started : 0.0;
        Set(ctx, puzzlePath, {{"solvedRatio", ratio}});
    }
    // The player's counts change even when the puzzle no longer exists.
    Add(ctx, "Players/" + path.ownerUid,
        {{"puzzlesSolvedCount", a.solved - b.solved}, {"onlineStars", a.stars - b.stars}});
}

void OnPublished(WriteContext& ctx, const DocPath& path) {
    const bool puzzle = path.kind == DocKind::CreatedPuzzle;
    const auto doc = ctx.Fields(path.path);
    const std::string creator = "Players/" + StringField(doc, "creatorId");
    const auto player = ctx.Fields(creator);
    // The name comes from the player's document and replaces whatever name the write carried.
    Set(ctx, path.path, {{"creatorName", StringField(player, "username")}});
    const auto info = ctx.Fields(GAME_INFO);
    Add(ctx, GAME_INFO, {{puzzle ? "createdPuzzlesCount" : "createdThemesCount", 1}});
    Add(ctx, creator, {{puzzle ? "puzzlesSubmittedCount" : "themesSubmittedCount", 1}});
    // The waiting time is copied into the player's document together with the date, so a later
    // change in GameInfo reaches the player only with the next submission.
    if (puzzle)
        Set(ctx, creator,
            {{"lastPuzzleSubmitDate", ctx.Now()},
             {"hoursToPuzzleSubmission", IntField(info, "hoursToPuzzleSubmission")}});
    else
        Set(ctx, creator,
            {{"lastThemeSubmitDate", ctx.Now()},
             {"hoursToThemeSubmission", IntField(info, "hoursToThemeSubmission")}});
}

void OnRename(WriteContext& ctx, const DocPath& path, const std::string& username) {
    const auto info = ctx.Fields(GAME_INFO);
    Set(ctx, path.path,
        {{"lastUsernameChangeDate", ctx.Now()},
         {"hoursToUsernameChange", IntField(info, "hoursToUsernameChange")}});
    for (const char* collection : {"CreatedPuzzles", "CreatedThemes"}) {
        QuerySpec query;
        query.collection = collection;
        query.where.push_back({"creatorId", FieldType::String, QueryFilter::Op::Equal, path.id});
        // The default limit of 100 would leave a busy creator's remaining documents under the old
        // name.
        query.limit = 1000000;
        // Only the path of each result is used; Set reads the fields through the context, which
        // keeps changes made there earlier in the same write.
        for (const auto& doc : ctx.Transaction().Query(query))
            Set(ctx, doc.path, {{"creatorName", username}});
    }
}

}  // namespace

void ApplyTriggers(WriteContext& ctx, const DocPath& path, const std::optional<json>& before,
                   const std::optional<json>& after) {
    switch (path.kind) {
        case DocKind::LikedPuzzle:
        case DocKind::LikedTheme:
            return OnLike(ctx, path, before, after);
        case DocKind::PlayedPuzzle:
            return OnPlayed(ctx, path, before, after);
        case DocKind::CreatedPuzzle:
        case DocKind::CreatedTheme:
            // Only creation counts as publishing; edits and deletions leave the totals as they
            // are.
            if (!before && after)
                OnPublished(ctx, path);
            return;
        case DocKind::Player:
            // A new player has no earlier name to replace, so creation is not a rename.
            if (before && after && StringField(before, "username") != StringField(after, "username"))
                OnRename(ctx, path, StringField(after, "username"));
            return;
        default:
            return;
    }
}

}  // namespace sw::service
