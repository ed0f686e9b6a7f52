/*
 * Turns the program's arguments into a HostOptions record, or into one error message, and builds
 * the help text. Flags without a value are handled directly in the parsing loop, while the others
 * go through a table of setters that check the text and write into the record. Rules about
 * combinations of flags wait until the loop has ended, so the order of the arguments does not
 * matter to them. The help takes its device list and flow size limits from the data that defines
 * them, but its other text is kept by hand.
 */
#include "platform/host/HostOptions.hpp"

#include <functional>
#include <map>

#include "platform/host/ParseNumber.hpp"
#include "platform/host/headless/FlowScript.hpp"

namespace quillet {

namespace {

// Both limits are inclusive and hold for each side by itself, so 16x8192 passes.
constexpr int kMinScreen = 16, kMaxScreen = 8192;

// Splits at the first x: "640x1136" gives 640 and 1136. In "1x2x3" the second part is "2x3", which
// parseInteger refuses for its trailing text, and "640x" fails on its empty half. The device is
// written only once both numbers have passed, so a refused text leaves its size as it was.
bool parseScreen(std::string_view text, DeviceChoice& device) {
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    const auto w = parseInteger<int>(text.substr(0, x));
    const auto h = parseInteger<int>(text.substr(x + 1));
    if (!w || !h || *w < kMinScreen || *h < kMinScreen || *w > kMaxScreen || *h > kMaxScreen) return false;
    device.screenWidth = *w;
    device.screenHeight = *h;
    return true;
}

// Joins the preset names for the error message. The text is empty only before the first name, so
// the comma goes between names and not in front.
std::string deviceNames() {
    std::string out;
    for (const auto& p : devicePresets()) out += (out.empty() ? "" : ", ") + std::string(p.name);
    return out;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    // An alias into the result: what the setters write through it is what the caller receives.
    HostOptions& o = cl.options;
    using Setter = std::function<std::string(const std::string&)>;  // gives an error, or nothing
    // Maps each flag that takes a value to the code that stores it. The setters hold references to
    // locals of this call, so the table must not outlive it. A new flag of this kind needs an
    // entry here and a line in helpText().
    const std::map<std::string, Setter, std::less<>> valued{
        {"--device",
         [&](const std::string& v) -> std::string {
             // The preset is looked up only to check the name. Just the name is stored, so a
             // --device that follows --screen leaves the given size in place.
             if (!findDevicePreset(v)) return "unknown device \"" + v + "\" (one of " + deviceNames() + ")";
             o.device.device = v;
             return {};
         }},
        {"--screen",
         [&](const std::string& v) -> std::string {
             return parseScreen(v, o.device) ? "" : "--screen wants WIDTHxHEIGHT in pixels, e.g. 640x1136";
         }},
        {"--model",
         [&](const std::string& v) {
             o.device.model = v;
             return std::string();
         }},
        {"--platform",
         [&](const std::string& v) {
             o.device.platformName = v;
             return std::string();
         }},
        {"--locale",
         [&](const std::string& v) -> std::string {
             const auto loc = parseLocale(v);
             if (!loc) return "--locale wants a language and country such as en_GB or pt_BR";
             o.device.language = loc->language;
             o.device.country = loc->country;
             return {};
         }},
        {"--scale",
         [&](const std::string& v) -> std::string {
             const auto s = parseDouble(v);
             // Zero is refused, so the default that fits the window to the display comes only from
             // leaving the flag out. NaN would slip through these two comparisons, but parseDouble
             // has already turned it away.
             if (!s || *s < 0.1 || *s > 8) return "--scale wants a zoom factor between 0.1 and 8";
             o.scale = *s;
             return {};
         }},
        {"--datadir",
         [&](const std::string& v) {
             o.dataDir = v;
             return std::string();
         }},
        {"--assets",
         [&](const std::string& v) {
             o.assetDir = v;
             return std::string();
         }},
        {"--seed",
         [&](const std::string& v) -> std::string {
             // Parsing as an unsigned type refuses "-1" instead of wrapping it to a huge seed, and
             // a number beyond 64 bits fails as well.
             const auto s = parseInteger<std::uint64_t>(v);
             if (!s) return "--seed wants a whole number";
             o.seed = *s;
             return {};
         }},
        {"--flow",
         [&](const std::string& v) {
             o.flowFile = v;
             return std::string();
         }},
        {"--out",
         [&](const std::string& v) {
             o.outDir = v;
             return std::string();
         }},
    };
    // The folder has a default, so its value cannot tell whether --out was given; the check after
    // the loop needs to know.
    bool outGiven = false;
    // Returns a copy of the result with the message set. Options read before the failing one stay
    // filled in, so callers must look at the error first.
    auto fail = [&](std::string message) {
        cl.error = std::move(message);
        return cl;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> value;
        // Only the first equals sign splits, and only in arguments starting with two dashes:
        // "--model=a=b" gives the value "a=b". "--model=" gives an empty value, which still counts
        // as given, so the next argument is not used up. The value is copied out before the flag
        // is cut short.
        if (const auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag.resize(eq);
        }
        // The loop goes on after this flag, so a bad option further along still ends in an error.
        if (flag == "--help" || flag == "-h") {
            o.help = true;
            continue;
        }
        if (flag == "--version") {
            if (value) return fail(flag + " takes no value");
            o.version = true;
            continue;
        }
        if (flag == "--headless" || flag == "--simulator" || flag == "--frame-stats") {
            if (value) return fail(flag + " takes no value");
            if (flag == "--headless")
                o.headless = true;
            else if (flag == "--frame-stats")
                o.frameStats = true;
            else
                o.device.isSimulator = true;
            continue;
        }
        const auto it = valued.find(flag);
        // Quotes the argument as typed, with any "=value" part. Plain words without dashes end
        // here too, since the program takes no positional arguments.
        if (it == valued.end()) return fail("unknown option \"" + args[i] + "\"");
        if (!value) {
            if (i + 1 >= args.size()) return fail(flag + " needs a value");
            // Takes the next argument as it stands, so a value may itself begin with dashes.
            // Advancing the index keeps it from being read as a flag in the next round.
            value = args[++i];
        }
        if (flag == "--out") outGiven = true;
        // Setters run in argument order, so a repeated flag overwrites the earlier one: "--seed 1
        // --seed 2" leaves 2.
        if (auto err = it->second(*value); !err.empty()) return fail(err);
    }
    // Help and version requests skip the combination checks, so "--headless --help" is accepted
    // without a flow file.
    if (o.help || o.version) return cl;
    // At most one complaint is reported, the first that matches: --flow and --out without
    // --headless mention only --flow.
    if (o.headless && o.flowFile.empty())
        cl.error = "--headless needs --flow FILE";
    else if (!o.headless && !o.flowFile.empty())
        cl.error = "--flow runs only with --headless";
    else if (!o.headless && outGiven)
        cl.error = "--out applies only with --headless";
    return cl;
}

// Builds the device table first, then places it between the fixed parts of the text.
std::string helpText() {
    std::string devices;
    for (const auto& p : devicePresets()) {
        std::string line = "    " + std::string(p.name);
        // Pads the indented name to 14 columns so that the sizes line up: "desktop" takes 4 + 7 =
        // 11 and gets three spaces. Resizing also cuts, so a preset name has to stay under ten
        // characters to keep a gap after it.
        line.resize(14, ' ');
        line += std::to_string(p.screenWidth) + "x" + std::to_string(p.screenHeight) + ", \"" +
                std::string(p.model) + "\", " +
                (p.platformName.empty() ? std::string("this machine's platform")
                                        : "\"" + std::string(p.platformName) + "\"");
        devices += line + "\n";
    }
    // Raw strings print exactly as typed, line breaks and spaces included, so the columns are
    // aligned by hand and a comment put inside would be shown to the user. The flow limits come
    // from their constants and follow a change there; flags, ranges and defaults written out here
    // must be updated together with the parser.
    return R"(Usage: quillet [OPTIONS]
       quillet --headless --flow FILE [--out DIR] [OPTIONS]

Quillet, the gesture-driven list keeper, in a phone-shaped window.

Device:
  --device NAME      the device to pretend to be (default desktop):
)" + devices +
           R"(  --screen WxH       screen size in pixels, e.g. 640x1136
  --model TEXT       device model string, e.g. "Kindle Fire"
  --platform TEXT    platform name, e.g. "iPhone OS" or "Android"
  --locale ll_CC     language and country, e.g. de_AT (default: the desktop's, else en_GB)
  --simulator        report that the program runs in the desktop simulator

Running:
  --scale F          window zoom; the screen stays the device's (default: fit the display)
  --datadir PATH     documents folder holding database.db, created when missing
                     (default: Quillet's preferences folder, $XDG_DATA_HOME/Quillet,
                     else ~/.local/share/Quillet; headless: DIR/data)
  --seed N           seed of the random numbers (default 1)
  --assets DIR       folder with images/, sounds/ and fonts/ (default: the build's assets)
  --frame-stats      print the frames ticked and presented in each second (window only)
  --headless         no window and virtual time; needs --flow
  --flow FILE        the flow script to run headless
  --out DIR          where shots and dumps go (default: the current folder)
  -h, --help         this text
  --version          the program's name and version

Desktop controls:
  left button drag               one finger
  Ctrl + drag, or right drag     two fingers a quarter screen apart, mirrored about the
                                 point pressed: dragging down spreads them, up pinches
  wheel, touchpad two-finger     scroll the open list as a finger's drag would, springing
  scroll                         back past either end (never ticks or opens; not while the
                                 keyboard or a question is up)
  Ctrl + wheel                   pinch about the pointer (up spreads, down closes)
  touch screen                   real fingers
  Escape                         back key: closes the open list; at the top, quits
  Menu or F10                    menu key: shows or hides the tools bar
  Ctrl+F                         search key (while the keyboard or a question is up, each of
                                 these sends it away)
  Ctrl+Q                         quit, asking first when "Ask to close" is on
  typing, Enter, Backspace,      while the on-screen keyboard is up: type, submit, delete,
  Delete, arrows, Home, End      move the cursor (with Shift: select)
  Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V select all, copy, cut, paste
  Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y undo, redo: removals, copies, moves, edits, new items and
                                 ticks of the lists; while the keyboard is up, the typing
  minimise / restore window      suspend / resume the application
  close window, Ctrl+C           exit the application (it saves first; so do SIGTERM, SIGHUP
                                 and losing the display)

Flow scripts (one command per line, # starts a comment, positions in screen pixels):
  before start:
    device NAME | screen W H | model "TEXT" | platform "TEXT" | locale ll_CC
    datadir PATH (relative to the out folder) | seed N
  start                          build the device and run the start-up; again once the
                                 application has ended (exit, or it quit itself): a fresh
                                 application on the same device and folders, its frames and
                                 time from 0, its date where the last one's ended
  wait MS | frames N             advance virtual time (a frame is 1000/60 ms)
  down ID X Y | move ID X Y | up ID X Y
                                 raw touches of finger ID
  tap X Y                        finger 1 down, up 50 ms later
  drag X1 Y1 X2 Y2 MS            finger 1, one move every frame
  hold X Y MS                    finger 1 pressed still for MS
  pinch CX CY D0 D1 MS           fingers 1 (above) and 2 (below) on the vertical through CX,
                                 centred on CY, their distance going from D0 to D1
  wheel X Y DY                   turn the wheel at X Y by DY notches, positive away from
                                 the user (the list moves down); a notch glides 1.5 rows;
                                 a fractional DY, and a whole one within 250 ms after it,
                                 is a touchpad's fine scroll: 10 pixels a notch, at once
  key back|menu|search|quit      a hardware key (quit: Ctrl+Q)
  key NAME                       a computer keyboard's editing key while the on-screen keyboard
                                 is up: return, backspace, delete, left, right, home, end,
                                 shift+left|right|home|end (select), ctrl+a (select all),
                                 ctrl+c, ctrl+x, ctrl+v (copy, cut, paste); ctrl+z, ctrl+shift+z,
                                 ctrl+y (undo, redo; also with the keyboard down)
  type "TEXT"                    type on the computer's keyboard, one character a frame
  clipboard "TEXT"               put the text on the clipboard
  suspend | resume | exit        application events; after exit only shot, dump and start
  shot NAME.png                  screenshot into the out folder
  dump NAME.json                 state for checks: the application's lists and settings,
                                 the alert window on screen (message, button labels; null
                                 when none), visible texts, sounds and addresses since the
                                 last dump, the on-screen keyboard (shown, layout, page,
                                 shift, cursor, selection, edited text)
  Times are at most a day (86400000 ms), positions within 1000000 pixels. A flow holds at
  most )" + limitInWords(kMaxFlowBytes) +
           ", a line at most " + limitInWords(kMaxFlowLineBytes) + R"(.
The headless clock starts at 2024-01-01 12:00:00 UTC; the locale defaults to en_GB.

Exit status: 0 when done, 1 for an error, 3 when another Quillet already uses the documents
folder (nothing is changed), 128 + N when signal N ended the run (the state was saved first),
4 when the state could not be saved in the store at the end and is kept in a recovery file
instead (the next start takes it back), 5 when it could be kept nowhere (the changes since the
last save are lost); both say where and why on the standard error stream.
)";
}

}  // namespace quillet
