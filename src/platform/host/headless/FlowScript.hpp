#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/DevicePresets.hpp"

namespace quillet {

// One command of a flow after `start` (and `start` itself). Positions are screen pixels.
// Besides touches and the phone's keys a flow uses the computer's keyboard: `type "TEXT"`,
// `key NAME` for its editing keys (DesktopKeyNames.hpp lists them) and `clipboard "TEXT"`; and
// its wheel, `wheel X Y DY`.
struct FlowCommand {
    enum class Kind {
        Start,
        Wait,
        Frames,
        Down,
        Move,
        Up,
        Tap,
        Drag,
        Hold,
        Pinch,
        Wheel,
        Key,
        Type,
        Clipboard,
        Suspend,
        Resume,
        Exit,
        Shot,
        Dump,
    };
    Kind kind = Kind::Start;
    int line = 0;
    std::vector<double> args;  // the numbers in the order written (for down/move/up: X Y)
    std::int64_t finger = 0;   // down/move/up
    std::string text;          // key name, typed text, clipboard text or file name
};

// What the lines before the first `start` ask of the device and the run; every start has them.
struct FlowSetup {
    DeviceChoice device;
    std::optional<std::string> dataDir;
    std::optional<std::uint64_t> seed;
};

struct FlowScript {
    FlowSetup setup;
    std::vector<FlowCommand> commands;
};

struct FlowError {
    int line = 0;
    std::string message;
};

struct FlowParse {
    FlowScript script;
    std::optional<FlowError> error;  // the first malformed line; the script is then incomplete
};

// The most a flow may hold. A script is a few kilobytes; a file beyond these is a wrong one (a
// log, a device that never ends), and its error must not echo it back.
inline constexpr std::size_t kMaxFlowBytes = std::size_t{4} << 20;       // 4 MiB
inline constexpr std::size_t kMaxFlowLineBytes = std::size_t{64} << 10;  // 64 KiB

// A limit as messages and help write it: "4 MiB (4194304 bytes)".
std::string limitInWords(std::size_t bytes);
// The error of a flow larger than kMaxFlowBytes, whether the parser or the file's reader finds it.
std::string flowTooLargeMessage();

// Everything that can be judged without running is judged here: unknown commands, arity,
// numbers, commands out of place, fingers that are not down, names written twice, a flow or a
// line longer than the limits. A `start` may come again once the application has ended: after
// `exit`, or after an input it may have quit on; that it did quit only the run can tell.
FlowParse parseFlowScript(std::string_view text);

// A token as an error message shows it: its first 40 bytes (cut at a character's start) and "…"
// when it is longer; control characters written as \xNN, so that a binary file says nothing
// to the terminal.
std::string echoedToken(std::string_view token);

}  // namespace quillet
