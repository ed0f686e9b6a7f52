/*
 * Reads a flow from disk in 16 KiB pieces and gives up as soon as the next piece would pass the
 * limit, returning either the whole text or a message.
 */
#include "platform/host/headless/FlowFile.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/host/headless/FlowScript.hpp"

namespace quillet {

FlowFileText readFlowFile(const std::string& path) {
    std::error_code dirError;
    // Asked first because some systems open a folder like a file and fail only when it is read.
    if (std::filesystem::is_directory(path, dirError)) return {std::nullopt, "is a folder, not a flow"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot read the flow"};
    std::string text;
    char chunk[16 * 1024];
    for (;;) {
        in.read(chunk, sizeof chunk);
        const auto n = static_cast<std::size_t>(in.gcount());
        // The last piece is usually short and marks the stream failed, so the count decides when
        // to stop.
        if (n == 0) break;
        if (text.size() + n > kMaxFlowBytes) return {std::nullopt, flowTooLargeMessage()};
        // Grown by hand, so that even the string's spare room stays within the limit.
        if (text.capacity() < text.size() + n)
            text.reserve(std::min(kMaxFlowBytes, std::max(2 * text.capacity(), text.size() + n)));
        text.append(chunk, n);
    }
    if (in.bad()) return {std::nullopt, "cannot read the flow"};
    return {std::move(text), {}};
}

}  // namespace quillet
