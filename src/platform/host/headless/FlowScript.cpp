/*
 * Turns the text of a flow into device settings and a list of commands, stopping at the first
 * error. Each line is split into tokens, looked up in one table, checked for argument count and
 * place, and converted by the table's argument letters; it then either changes the setup or joins
 * the commands. Meanwhile the parser follows the flow as it would run: whether an application is
 * started, which fingers are down and which files are named. The functions at the end word limits
 * and shorten tokens for messages, and the file reader and the runner use them too.
 */
#include "platform/host/headless/FlowScript.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "platform/host/ParseNumber.hpp"
#include "platform/input/DesktopKeyNames.hpp"

namespace quillet {

namespace {

using Kind = FlowCommand::Kind;

// Whether a token was quoted matters later: a quoted word is never a command and never a number,
// though it may be a text that looks like one.
struct Token {
    std::string text;
    bool quoted = false;
};

// Where a command may stand: Setup before the first start, Run while no exit has been given since
// the last start, Record at any point after a start, even after exit.
enum class Phase { Setup, Start, Run, Record };

struct Syntax {
    std::string_view name;
    // The length of args is also the number of arguments the command requires; none is optional.
    Phase phase;
    // One letter per argument: n a coordinate, d a distance (0 or more), m a duration in ms,
    // c a frame count, f a finger id, i a screen size, u a seed, t a text, w wheel notches.
    std::string_view args;
    std::string_view usage;
    Kind kind = Kind::Start;  // for commands after start
};

// The one list of commands. Setup rows leave the kind at its default, since they go to applySetup
// by name and never become commands. A new Setup row therefore needs a branch there, which ignores
// names it does not know, and any other new row needs a case in the runner's switch.
constexpr std::array kSyntax{
    Syntax{"device", Phase::Setup, "t", "NAME"},
    Syntax{"screen", Phase::Setup, "ii", "W H"},
    Syntax{"model", Phase::Setup, "t", "\"TEXT\""},
    Syntax{"platform", Phase::Setup, "t", "\"TEXT\""},
    Syntax{"locale", Phase::Setup, "t", "ll_CC"},
    Syntax{"datadir", Phase::Setup, "t", "PATH"},
    Syntax{"seed", Phase::Setup, "u", "N"},
    Syntax{"start", Phase::Start, "", "", Kind::Start},
    Syntax{"wait", Phase::Run, "m", "MS", Kind::Wait},
    Syntax{"frames", Phase::Run, "c", "N", Kind::Frames},
    Syntax{"down", Phase::Run, "fnn", "ID X Y", Kind::Down},
    Syntax{"move", Phase::Run, "fnn", "ID X Y", Kind::Move},
    Syntax{"up", Phase::Run, "fnn", "ID X Y", Kind::Up},
    Syntax{"tap", Phase::Run, "nn", "X Y", Kind::Tap},
    Syntax{"drag", Phase::Run, "nnnnm", "X1 Y1 X2 Y2 MS", Kind::Drag},
    Syntax{"hold", Phase::Run, "nnm", "X Y MS", Kind::Hold},
    Syntax{"pinch", Phase::Run, "nnddm", "CX CY D0 D1 MS", Kind::Pinch},
    // Notches of the wheel at X Y, positive away from the user; fractional ones a touchpad's.
    Syntax{"wheel", Phase::Run, "nnw", "X Y DY", Kind::Wheel},
    // A phone key, or an editing key of the computer's keyboard ("return", "shift+left", "ctrl+v").
    Syntax{"key", Phase::Run, "t", "back|menu|search|quit|EDITING-KEY", Kind::Key},
    // Typed on the computer's keyboard, one character a frame.
    Syntax{"type", Phase::Run, "t", "\"TEXT\"", Kind::Type},
    Syntax{"clipboard", Phase::Run, "t", "\"TEXT\"", Kind::Clipboard},
    Syntax{"suspend", Phase::Run, "", "", Kind::Suspend},
    Syntax{"resume", Phase::Run, "", "", Kind::Resume},
    Syntax{"exit", Phase::Run, "", "", Kind::Exit},
    Syntax{"shot", Phase::Record, "t", "NAME.png", Kind::Shot},
    Syntax{"dump", Phase::Record, "t", "NAME.json", Kind::Dump},
};

constexpr int kMinScreen = 16, kMaxScreen = 8192;
// Beyond these a flow would run for hours of real time or place fingers nowhere near a screen.
constexpr double kMaxCoordinate = 1e6;
// The error texts in parseLine spell out this limit and the one for frames as 86400000 and
// 5184000, so a change here needs one there.
constexpr double kMaxDurationMs = 24.0 * 60 * 60 * 1000;  // a day of virtual time
constexpr std::int64_t kMaxFrames = 24LL * 60 * 60 * 60;  // a day of frames
constexpr double kMaxNotches = 1000;                      // far more than a hand turns at once

// Splits a line into words and "quoted texts" (with \" and \\ inside); '#' outside quotes ends it.
std::optional<std::vector<Token>> tokenize(std::string_view line, std::string& error) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A carriage return counts as a blank, so files with Windows line ends read the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token t{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                // Only a quote or another backslash can be escaped. Any other backslash stays as
                // written: \n inside quotes gives two characters, not a line break.
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    t.text += line[i++];
                else
                    t.text += q;
            }
            // Lines are split before this runs, so a quoted text cannot continue on the next line.
            if (!closed) {
                error = "a quoted text is not closed";
                return std::nullopt;
            }
            out.push_back(std::move(t));
        } else {
            // A quote or '#' ends a bare word even without a blank before it: type"hi" gives the
            // two tokens type and hi, and back#x gives only back.
            const std::size_t end = line.find_first_of(" \t\r#\"", i);
            const std::size_t stop = end == std::string_view::npos ? line.size() : end;
            out.push_back({std::string(line.substr(i, stop - i)), false});
            i = stop;
        }
    }
    // Blank lines and lines with only a comment give an empty list, which is not an error.
    return out;
}

// The name must be longer than its suffix, so ".png" alone is refused, and the length test also
// keeps front() from being called on an empty name. With neither a slash nor a leading dot
// allowed, the name cannot point outside the out folder.
bool validFileName(std::string_view name, std::string_view suffix) {
    if (name.size() <= suffix.size() || !name.ends_with(suffix) || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

// Good for one text only: run moves the result out, and the other members carry what earlier lines
// have established.
class Parser {
public:
    FlowParse run(std::string_view text) {
        if (text.size() > kMaxFlowBytes) {
            fail(0, flowTooLargeMessage());
            return std::move(_result);
        }
        int line = 0;
        std::size_t pos = 0;
        while (pos <= text.size() && !_result.error) {
            const std::size_t nl = text.find('\n', pos);
            const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
            ++line;
            // Measured before the line is split, so that an overlong line is never copied into
            // tokens.
            if (end - pos > kMaxFlowLineBytes) {
                fail(line, "the line is longer than " + limitInWords(kMaxFlowLineBytes) +
                               ", the most a flow line may hold");
                break;
            }
            parseLine(text.substr(pos, end - pos), line);
            if (nl == std::string_view::npos) break;
            pos = nl + 1;
        }
        // An empty flow is a mistake (a wrong file, a cut copy), not a run that did nothing.
        if (!_result.error && _result.script.commands.empty())
            fail(line, "the flow has no commands (it needs at least start)");
        return std::move(_result);
    }

private:
    void fail(int line, std::string message) {
        // Keeps the first error, so a later call cannot replace the message that names the real
        // cause.
        if (!_result.error) _result.error = FlowError{line, std::move(message)};
    }

    // The order of the checks decides which error is shown: the command's name, then the number of
    // arguments, then its place, and only then the values. A misplaced command with a bad number
    // is reported as misplaced.
    void parseLine(std::string_view text, int line) {
        std::string tokError;
        auto tokens = tokenize(text, tokError);
        if (!tokens) return fail(line, tokError);
        if (tokens->empty()) return;
        const Token& head = tokens->front();
        const auto syntax = std::find_if(kSyntax.begin(), kSyntax.end(), [&](const Syntax& s) {
            return !head.quoted && s.name == head.text;
        });
        if (syntax == kSyntax.end()) return fail(line, "unknown command \"" + echoedToken(head.text) + "\"");
        const Syntax& s = *syntax;
        // Reused in the messages about single arguments, as in: "x" is not a number (tap wants X
        // Y).
        const std::string want = std::string(s.name) +
                                 (s.usage.empty() ? " takes no arguments" : " wants " + std::string(s.usage));
        if (tokens->size() - 1 != s.args.size()) return fail(line, want);
        if (!checkPhase(s, line)) return;

        FlowCommand cmd;
        cmd.kind = s.kind;
        cmd.line = line;
        // Kept out of the argument list because a double is exact for whole numbers only up to
        // 2^53, while a seed may use all 64 bits.
        std::uint64_t seed = 0;
        int screen[2] = {0, 0};
        int screenIndex = 0;
        for (std::size_t a = 0; a < s.args.size(); ++a) {
            const Token& t = (*tokens)[a + 1];
            const char kind = s.args[a];
            // A text is taken as it stands, quoted or not, so type 12 types the two digits, and ""
            // is an empty text. No row has more than one, so one field is enough.
            if (kind == 't') {
                cmd.text = t.text;
                continue;
            }
            const auto bad = [&](std::string_view what) {
                fail(line, "\"" + echoedToken(t.text) + "\" is not " + std::string(what) + " (" + want + ")");
            };
            if (t.quoted) return bad("a number");
            switch (kind) {
                case 'n':
                case 'd':
                case 'm': {
                    const auto v = parseDouble(t.text);
                    if (!v) return bad("a number");
                    // Coordinates may be negative, which allows a touch outside the screen;
                    // distances and times may not.
                    if (kind != 'n' && *v < 0) return bad("a number of 0 or more");
                    if (kind == 'n' && std::fabs(*v) > kMaxCoordinate)
                        return bad("a coordinate within 1000000 pixels of the screen's corner");
                    if (kind == 'd' && *v > kMaxCoordinate)
                        return bad("a distance of at most 1000000 pixels");
                    if (kind == 'm' && *v > kMaxDurationMs)
                        return bad("a time of at most a day (86400000 ms)");
                    cmd.args.push_back(*v);
                    break;
                }
                case 'w': {
                    const auto v = parseDouble(t.text);
                    if (!v) return bad("a number");
                    // Parts of a notch such as 0.5 pass, but a turn of 0 is refused because it
                    // would move nothing.
                    if (*v == 0 || std::fabs(*v) > kMaxNotches)
                        return bad("a turn of the wheel (notches, not 0, at most 1000 either way)");
                    cmd.args.push_back(*v);
                    break;
                }
                case 'c': {
                    const auto v = parseInteger<std::int64_t>(t.text);
                    if (!v || *v < 0) return bad("a whole number of 0 or more");
                    if (*v > kMaxFrames) return bad("at most a day of frames (5184000)");
                    cmd.args.push_back(static_cast<double>(*v));
                    break;
                }
                case 'f': {
                    const auto v = parseInteger<std::int64_t>(t.text);
                    if (!v || *v < 0) return bad("a finger number (a whole number of 0 or more)");
                    // Stored apart from the numbers, so X and Y are the first two arguments of
                    // down, move and up just as they are for tap.
                    cmd.finger = *v;
                    break;
                }
                case 'i': {
                    const auto v = parseInteger<int>(t.text);
                    if (!v || *v < kMinScreen || *v > kMaxScreen)
                        return bad("a screen size (" + std::to_string(kMinScreen) + " to " +
                                   std::to_string(kMaxScreen) + " pixels)");
                    // Only the screen row uses this letter, and twice, so the index stays within
                    // the two places.
                    screen[screenIndex++] = *v;
                    break;
                }
                case 'u': {
                    const auto v = parseInteger<std::uint64_t>(t.text);
                    if (!v) return bad("a whole number");
                    seed = *v;
                    break;
                }
            }
        }
        // Setup lines end here and leave no command, so a flow made only of them is still reported
        // as having none.
        if (s.phase == Phase::Setup) return applySetup(s.name, cmd.text, screen, seed, line);
        // checkCommand must come first: note records the effect of a command that has been
        // accepted, and the command is moved away only after both have read it.
        if (!checkCommand(cmd)) return;
        note(cmd);
        _result.script.commands.push_back(std::move(cmd));
    }

    // Judges a command by what the lines before it have done, without changing any of that.
    bool checkPhase(const Syntax& s, int line) {
        const std::string name(s.name);
        if (s.phase == Phase::Setup && _started) {
            fail(line, name + " must come before start");
            return false;
        }
        // Whether the application quits itself on an input only the run knows; with none since
        // the last start it cannot have.
        if (s.phase == Phase::Start && _started && !_mayHaveEnded) {
            fail(line, (_starts == 1 ? "start given a second time (first on line "
                                     : "start given again (the last on line ") +
                           std::to_string(_startLine) +
                           ") while the application still runs, nothing between could end it: put exit "
                           "before it");
            return false;
        }
        if ((s.phase == Phase::Run || s.phase == Phase::Record) && !_started) {
            fail(line, name + " needs the application started: put start before it");
            return false;
        }
        // Line numbers begin at 1, so 0 can stand for no exit since the last start.
        if (s.phase == Phase::Run && _exitLine) {
            fail(line, name + " after exit (line " + std::to_string(_exitLine) +
                           "): only shot, dump and start may follow");
            return false;
        }
        return true;
    }

    // Updates what the later checks rely on. A start wipes the exit, the possible end and the
    // fingers of the application before it, but not the file names.
    void note(const FlowCommand& c) {
        switch (c.kind) {
            case Kind::Start:
                // A fresh application, with no finger on its screen.
                _started = true;
                ++_starts;
                _startLine = c.line;
                _exitLine = 0;
                _mayHaveEnded = false;
                _down.clear();
                break;
            case Kind::Exit:
                _exitLine = c.line;
                _mayHaveEnded = true;
                break;
            // Neither reaches the application as an input or an event.
            case Kind::Wait:
            case Kind::Frames:
            case Kind::Clipboard:
            case Kind::Shot:
            case Kind::Dump:
                break;
            default:
                // Touches, the wheel, keys, typing, suspend and resume all count, so a new kind of
                // command is taken as a possible end unless it is listed above.
                _mayHaveEnded = true;
                break;
        }
    }

    // Values are assigned, not collected, so a repeated setup line replaces the earlier one:
    // screen 320 480 followed by screen 640 960 leaves 640 by 960.
    void applySetup(std::string_view name, const std::string& text, const int* screen, std::uint64_t seed,
                    int line) {
        FlowSetup& setup = _result.script.setup;
        if (name == "device") {
            // Refused while parsing, with the known names listed, so that a misspelt device is
            // found before anything runs.
            if (!findDevicePreset(text)) {
                std::string names;
                for (const auto& p : devicePresets())
                    names += (names.empty() ? "" : ", ") + std::string(p.name);
                return fail(line, "unknown device \"" + echoedToken(text) + "\" (one of " + names + ")");
            }
            setup.device.device = text;
        } else if (name == "screen") {
            setup.device.screenWidth = screen[0];
            setup.device.screenHeight = screen[1];
        } else if (name == "model") {
            setup.device.model = text;
        } else if (name == "platform") {
            setup.device.platformName = text;
        } else if (name == "locale") {
            const auto loc = parseLocale(text);
            if (!loc)
                return fail(line, "\"" + echoedToken(text) + "\" is not a locale such as en_GB or pt_BR");
            setup.device.language = loc->language;
            setup.device.country = loc->country;
        } else if (name == "datadir") {
            // A quoted empty text passes the argument count, and joined to the out folder it would
            // mean that folder itself.
            if (text.empty()) return fail(line, "datadir wants a folder");
            setup.dataDir = text;
        } else if (name == "seed") {
            setup.seed = seed;
        }
    }

    // Passes when the finger's state is the wanted one: up for a new touch, down for a move or a
    // lift. The message follows from the state actually found.
    bool checkFinger(std::int64_t id, bool wantDown, int line) {
        const bool down = _down.count(id) != 0;
        if (down == wantDown) return true;
        fail(line, "finger " + std::to_string(id) + (down ? " is already down" : " is not down"));
        return false;
    }

    // Checks that depend on the command itself. It is not a pure test: down, up, shot and dump
    // also record the finger or the file name, so it must run exactly once for each command.
    bool checkCommand(const FlowCommand& c) {
        switch (c.kind) {
            case Kind::Down:
                if (!checkFinger(c.finger, false, c.line)) return false;
                _down.insert(c.finger);
                return true;
            case Kind::Move:
                return checkFinger(c.finger, true, c.line);
            case Kind::Up:
                if (!checkFinger(c.finger, true, c.line)) return false;
                _down.erase(c.finger);
                return true;
            // These gestures are taken to use finger 1, and a pinch fingers 1 and 2. After down 1
            // a tap is refused, after down 3 it passes. They leave the set of fingers unchanged.
            case Kind::Tap:
            case Kind::Drag:
            case Kind::Hold:
                return checkFinger(1, false, c.line);
            case Kind::Pinch:
                return checkFinger(1, false, c.line) && checkFinger(2, false, c.line);
            case Kind::Key:
                // The runner looks names up with the same function, so both agree on what an
                // editing key is.
                if (c.text == "back" || c.text == "menu" || c.text == "search" || c.text == "quit" ||
                    parseDesktopKeyName(c.text))
                    return true;
                fail(c.line, "unknown key \"" + echoedToken(c.text) + "\" (back, menu, search, quit, " +
                                 desktopKeyNames() + ")");
                return false;
            case Kind::Shot:
            case Kind::Dump: {
                const bool shot = c.kind == Kind::Shot;
                if (!validFileName(c.text, shot ? ".png" : ".json")) {
                    fail(c.line, std::string(shot ? "shot" : "dump") + " wants a file name ending in " +
                                     (shot ? ".png" : ".json") + " (letters, digits, '-', '_', '.')");
                    return false;
                }
                // emplace leaves an existing entry alone, so the message can name the line that
                // used the file first.
                const auto [it, fresh] = _files.emplace(c.text, c.line);
                if (!fresh) {
                    fail(c.line,
                         echoedToken(c.text) + " is already written on line " + std::to_string(it->second));
                    return false;
                }
                return true;
            }
            default:
                return true;
        }
    }

    FlowParse _result;
    bool _started = false;
    // Only chooses the wording of the error about a repeated start: "first on line" after one
    // start, "the last on line" after more.
    int _starts = 0;
    int _startLine = 0;
    // Since the last start, something the application could have quit on.
    bool _mayHaveEnded = false;
    int _exitLine = 0;
    // The fingers that explicit down commands have left on the screen at this point of the flow.
    std::set<std::int64_t> _down;
    // Each file name with the line that writes it. Kept across starts, because all applications of
    // a flow write to the same out folder and a later one would overwrite an earlier one's file.
    std::map<std::string, int> _files;
};

}  // namespace

FlowParse parseFlowScript(std::string_view text) {
    return Parser().run(text);
}

// Uses MiB only for whole multiples, so 65536 becomes "64 KiB (65536 bytes)". The KiB figure drops
// any remainder, so it is exact only for multiples of 1024.
std::string limitInWords(std::size_t bytes) {
    const bool mebibytes = bytes % (std::size_t{1} << 20) == 0;
    return std::to_string(mebibytes ? bytes >> 20 : bytes >> 10) + (mebibytes ? " MiB (" : " KiB (") +
           std::to_string(bytes) + " bytes)";
}

std::string flowTooLargeMessage() {
    return "the flow is larger than " + limitInWords(kMaxFlowBytes) + ", the most a flow may hold";
}

std::string echoedToken(std::string_view token) {
    constexpr std::size_t kShown = 40;
    std::size_t cut = token.size();
    if (cut > kShown) {
        // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back to where
        // that character starts. If a three-byte character fills bytes 39 to 41, the cut goes from
        // 40 to 39 and the character is left out whole.
        cut = kShown;
        while (cut > 0 && (static_cast<unsigned char>(token[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string out;
    for (const char c : token.substr(0, cut)) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; unsigned, they go through as they are and UTF-8 text stays readable.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // High half first: the byte 0x1B comes out as \x1b. The limit of 40 counts bytes of
            // the token, so the text shown can be longer.
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    if (cut < token.size()) out += "\xE2\x80\xA6";  // …
    return out;
}

}  // namespace quillet
