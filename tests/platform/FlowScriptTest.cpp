/*
 * Checks parseFlowScript, which turns the text of a flow into either an error, with a line and a
 * message, or a script made of setup values and a list of commands. The tests of good flows first
 * assert that there is no error, then compare the setup and commands with what was written. The
 * faulty flows are rows of a table, each run as its own test that looks for the line and a part of
 * the message. The tests at the end of both groups push the size limits and the length of a token
 * echoed in an error.
 */
#include "platform/host/headless/FlowScript.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace quillet {
namespace {

using Kind = FlowCommand::Kind;

TEST(FlowScript, SetupLinesDescribeTheDevice) {
    const FlowParse p = parseFlowScript(
        "# a comment\n"
        "\n"
        "device kindle   # trailing comment\n"
        "screen 320 480\n"
        "model \"Kindle \\\"Fire\\\" HD\"\n"
        "platform Android\n"
        "locale pt_br\n"
        "datadir \"my data\"\n"
        "seed 18446744073709551615\n"
        "start\n");
    // The message after << is evaluated only when the assertion fails, so p.error is dereferenced
    // only when it holds something. ASSERT rather than EXPECT ends the test there, before the
    // script of a failed parse is read.
    ASSERT_FALSE(p.error) << p.error->message;
    const FlowSetup& s = p.script.setup;
    EXPECT_EQ(s.device.device, "kindle");
    EXPECT_EQ(s.device.screenWidth, 320);
    EXPECT_EQ(s.device.screenHeight, 480);
    EXPECT_EQ(s.device.model, "Kindle \"Fire\" HD");
    EXPECT_EQ(s.device.platformName, "Android");
    // The locale is split at the underscore and the country is put in capitals: pt_br gives "pt"
    // and "BR".
    EXPECT_EQ(s.device.language, "pt");
    EXPECT_EQ(s.device.country, "BR");
    EXPECT_EQ(s.dataDir, "my data");
    // The largest unsigned 64-bit value, 2^64 - 1. A seed read as a signed number or by way of a
    // double would not come back exactly.
    EXPECT_EQ(s.seed, 18446744073709551615ull);
    // Must stop the test on failure, since the next two lines index the first command.
    ASSERT_EQ(p.script.commands.size(), 1u);
    EXPECT_EQ(p.script.commands[0].kind, Kind::Start);
    EXPECT_EQ(p.script.commands[0].line, 10);
}

// The script has one command on each line and no gaps, so the command at index i is expected on
// line i + 1, and the table of wanted values follows the same order. The last two lines show that
// shot and dump are still accepted after exit.
TEST(FlowScript, EveryRunCommandKeepsItsArguments) {
    const FlowParse p = parseFlowScript(
        "start\n"
        "wait 250.5\n"
        "frames 3\n"
        "down 7 10 -20.5\n"
        "move 7 11 21\n"
        "up 7 12 22\n"
        "tap 100 200\n"
        "drag 1 2 3 4 500\n"
        "hold 5 6 700\n"
        "pinch 270 480 300 60 400\n"
        "wheel 270 480 -2.5\n"
        "key search\n"
        "suspend\n"
        "resume\n"
        "shot a.png\n"
        "dump b.json\n"
        "exit\n"
        "shot after-exit.png\n"
        "dump after_exit.json\n");
    ASSERT_FALSE(p.error) << p.error->line << ": " << p.error->message;
    struct Want {
        Kind kind;
        // The numbers in the order written, with the finger left out.
        std::vector<double> args;
        // The finger is taken out of the arguments: "down 7 10 -20.5" gives finger 7 and args 10
        // and -20.5. Commands that name no finger are expected to hold 0, among them tap and
        // pinch, though the error table shows that these use fingers too.
        std::int64_t finger;
        std::string text;
    };
    const std::vector<Want> want{
        {Kind::Start, {}, 0, ""},
        {Kind::Wait, {250.5}, 0, ""},
        {Kind::Frames, {3}, 0, ""},
        {Kind::Down, {10, -20.5}, 7, ""},
        {Kind::Move, {11, 21}, 7, ""},
        {Kind::Up, {12, 22}, 7, ""},
        {Kind::Tap, {100, 200}, 0, ""},
        {Kind::Drag, {1, 2, 3, 4, 500}, 0, ""},
        {Kind::Hold, {5, 6, 700}, 0, ""},
        {Kind::Pinch, {270, 480, 300, 60, 400}, 0, ""},
        {Kind::Wheel, {270, 480, -2.5}, 0, ""},
        {Kind::Key, {}, 0, "search"},
        {Kind::Suspend, {}, 0, ""},
        {Kind::Resume, {}, 0, ""},
        {Kind::Shot, {}, 0, "a.png"},
        {Kind::Dump, {}, 0, "b.json"},
        {Kind::Exit, {}, 0, ""},
        {Kind::Shot, {}, 0, "after-exit.png"},
        {Kind::Dump, {}, 0, "after_exit.json"},
    };
    // Equal sizes are needed before the loop, which uses one index for both lists.
    ASSERT_EQ(p.script.commands.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const FlowCommand& c = p.script.commands[i];
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_EQ(c.line, static_cast<int>(i + 1));
        EXPECT_EQ(c.kind, want[i].kind);
        EXPECT_EQ(c.args, want[i].args);
        EXPECT_EQ(c.finger, want[i].finger);
        EXPECT_EQ(c.text, want[i].text);
    }
}

// The computer keyboard's commands: typed text and clipboard text as quoted, every editing key.
TEST(FlowScript, TypingClipboardAndEditingKeys) {
    // Makes 19 commands: start, type, clipboard, seven plain keys, four with shift, four with
    // ctrl, and back. Keys therefore fill indexes 3 to 18, with shift+right at 11 and back at 18.
    const FlowParse p = parseFlowScript(
        "start\n"
        "type \"Jam \\\"&\\\" Brot\"\n"
        "clipboard \"\"\n"
        "key return\nkey backspace\nkey delete\nkey left\nkey right\nkey home\nkey end\n"
        "key shift+left\nkey shift+right\nkey shift+home\nkey shift+end\n"
        "key ctrl+a\nkey ctrl+c\nkey ctrl+x\nkey ctrl+v\nkey back\n");
    ASSERT_FALSE(p.error) << p.error->line << ": " << p.error->message;
    const auto& c = p.script.commands;
    ASSERT_EQ(c.size(), 19u);
    EXPECT_EQ(c[1].kind, Kind::Type);
    // The quotes around the argument are dropped and each escaped quote inside becomes a plain
    // one, with the spaces kept.
    EXPECT_EQ(c[1].text, "Jam \"&\" Brot");
    EXPECT_EQ(c[2].kind, Kind::Clipboard);
    EXPECT_EQ(c[2].text, "");
    for (std::size_t i = 3; i < c.size(); ++i) EXPECT_EQ(c[i].kind, Kind::Key) << c[i].text;
    EXPECT_EQ(c[11].text, "shift+right");
    EXPECT_EQ(c[18].text, "back");
}

TEST(FlowScript, WindowsLineEndsAndNoFinalNewlineAreFine) {
    // Two lines end in CR LF and the last one has no line end at all. A carriage return left on
    // the second line would make "10\r" fail as a number, and the last command would be lost if
    // only a newline could finish a line.
    const FlowParse p = parseFlowScript("start\r\nwait 10\r\nkey back");
    ASSERT_FALSE(p.error);
    ASSERT_EQ(p.script.commands.size(), 3u);
    EXPECT_EQ(p.script.commands[2].text, "back");
    EXPECT_EQ(p.script.commands[2].line, 3);
}

TEST(FlowScript, LimitsThemselvesAreFine) {
    // Each number sits on the edge of its range, and the error table has values just past several
    // of them: 86400001 for wait, 5184001 for frames, 1000001 for a coordinate and -1000.5 for
    // wheel. The frame limit is a day at 60 frames a second: 86400 * 60 = 5184000.
    const FlowParse p = parseFlowScript(
        "start\nwait 86400000\nframes 5184000\ntap -1000000 1000000\npinch 0 0 1000000 0 86400000\n"
        "wheel 0 0 1000\nwheel 0 0 -1000\n");
    ASSERT_FALSE(p.error) << p.error->message;
    EXPECT_EQ(p.script.commands.size(), 7u);

    // The longest line, in the largest flow.
    const std::string longest = "# " + std::string(kMaxFlowLineBytes - 2, 'x') + "\n";
    // The newline does not count towards the line limit: longest has kMaxFlowLineBytes bytes
    // before it and must still be accepted. Lines are added only while a whole one fits, so the
    // size never passes kMaxFlowBytes and the subtraction after the loop cannot wrap.
    std::string largest = "start\n";
    while (largest.size() + longest.size() <= kMaxFlowBytes) largest += longest;
    // Blank lines fill what is left, to land exactly on the limit. With 65536 bytes to a line and
    // 4194304 to a flow, 63 long lines fit after start, and 65467 newlines make up the rest.
    largest += std::string(kMaxFlowBytes - largest.size(), '\n');
    ASSERT_EQ(largest.size(), kMaxFlowBytes);
    const FlowParse full = parseFlowScript(largest);
    ASSERT_FALSE(full.error) << full.error->line << ": " << full.error->message;
    // Start alone is a command; the comments and blank lines around it add none.
    EXPECT_EQ(full.script.commands.size(), 1u);
}

// A start again once the application may have ended: after exit, or after any input it may
// have quit on (the run tells whether it did).
TEST(FlowScript, StartComesAgainOnceTheApplicationMayHaveEnded) {
    // Exit is not required before another start: a back key, a tap, typed text or a suspend is
    // enough, even with waits around it. In the finger case, finger 1 is never lifted, so the
    // second down is accepted only because a new start forgets the fingers of the last run.
    const struct {
        const char* what;
        const char* script;
        // The line of every start in the script, counted from 1. Comparing the whole list checks
        // both how many starts were kept and where each one stood.
        std::vector<int> startLines;
    } cases[] = {
        {"after exit", "start\nexit\nstart\n", {1, 3}},
        {"after exit and records", "start\nexit\nshot a.png\ndump a.json\nstart\n", {1, 5}},
        {"after the back key", "start\nwait 20\nkey back\nwait 20\nstart\n", {1, 5}},
        {"after a tap", "start\ntap 1 2\nstart\n", {1, 3}},
        {"after typing", "start\ntype \"q\"\nstart\n", {1, 3}},
        {"after a suspend", "start\nsuspend\nstart\n", {1, 3}},
        {"a finger down again in the new application",
         "start\ndown 1 5 5\nexit\nstart\ndown 1 5 5\n",
         {1, 4}},
        {"seven times",
         "start\nexit\nstart\nexit\nstart\nexit\nstart\nexit\nstart\nexit\nstart\nexit\nstart\n",
         {1, 3, 5, 7, 9, 11, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FlowParse p = parseFlowScript(c.script);
        ASSERT_FALSE(p.error) << p.error->line << ": " << p.error->message;
        std::vector<int> starts;
        for (const FlowCommand& cmd : p.script.commands)
            if (cmd.kind == Kind::Start) starts.push_back(cmd.line);
        EXPECT_EQ(starts, c.startLines);
    }
}

// One faulty flow and the error it must give.
struct Malformed {
    const char* what;
    // A std::string, not a C string, because one row contains NUL bytes, at which a C string would
    // end.
    std::string script;
    // Counted from 1. It is 0 when the fault belongs to the flow as a whole, as when it is too
    // large.
    int line;
    const char* message;  // a part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Malformed. Without it the parameter would be printed as raw bytes.
void PrintTo(const Malformed& c, std::ostream* os) {
    *os << c.what;
}

// Adds nothing of its own. It ties the table to the test, so its name must be the same in TEST_P
// and in the instantiation.
class FlowScriptErrors : public testing::TestWithParam<Malformed> {};

TEST_P(FlowScriptErrors, NameTheLineAndTheFault) {
    const Malformed& m = GetParam();
    const FlowParse p = parseFlowScript(m.script);
    // The lines below dereference p.error, so a flow that parses by mistake has to end the test
    // here.
    ASSERT_TRUE(p.error) << m.what;
    EXPECT_EQ(p.error->line, m.line) << m.what << ": " << p.error->message;
    // Only a part is looked for, so the wording around it may change without touching the table.
    EXPECT_NE(p.error->message.find(m.message), std::string::npos) << m.what << ": " << p.error->message;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlowScriptErrors,
    testing::Values(
        Malformed{"unknown command", "start\n\nwiat 100\n", 3, "unknown command \"wiat\""},
        Malformed{"too few arguments", "start\ntap 10\n", 2, "tap wants X Y"},
        Malformed{"too many arguments", "start\nsuspend now\n", 2, "suspend takes no arguments"},
        Malformed{"not a number", "start\ndrag 1 2 3 four 100\n", 2, "\"four\" is not a number"},
        Malformed{"trailing junk", "start\nwait 10ms\n", 2, "\"10ms\" is not a number"},
        Malformed{"quoted number", "start\ntap \"1\" 2\n", 2, "is not a number"},
        Malformed{"negative wait", "start\nwait -5\n", 2, "0 or more"},
        Malformed{"fractional frames", "start\nframes 1.5\n", 2, "whole number"},
        Malformed{"screen too small", "screen 0 100\nstart\n", 1, "screen size"},
        Malformed{"unknown device", "device toaster\nstart\n", 1, "unknown device \"toaster\""},
        Malformed{"bad locale", "locale english\nstart\n", 1, "not a locale"},
        Malformed{"bad seed", "seed -1\nstart\n", 1, "whole number"},
        Malformed{"unclosed quote", "model \"iPhone\nstart\n", 1, "not closed"},
        Malformed{"setup after start", "start\ndevice ipad\n", 2, "device must come before start"},
        Malformed{"run before start", "# nothing yet\ntap 1 2\nstart\n", 2, "put start before it"},
        Malformed{"dump before start", "dump a.json\n", 1, "put start before it"},
        Malformed{"second start", "start\nwait 1\nstart\n", 3, "first on line 1"},
        Malformed{"touch after exit", "start\nexit\ndump a.json\ntap 1 2\n", 4, "after exit (line 2)"},
        Malformed{"start after records only",
                  "start\nshot a.png\ndump a.json\nframes 2\nclipboard \"x\"\nstart\n", 6,
                  "nothing between could end it: put exit before it"},
        Malformed{"third start without an end", "start\nexit\nstart\nwait 5\nstart\n", 5,
                  "start given again (the last on line 3)"},
        Malformed{"touch after the second exit", "start\nexit\nstart\nexit\ntap 1 2\n", 5,
                  "after exit (line 4): only shot, dump and start may follow"},
        Malformed{"setup before a later start", "start\nexit\nlocale de_AT\nstart\n", 3,
                  "locale must come before start"},
        Malformed{"a finger down at exit is not down after start",
                  "start\ndown 1 5 5\nexit\nstart\nup 1 5 5\n", 5, "finger 1 is not down"},
        Malformed{"unknown key", "start\nkey tab\n", 2, "unknown key \"tab\""},
        Malformed{"shift with a letter", "start\nkey shift+a\n", 2, "unknown key \"shift+a\""},
        Malformed{"ctrl with a movement key", "start\nkey ctrl+home\n", 2, "unknown key \"ctrl+home\""},
        Malformed{"move of a finger not down", "start\nmove 3 1 1\n", 2, "finger 3 is not down"},
        Malformed{"up twice", "start\ndown 3 1 1\nup 3 1 1\nup 3 1 1\n", 4, "finger 3 is not down"},
        Malformed{"down twice", "start\ndown 3 1 1\ndown 3 2 2\n", 3, "finger 3 is already down"},
        Malformed{"tap while finger 1 is down", "start\ndown 1 5 5\ntap 1 2\n", 3,
                  "finger 1 is already down"},
        Malformed{"pinch while finger 2 is down", "start\ndown 2 5 5\npinch 1 2 3 4 5\n", 3, "finger 2"},
        Malformed{"wheel without a turn", "start\nwheel 1 2\n", 2, "wheel wants X Y DY"},
        Malformed{"wheel turned by nothing", "start\nwheel 1 2 0\n", 2, "a turn of the wheel"},
        Malformed{"wheel turned too far", "start\nwheel 1 2 -1000.5\n", 2, "at most 1000 either way"},
        Malformed{"negative finger", "start\ndown -1 5 5\n", 2, "finger number"},
        Malformed{"shot without .png", "start\nshot picture.jpg\n", 2, "ending in .png"},
        Malformed{"dump into another folder", "start\ndump ../x.json\n", 2, "ending in .json"},
        Malformed{"same dump twice", "start\ndump a.json\nwait 1\ndump a.json\n", 4,
                  "already written on line 2"},
        Malformed{"first fault wins", "start\nbogus\nalso bogus\n", 2, "bogus"},
        Malformed{"wait beyond a day", "start\nwait 86400001\n", 2, "at most a day (86400000 ms)"},
        Malformed{"hold beyond a day", "start\nhold 1 1 1e12\n", 2, "at most a day"},
        Malformed{"drag beyond a day", "start\ndrag 1 1 2 2 1e300\n", 2, "at most a day"},
        Malformed{"frames beyond a day", "start\nframes 5184001\n", 2, "at most a day of frames"},
        Malformed{"tap far off", "start\ntap 1000001 5\n", 2, "coordinate within 1000000"},
        Malformed{"touch far off", "start\ndown 1 5 -2e6\n", 2, "coordinate within 1000000"},
        Malformed{"drag far off", "start\ndrag 0 0 0 1e300 10\n", 2, "coordinate"},
        Malformed{"pinch far apart", "start\npinch 100 100 10 5e6 100\n", 2, "distance of at most"},
        Malformed{"no commands", "# only a comment\n\n", 3, "no commands"},
        Malformed{"setup only", "device ipad\n", 2, "no commands"}, Malformed{"empty", "", 1, "no commands"},
        Malformed{"a line beyond 64 KiB",
                  "start\n# " + std::string(kMaxFlowLineBytes - 1, 'x') + "\nwait 1\n", 2,
                  "the line is longer than 64 KiB (65536 bytes)"},
        Malformed{"a line of NULs", "start\nwait 1\n" + std::string(kMaxFlowLineBytes + 1, '\0'), 3,
                  "the line is longer than 64 KiB"},
        Malformed{"a flow beyond 4 MiB", "start\n" + std::string(kMaxFlowBytes, '\n'), 0,
                  "the flow is larger than 4 MiB (4194304 bytes)"}),
    [](const testing::TestParamInfo<Malformed>& info) {
        // Test names may hold only letters, digits and underscores, so "shot without .png" becomes
        // "shot_without__png". Names must also be unique, so two rows may not differ in
        // punctuation alone.
        std::string name = info.param.what;
        // The cast matters because isalnum is undefined for a negative char, which a byte above
        // 127 can be.
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// A token echoed in an error is cut to its start, wherever it is echoed: a megabyte pasted into
// a flow gives a line of the usual length, and a binary file puts nothing raw on the terminal.
TEST(FlowScript, ErrorsEchoOnlyTheStartOfAToken) {
    // A two-byte character and 60000 letters, 60002 bytes in all. With a command word in front the
    // line stays below 65536 bytes, so the error concerns the token and not the length of the
    // line.
    const std::string huge = "\xC3\xA9" + std::string(60000, 'x');  // within a line's limit
    // The echo keeps at most 40 bytes and adds an ellipsis when something was cut: the two-byte
    // character leaves room for 38 letters. A character is not split: after 39 letters a two-byte
    // one would end at byte 41, so the cut falls at 39. A token of exactly 40 bytes is shown
    // whole, without the ellipsis, and control bytes appear as \x and two hex digits.
    const struct {
        const char* what;
        std::string script;
        // Where the closing quote is included, it pins the end of the echo, so a longer one would
        // not match.
        std::string shown;  // the echo, in full
    } cases[] = {
        {"unknown command", "start\n" + huge + "\n", "\"\xC3\xA9" + std::string(38, 'x') + "\xE2\x80\xA6\""},
        {"not a number", "start\nwait " + huge + "\n",
         "\"\xC3\xA9" + std::string(38, 'x') + "\xE2\x80\xA6\""},
        {"unknown device", "device " + huge + "\nstart\n",
         "\"\xC3\xA9" + std::string(38, 'x') + "\xE2\x80\xA6\""},
        {"not a locale", "locale " + huge + "\nstart\n",
         "\"\xC3\xA9" + std::string(38, 'x') + "\xE2\x80\xA6\""},
        {"unknown key", "start\nkey " + huge + "\n", "\"\xC3\xA9" + std::string(38, 'x') + "\xE2\x80\xA6\""},
        {"a name written twice",
         "start\ndump " + std::string(60000, 'd') + ".json\ndump " + std::string(60000, 'd') + ".json\n",
         std::string(40, 'd') + "\xE2\x80\xA6 is already"},
        {"cut inside a character", "start\n" + std::string(39, 'x') + "\xC3\xA9yz\n",
         "\"" + std::string(39, 'x') + "\xE2\x80\xA6\""},
        {"control characters", "start\nbad\x01\x7f\n", "\"bad\\x01\\x7f\""},
        {"exactly 40 bytes", "start\n" + std::string(40, 'y') + "\n", "\"" + std::string(40, 'y') + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FlowParse p = parseFlowScript(c.script);
        ASSERT_TRUE(p.error);
        EXPECT_NE(p.error->message.find(c.shown), std::string::npos) << p.error->message;
        // Bounds the whole message, which would catch the token being repeated in full somewhere
        // outside the expected echo.
        EXPECT_LT(p.error->message.size(), 400u);
    }
}

}  // namespace
}  // namespace quillet
