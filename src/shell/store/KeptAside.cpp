#include "shell/store/KeptAside.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/storage/NewFile.hpp"

namespace quillet {

namespace {

std::string stamp(const LocalDateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

// "<store>.<key>-", the start of every copy's name.
std::string nameFor(const std::string& store, std::string_view key) {
    std::string name = store;
    name.append(".").append(KeptAside::safeKey(key)).append("-");
    return name;
}

}  // namespace

std::string KeptAside::safeKey(std::string_view key) {
    std::string out;
    for (const char c : key.substr(0, 40)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
        out.push_back(plain ? c : '_');
    }
    return out.empty() ? "value" : out;
}

// A copy of the same bytes made by an earlier run, so that every start with the same unreadable
// value does not add another.
std::optional<std::string> KeptAside::existingCopy(std::string_view key, std::string_view bytes) const {
    namespace fs = std::filesystem;
    const fs::path store(_storePath);
    const std::string prefix = nameFor(store.filename().string(), key);
    std::error_code ec;
    for (fs::directory_iterator it(store.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !name.ends_with(".json")) continue;
        if (it->file_size(ec) != bytes.size() || ec) continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), {}};
        if (content == bytes) return it->path().string();
    }
    return std::nullopt;
}

KeptAside::Result KeptAside::keep(std::string_view key, std::string_view bytes,
                                  const LocalDateTime& when) const {
    if (auto earlier = existingCopy(key, bytes)) return {earlier, {}};
    const std::string base = nameFor(_storePath, key).append(stamp(when));
    std::string error = "no free name";
    for (int n = 1; n < 1000; ++n) {
        std::string path = base;
        if (n > 1) path.append("-").append(std::to_string(n));
        path.append(".json");
        const NewFileResult r = writeNewFile(path, bytes);
        if (r.written) return {path, {}};
        error = r.error;
        if (!r.exists) break;
    }
    return {std::nullopt, error};
}

}  // namespace quillet
