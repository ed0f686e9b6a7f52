// The quillet program itself on flows: what a malformed flow and a missing display tell the user.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <ostream>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

namespace fs = std::filesystem;

// A status of -1 means the shell itself did not exit normally; real exit codes run from 0 to 255,
// so none can be mistaken for it.
struct Result {
    int status = -1;
    std::string err;
};

// `before` goes ahead of the program on the shell's line: variables for it, or a pipe into it.
Result runQuillet(const std::string& args, const fs::path& dir, const std::string& before = "") {
    // Standard error goes through a file because std::system hands back only a status.
    const fs::path errFile = dir / "stderr.txt";
    // The single quotes keep a path with spaces in one piece. When `before` ends in a pipe, both
    // redirections still belong to the program on its right, so messages of the command feeding it
    // stay out of the file.
    const std::string cmd = before + " '" + std::string(QUILLET_BINARY) + "' " + args + " >/dev/null 2>'" +
                            errFile.string() + "'";
    // std::system returns a wait status, not an exit code: on Linux an exit with 2 arrives as 512,
    // which the macros below unpack. For a pipe the shell reports its last command, here the
    // program.
    const int raw = std::system(cmd.c_str());
    Result r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

// Clears what an earlier run left behind, so a file found afterwards was written by this run.
// Tests that may run side by side need different names, as the name alone tells their folders
// apart.
fs::path freshDir(const std::string& name) {
    const fs::path dir = fs::path(testing::TempDir()) / ("quillet-run-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

struct Malformed {
    const char* name;
    const char* flow;
    int line;
    const char* message;
};

// GoogleTest finds this overload through the argument's namespace; without it the parameter would
// be printed as raw bytes.
void PrintTo(const Malformed& c, std::ostream* os) {
    *os << c.name;
}

class MalformedFlow : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedFlow, StopsWithItsLineBeforeRunningAnything) {
    const Malformed& m = GetParam();
    const fs::path dir = freshDir(m.name);
    const fs::path flow = dir / (std::string(m.name) + ".flow");
    std::ofstream(flow) << m.flow;
    const Result r =
        runQuillet("--headless --flow '" + flow.string() + "' --out '" + (dir / "out").string() + "'", dir);
    EXPECT_NE(r.status, 0);
    // rfind with position 0 can match only at the very start, so FILE:LINE: must be the first
    // thing printed.
    EXPECT_EQ(r.err.rfind(flow.string() + ":" + std::to_string(m.line) + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(m.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "out" / "first.json")) << "a line before the fault ran";
}

// The names become test names, which allow only letters, digits and underscores, and also name the
// folder and the flow file.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MalformedFlow,
    testing::Values(
        Malformed{"unknown", "start\ndump first.json\nswipe 1 2 3 4\n", 3, "unknown command \"swipe\""},
        Malformed{"arity", "start\ndump first.json\n\n# a comment\npinch 1 2 3 4\n", 5,
                  "pinch wants CX CY D0 D1 MS"},
        Malformed{"number", "start\ndump first.json\nhold 10 10 1e\n", 3, "\"1e\" is not a number"},
        Malformed{"phase", "start\ndump first.json\nscreen 10 10\n", 3, "screen must come before start"},
        Malformed{"finger", "start\ndump first.json\nup 2 0 0\n", 3, "finger 2 is not down"},
        Malformed{"after_exit", "start\ndump first.json\nexit\nresume\n", 4, "after exit"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuilletProgram, FlowShotsArePngFiles) {
    const fs::path dir = freshDir("shot");
    const fs::path flow = dir / "shot.flow";
    std::ofstream(flow) << "screen 64 48\nstart\nframes 2\nshot frame.png\n";
    const Result r =
        runQuillet("--headless --flow '" + flow.string() + "' --out '" + (dir / "out").string() + "'", dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream png(dir / "out" / "frame.png", std::ios::binary);
    char magic[8] = {};
    // If the file is missing or short, the unread bytes stay zero and the comparison below fails.
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST(QuilletProgram, WithoutADisplayItSaysHowToRunHeadless) {
    const fs::path dir = freshDir("nodisplay");
    const Result r =
        runQuillet("--datadir '" + (dir / "data").string() + "'", dir, "SDL_VIDEODRIVER=none-such");
    // SDL has no driver of this name, so opening a display fails even on a machine that has one.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("needs a display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless --flow FILE"), std::string::npos) << r.err;
}

// A flow that never ends is refused once it passes the limit, rather than read for ever.
TEST(QuilletProgram, AFlowThatNeverEndsIsRefusedAtItsLimit) {
    const fs::path dir = freshDir("endless");
    const std::string out = " --out '" + (dir / "out").string() + "'";
    // Two ways of never ending: /dev/zero never gives a line break, while yes repeats a valid
    // command line for ever. Neither a check per line nor a check of the commands would stop both.
    const std::pair<std::string, std::string> inputs[] = {{"/dev/zero", ""},
                                                          {"/dev/stdin", "yes 'wait 1' |"}};
    for (const auto& [file, before] : inputs) {
        const Result r = runQuillet("--headless --flow " + file + out, dir, before);
        EXPECT_EQ(r.status, 1) << file;
        EXPECT_EQ(r.err,
                  file + ": the flow is larger than 4 MiB (4194304 bytes), the most a flow may hold\n");
    }
}

TEST(QuilletProgram, UnknownOptionPointsToHelp) {
    const fs::path dir = freshDir("option");
    const Result r = runQuillet("--colour blue", dir);
    // A bad option ends with 2, unlike the missing display and the oversized flow, which end with
    // 1.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown option \"--colour\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos);
}

}  // namespace
