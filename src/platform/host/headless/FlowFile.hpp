#pragma once
#include <optional>
#include <string>

namespace quillet {

struct FlowFileText {
    std::optional<std::string> text;
    std::string error;  // why there is none, for "FILE: error"
};

// The text of a flow file, read without ever holding more than a flow may (kMaxFlowBytes): a
// device that never ends (/dev/zero) or a pipe that keeps writing ends with the error instead of
// a process that grows.
FlowFileText readFlowFile(const std::string& path);

}  // namespace quillet
