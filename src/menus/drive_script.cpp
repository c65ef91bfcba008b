/*
 * Plays a text script against the running game. Parse checks every line and stores it as a
 * Command, so a mistyped command or a malformed argument stops the script before anything is
 * played; Run then carries the commands out in order, queuing input or changing a setting and
 * calling the host's runFrame so that the game reacts. Targets are looked up when their command
 * runs, because the screen may have changed since the last one. Command fields serve several
 * commands: width and height also hold a cell's X and Z, and seconds also holds a slider's value.
 * DumpScreen describes the visible widgets as JSON.
 */
#include "menus/drive_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "localization/localization_manager.h"
#include "menus/popup_prompt.h"
#include "platform/engine/camera.h"
#include "platform/engine/display.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/runtime.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui/ui_contexts_manager.h"

namespace sw {

namespace {

using engine::Key;

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// "Control+C": the keys held together, in order; one name for a single key.
std::vector<std::string> KeyNames(std::string_view text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t plus = text.find('+', start);
        // Empty names are kept: "Control+" gives "Control" and "", and Parse then refuses the
        // command because KeyByName does not know "".
        names.emplace_back(text.substr(start, plus == std::string_view::npos ? plus : plus - start));
        if (plus == std::string_view::npos)
            return names;
        start = plus + 1;
    }
}

// Ignores case by lowering the name first, so the names in the table must be lower case. `key` is
// left untouched when the name is unknown.
bool KeyByName(std::string_view name, Key& key) {
    static const std::map<std::string, Key> KEYS{
        {"up", Key::UpArrow},
        {"down", Key::DownArrow},
        {"left", Key::LeftArrow},
        {"right", Key::RightArrow},
        {"w", Key::W},
        {"a", Key::A},
        {"s", Key::S},
        {"d", Key::D},
        {"tab", Key::Tab},
        {"1", Key::Alpha1},
        {"2", Key::Alpha2},
        {"3", Key::Alpha3},
        {"4", Key::Alpha4},
        {"5", Key::Alpha5},
        {"6", Key::Alpha6},
        {"7", Key::Alpha7},
        {"8", Key::Alpha8},
        {"9", Key::Alpha9},
        {"0", Key::Alpha0},
        {"c", Key::C},
        {"v", Key::V},
        {"z", Key::Z},
        {"y", Key::Y},
        {"r", Key::R},
        {"t", Key::T},
        {"escape", Key::Escape},
        {"esc", Key::Escape},
        {"f11", Key::F11},
        {"control", Key::Control},
        {"shift", Key::Shift},
        {"enter", Key::Return},
        {"return", Key::Return},
        {"backspace", Key::Backspace},
    };
    const auto it = KEYS.find(Lower(name));
    if (it == KEYS.end())
        return false;
    key = it->second;
    return true;
}

// The whole text must be a decimal number. "12x" fails because parsing stops before the end; empty
// text, a leading plus and a value too large for int fail too. Negative numbers pass, so callers
// check their own range.
bool ParseInt(std::string_view s, int& out) {
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return error == std::errc() && end == s.data() + s.size();
}

std::string Trim(std::string_view s) {
    // b and e bound the part that is kept, e excluded. In blank text they meet and the result is
    // empty.
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// The object's path of names under its canvas ("PuzzleHud/TopBar/Title").
std::string PathOf(const engine::GameObject& object) {
    std::string path = object.Name();
    // Parents are put in front while climbing: "Title" becomes "TopBar/Title" and then
    // "PuzzleHud/TopBar/Title".
    for (const engine::Transform* t = object.GetTransform().Parent(); t != nullptr; t = t->Parent())
        path = t->GetGameObject().Name() + "/" + path;
    return path;
}

// Every visible widget that takes input, in drawing order.
std::vector<ui::Selectable*> VisibleSelectables() {
    std::vector<ui::Selectable*> out;
    for (ui::Canvas* canvas : ui::Canvas::All())
        for (const ui::Canvas::Entry& e : canvas->Entries()) {
            // The graphics of one widget, such as a background and its label, lead to the same
            // parent Selectable. The search through `out` keeps only the first, which is why a
            // widget is listed once.
            ui::Selectable* s = e.graphic->GetGameObject().GetComponentInParent<ui::Selectable>();
            if (s != nullptr && s->IsActiveAndEnabled() && std::find(out.begin(), out.end(), s) == out.end())
                out.push_back(s);
        }
    return out;
}

// Without the zero-width marks that keep player text from being read as tags.
std::string Visible(std::string text) {
    static constexpr std::string_view ZWSP = "\xE2\x80\x8B";
    // The mark is three bytes long in UTF-8. The search goes on from the same position because
    // erasing pulls the following text there, so marks in a row are all removed.
    for (std::size_t at = text.find(ZWSP); at != std::string::npos; at = text.find(ZWSP, at))
        text.erase(at, 3);
    return text;
}

// Returns a rectangle of no size whose x and y are the middle: x 10 with width 40 gives 30.
ui::Rect Centre(const ui::Rect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0, 0};
}

// Press and release go into separate frames, so the game sees the finger down before it sees it
// lifted. Each tap therefore costs two frames.
void Tap(DriveScript::Host& host, engine::Vector2 at) {
    engine::Input::QueueTouchDown(0, at);
    host.runFrame();
    engine::Input::QueueTouchUp(0, at);
    host.runFrame();
}

}  // namespace

// Throws DriveError at the first bad line, so a script is returned only when all its lines passed.
// The first word is the command and the trimmed rest its argument: "slide volume 0.5" ends up as
// name "slide", text "volume" and seconds 0.5.
DriveScript DriveScript::Parse(std::string_view text) {
    DriveScript script;
    std::istringstream in{std::string(text)};
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        // Blank lines and # lines are counted too, so the number in an error matches the file.
        ++line;
        std::string l = Trim(raw);
        if (l.empty() || l[0] == '#')
            continue;
        Command c;
        c.line = line;
        const std::size_t space = l.find_first_of(" \t");
        c.name = l.substr(0, space);
        c.text = space == std::string::npos ? std::string() : Trim(l.substr(space));
        // Reads c.text at the moment of the call and quotes it if there is any: "frames x" reports
        // that frames needs a number of frames, not "x".
        const auto need = [&](bool ok, const std::string& what) {
            if (!ok)
                throw DriveError(
                    line, c.name + " needs " + what + (c.text.empty() ? "" : ", not \"" + c.text + "\""));
        };
        if (c.name == "frames") {
            need(ParseInt(c.text, c.number) && c.number >= 0 && c.number <= 1000000, "a number of frames");
        } else if (c.name == "wait") {
            char* end = nullptr;
            // strtof stops at the first character it cannot use, so `end` must reach the
            // terminator: "2s" is refused. It also accepts "inf" and "nan", which isfinite turns
            // away.
            c.seconds = std::strtof(c.text.c_str(), &end);
            need(!c.text.empty() && end != nullptr && *end == '\0' && std::isfinite(c.seconds) &&
                     c.seconds >= 0 && c.seconds <= 3600,
                 "a number of seconds");
        } else if (c.name == "tap-at") {
            std::istringstream at(c.text);
            std::string rest;
            // The second read has to fail: a third word, as in "0.5 0.5 1", makes the command
            // invalid.
            need(static_cast<bool>(at >> c.x >> c.y) && !(at >> rest) && c.x >= 0 && c.x <= 1 && c.y >= 0 &&
                     c.y <= 1,
                 "two fractions of the screen between 0 and 1 (x y)");
        } else if (c.name == "tap" || c.name == "tap-text") {
            need(!c.text.empty(), c.name == "tap" ? "a widget id" : "a text");
        } else if (c.name == "tap-cell") {
            std::istringstream cell(c.text);
            std::string x, z, rest;
            // Missing words leave their strings empty, and ParseInt refuses those. Negative cells
            // are accepted.
            cell >> x >> z >> rest;
            need(ParseInt(x, c.width) && ParseInt(z, c.height) && rest.empty(), "a board cell X Z");
        } else if (c.name == "slide") {
            // The value follows the last blank, so an id may itself contain blanks: "slide music
            // volume 0.5" has the id "music volume".
            const std::size_t gap = c.text.find_last_of(" \t");
            char* end = nullptr;
            if (gap != std::string::npos)
                c.seconds = std::strtof(c.text.c_str() + gap + 1, &end);
            need(gap != std::string::npos && end != nullptr && *end == '\0' && std::isfinite(c.seconds),
                 "a slider id and a value");
            // Cut only after the check, so that the error can quote the full argument.
            c.text = Trim(c.text.substr(0, gap));
        } else if (c.name == "key") {
            // One unknown name spoils the whole combination. An empty argument yields a single
            // empty name and is refused as well.
            bool known = true;
            for (const std::string& name : KeyNames(c.text)) {
                Key key;
                known = known && KeyByName(name, key);
            }
            need(known,
                 "a key name (Up, Down, Left, Right, Tab, 0 to 9, Z, Y, R, C, V, Escape, Enter...), "
                 "or keys held together (Control+C)");
        } else if (c.name == "language") {
            // This checks only that the name is a known language. Whether the game offers it is
            // decided by SetLanguage during Run.
            need(LocalizationManager::ParseLanguage(c.text) != LocalizationManager::Language::Unknown,
                 "English, French, Japanese, Spanish or Portuguese");
        } else if (c.name == "size") {
            // "1280x720" splits at index 4 into 1280 and 720. Only the first x splits, so
            // "1280x720x2" fails on "720x2".
            const std::size_t x = c.text.find('x');
            need(x != std::string::npos && ParseInt(c.text.substr(0, x), c.width) &&
                     ParseInt(c.text.substr(x + 1), c.height) && c.width >= 1 && c.height >= 1 &&
                     c.width <= 8192 && c.height <= 8192,
                 "WIDTHxHEIGHT between 1 and 8192");
        } else if (c.name == "screenshot" || c.name == "dump") {
            need(!c.text.empty(), "a file name");
        } else if (c.name == "plays") {
            need(!c.text.empty(), "solution codes or \"solution\"");
        } else if (c.name == "quit") {
            need(c.text.empty(), "nothing after it");
        } else {
            throw DriveError(line, "unknown command \"" + c.name + "\"");
        }
        script.m_commands.push_back(std::move(c));
    }
    return script;
}

// An unreadable file gives a plain runtime_error, since there is no script line to name. The bytes
// are read unchanged; a carriage return at a line's end is removed by the trimming in Parse.
DriveScript DriveScript::Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error(file + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

// Stops with DriveError at the first command that cannot be carried out; what earlier commands did
// stays done. Host functions other than runFrame are checked before use and may be empty.
void DriveScript::Run(Host& host) const {
    for (const Command& c : m_commands) {
        if (c.name == "frames") {
            for (int i = 0; i < c.number; ++i) host.runFrame();
        } else if (c.name == "wait") {
            // Adds up unscaled frame times until the wait is covered: with frames of 0.02 s, a
            // wait of 0.05 runs three. The guard ends the loop after a million frames if the clock
            // does not advance.
            float waited = 0;
            // A frame of game time at least, however short the wait.
            for (int guard = 0; waited < c.seconds && guard < 1000000; ++guard) {
                host.runFrame();
                waited += engine::Time::UnscaledDeltaTime();
            }
        } else if (c.name == "tap-at") {
            // Input points count from the bottom edge.
            Tap(host, {c.x * static_cast<float>(engine::Display::Width()),
                       (1.0f - c.y) * static_cast<float>(engine::Display::Height())});
        } else if (c.name == "tap") {
            // Layout is brought up to date first, because the tap goes to the rectangle the widget
            // has now.
            ui::EventSystem::LayoutAll();
            // The loop does not stop at the first match. When widgets share an id the last one
            // drawn is tapped.
            ui::Selectable* target = nullptr;
            for (ui::Selectable* s : VisibleSelectables())
                if (s->id == c.text)
                    target = s;
            if (target == nullptr)
                throw DriveError(c.line, "no visible widget has the id \"" + c.text + "\"");
            const ui::Rect r =
                Centre(target->GetGameObject().GetComponent<ui::RectTransform>()->ScreenRect());
            Tap(host, {r.x, r.y});
        } else if (c.name == "slide") {
            // A tap on the track where the value lies, as a finger sets it.
            ui::EventSystem::LayoutAll();
            ui::Slider* slider = nullptr;
            for (ui::Selectable* s : VisibleSelectables())
                if (s->id == c.text)
                    slider = dynamic_cast<ui::Slider*>(s);
            if (slider == nullptr)
                throw DriveError(c.line, "no visible slider has the id \"" + c.text + "\"");
            // Converts the value to a share of the track. On a slider from 0 to 10, the value 5
            // gives 0.5, which on a track at x 100 and 200 wide is x 200. Values outside the range
            // go to the nearer end, and a slider without a range is tapped at its left edge.
            const float span = slider->maxValue - slider->minValue;
            const float along =
                span > 0 ? std::clamp((c.seconds - slider->minValue) / span, 0.0f, 1.0f) : 0.0f;
            const ui::Rect r = slider->GetGameObject().GetComponent<ui::RectTransform>()->ScreenRect();
            Tap(host, {r.x + r.width * along, r.y + r.height * 0.5f});
        } else if (c.name == "tap-text") {
            ui::EventSystem::LayoutAll();
            // Widgets that take input are searched first, and plain texts only when none of them
            // matches. A button is thus preferred to a heading with the same words. Both
            // comparisons ignore the zero-width marks, so a script can write a player's text as it
            // looks.
            const ui::RectTransform* target = nullptr;
            for (ui::Selectable* s : VisibleSelectables())
                if (Visible(s->DisplayText()) == c.text)
                    target = s->GetGameObject().GetComponent<ui::RectTransform>();
            if (target == nullptr)
                for (ui::Canvas* canvas : ui::Canvas::All())
                    for (const ui::Canvas::Entry& e : canvas->Entries())
                        if (const auto* t = dynamic_cast<const ui::Text*>(e.graphic);
                            t != nullptr && Visible(t->ShownText()) == c.text)
                            target = t->GetGameObject().GetComponent<ui::RectTransform>();
            if (target == nullptr)
                throw DriveError(c.line, "no visible widget shows \"" + c.text + "\"");
            const ui::Rect r = Centre(target->ScreenRect());
            Tap(host, {r.x, r.y});
        } else if (c.name == "tap-cell") {
            const engine::Camera* camera = engine::Camera::Main();
            if (camera == nullptr)
                throw DriveError(c.line, "there is no board camera to tap through");
            // Cell X Z lies at world position (X, 0, Z), one unit per cell, and the camera turns
            // that into the screen point to touch.
            const engine::Vector3 at =
                camera->WorldToScreenPoint({static_cast<float>(c.width), 0.0f, static_cast<float>(c.height)});
            Tap(host, {at.x, at.y});
        } else if (c.name == "key") {
            // Keys held together go down in order and come up together.
            std::vector<Key> keys;
            for (const std::string& name : KeyNames(c.text)) {
                Key key;
                // The result can be ignored because Parse has already refused unknown names, so
                // `key` is set here.
                KeyByName(name, key);
                keys.push_back(key);
            }
            for (const Key key : keys) engine::Input::QueueKey(key, true);
            // This frame shows the game the keys as held; without it, press and release would
            // arrive together.
            host.runFrame();
            for (const Key key : keys) engine::Input::QueueKey(key, false);
            host.runFrame();
        } else if (c.name == "language") {
            LocalizationManager* l = LocalizationManager::Instance;
            // SetLanguage returns false for a language the game does not offer, which ends the
            // script just as a missing manager does.
            if (l == nullptr || !l->SetLanguage(LocalizationManager::ParseLanguage(c.text)))
                throw DriveError(c.line, "the language cannot be changed here");
            host.runFrame();
        } else if (c.name == "size") {
            if (host.resize)
                host.resize(c.width, c.height);
            else
                engine::Display::SetScreenSize(c.width, c.height);
            host.runFrame();
        } else if (c.name == "screenshot") {
            // This message stands when the host has no screenshot function. A function that fails
            // can replace it with its own reason.
            std::string error = "pictures need the desktop game";
            if (!host.screenshot || !host.screenshot(c.text, error))
                throw DriveError(c.line, c.text + ": " + error);
        } else if (c.name == "dump") {
            ui::EventSystem::LayoutAll();
            std::ofstream out(c.text, std::ios::binary);
            out << DumpScreen();
            // One check covers both failures: a stream that never opened and a write that did not
            // complete.
            if (!out.flush())
                throw DriveError(c.line, c.text + ": cannot be written");
        } else if (c.name == "plays") {
            std::string error = "plays need the game's puzzle screen";
            if (!host.plays || !host.plays(c.text, error))
                throw DriveError(c.line, error);
        } else if (c.name == "quit") {
            return;
        }
    }
}

// Lists graphics in drawing order, each as a widget that takes input or as a plain text, icon or
// image. Positions are in pixels from the top left corner.
std::string DumpScreen() {
    using nlohmann::json;
    json dump;
    dump["scene"] =
        engine::Runtime::HasCurrent() ? engine::Runtime::Current().Scenes().ActiveSceneName() : "";
    const UIContext* context =
        UIContextsManager::Main != nullptr ? UIContextsManager::Main->GetCurrentContext() : nullptr;
    dump["context"] = context != nullptr ? json(context->m_name) : json(nullptr);
    const PopupPrompt* popup = PopupPrompt::VisiblePopup();
    dump["popup"] = popup != nullptr ? json(popup->GetGameObject().Name()) : json(nullptr);
    const float screenHeight = static_cast<float>(engine::Display::Height());
    const auto rect = [screenHeight](const ui::Rect& r) {
        // Screen rectangles count y from the bottom, the dump from the top. On a screen 720 high,
        // a rectangle at y 100 and 50 high has its top edge at 150 and is written with y 570.
        return json{{"x", r.x}, {"y", screenHeight - r.YMax()}, {"width", r.width}, {"height", r.height}};
    };
    json widgets = json::array();
    std::vector<const ui::Selectable*> seen;
    for (ui::Canvas* canvas : ui::Canvas::All())
        for (const ui::Canvas::Entry& e : canvas->Entries()) {
            const ui::Graphic& g = *e.graphic;
            const engine::GameObject& object = g.GetGameObject();
            const ui::RectTransform* rt = object.GetComponent<ui::RectTransform>();
            if (rt == nullptr)
                continue;
            // What a mask hides is not visible: only the part inside it counts.
            ui::Rect shown = rt->ScreenRect();
            if (e.clipped) {
                // A partly masked widget is reported with the part that shows, and one wholly
                // outside its mask is left out.
                shown = shown.Intersect(e.clip);
                if (shown.width <= 0 || shown.height <= 0)
                    continue;
            }
            // Looks only on the graphic's own object, not on its parents. A label on a child
            // object of a button therefore gets a Text entry beside the button's own.
            if (const ui::Selectable* s = object.GetComponent<ui::Selectable>();
                s != nullptr && s->IsActiveAndEnabled()) {
                if (std::find(seen.begin(), seen.end(), s) != seen.end())
                    continue;
                seen.push_back(s);
                // A widget without an id is listed by its path. The path is for reading only: the
                // tap command compares ids and would not find it.
                json w{{"id", s->id.empty() ? PathOf(object) : s->id},
                       {"kind", s->Kind()},
                       {"text", Visible(s->DisplayText())},
                       {"rect", rect(shown)},
                       {"interactable", s->IsInteractableInHierarchy() && e.interactable}};
                // ValueJson returns JSON as text. Parsing it stores a real number, string or
                // object rather than a quoted copy; empty text means there is no value to list.
                if (const std::string value = s->ValueJson(); !value.empty())
                    w["value"] = json::parse(value);
                widgets.push_back(std::move(w));
                continue;
            }
            const auto* text = dynamic_cast<const ui::Text*>(&g);
            json w{{"id", rt->id.empty() ? PathOf(object) : rt->id},
                   {"kind",
                    text != nullptr ? (text->Family() == ui::FontFamily::Icons ? "Icon" : "Text") : "Image"},
                   {"rect", rect(shown)},
                   {"interactable", false}};
            if (text != nullptr) {
                w["text"] = Visible(text->ShownText());
                // The box of the letters themselves, which can differ from the text's rectangle.
                // It is cut to the mask as well and omitted when nothing of it remains.
                ui::Rect glyphs = text->GlyphBounds();
                if (e.clipped)
                    glyphs = glyphs.Intersect(e.clip);
                if (glyphs.width > 0 && glyphs.height > 0)
                    w["glyphs"] = rect(glyphs);
            }
            widgets.push_back(std::move(w));
        }
    dump["widgets"] = std::move(widgets);
    // The argument 1 puts each entry on its own line, indented by one space per level.
    return dump.dump(1) + "\n";
}

}  // namespace sw
