#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/DevicePresets.hpp"

namespace quillet {

// One command of a flow after `start` (and `start` itself). Positions are screen pixels.
// Besides touches and the phone's keys a flow uses the computer's keyboard: `type "TEXT"`,
// `key NAME` for its editing keys (DesktopKeyNames.hpp lists them) and `clipboard "TEXT"`.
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

// What the lines before `start` ask of the device and the run.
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

// Everything that can be judged without running is judged here: unknown commands, arity,
// numbers, commands out of place, fingers that are not down, names written twice.
FlowParse parseFlowScript(std::string_view text);

}  // namespace quillet
