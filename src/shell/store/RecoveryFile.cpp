#include "shell/store/RecoveryFile.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/json/Json.hpp"
#include "platform/storage/NewFile.hpp"

namespace quillet {

namespace fs = std::filesystem;

namespace {

constexpr const char* kKind = "quillet recovery";

std::string stamp(const LocalDateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

// A name of the store that stays the same from run to run, short enough for any file system.
std::string fingerprint(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::string absolute(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// Written under a name of its own first and then renamed over the old file, so that a crash
// midway leaves the earlier recovery file whole.
RecoveryFile::Written writeAt(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    const std::string part = path + ".part";
    fs::remove(part, ec);
    const NewFileResult r = writeNewFile(part, bytes);
    if (!r.written) return {std::nullopt, r.error};
    fs::rename(part, path, ec);
    if (ec) {
        const std::string why = ec.message();
        fs::remove(part, ec);
        return {std::nullopt, why};
    }
    return {path, {}};
}

std::optional<RecoveryFile::Texts> readAt(const std::string& path, const std::string& store, bool mustName) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto doc = parseJson(bytes);
    if (!doc || !doc->is_object() || doc->value("kind", "") != kKind) return std::nullopt;
    if (mustName && doc->value("store", "") != store) return std::nullopt;
    const auto values = doc->find("values");
    if (values == doc->end() || !values->is_object()) return std::nullopt;
    RecoveryFile::Texts texts;
    for (auto it = values->begin(); it != values->end(); ++it) {
        if (!it->is_string()) return std::nullopt;
        texts.emplace_back(it.key(), it->get<std::string>());
    }
    return texts;
}

}  // namespace

RecoveryFile::RecoveryFile(std::string storePath, std::string stateDir)
    : _storePath(absolute(storePath)), _stateDir(std::move(stateDir)) {}

std::string RecoveryFile::besideStore() const {
    return _storePath + kSuffix;
}

std::string RecoveryFile::inStateFolder() const {
    if (_stateDir.empty()) return {};
    return (fs::path(_stateDir) / ("recovery-" + fingerprint(_storePath) + ".json")).string();
}

RecoveryFile::Written RecoveryFile::write(const Texts& texts, const LocalDateTime& when) const {
    // Each value is kept as the text the store would hold, so it comes back byte for byte.
    Json doc = Json::object();
    doc["kind"] = kKind;
    doc["store"] = _storePath;
    doc["written"] = stamp(when);
    Json values = Json::object();
    for (const auto& [key, text] : texts) values[key] = text;
    doc["values"] = std::move(values);
    const std::string bytes = toJsonText(doc) + "\n";

    Written beside = writeAt(besideStore(), bytes);
    if (beside.path) return beside;
    const std::string other = inStateFolder();
    if (other.empty()) return {std::nullopt, beside.error + "; there is no state folder to try"};
    std::error_code ec;
    fs::create_directories(_stateDir, ec);
    Written there = writeAt(other, bytes);
    if (there.path) return there;
    return {std::nullopt, "beside the store: " + beside.error + "; in " + _stateDir + ": " + there.error};
}

RecoveryFile::Search RecoveryFile::find() const {
    Search search;
    std::error_code ec;
    const bool haveStore = fs::exists(_storePath, ec);
    const auto storeTime = haveStore ? fs::last_write_time(_storePath, ec) : fs::file_time_type::min();
    std::optional<fs::file_time_type> newest;
    for (const std::string& path : {besideStore(), inStateFolder()}) {
        if (path.empty() || !fs::is_regular_file(path, ec)) continue;
        const auto t = fs::last_write_time(path, ec);
        if (ec || (haveStore && t < storeTime) || (newest && t <= *newest)) continue;
        auto texts = readAt(path, _storePath, path != besideStore());
        if (!texts) {
            search.unreadable.push_back(path);
            continue;
        }
        newest = t;
        search.found = Found{path, std::move(*texts)};
    }
    return search;
}

}  // namespace quillet
