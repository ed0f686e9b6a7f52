/*
 * Gives a test its own place on disk: the constructor makes a randomly named folder, `file` turns
 * a bare name into a path inside it, and the static `read` and `write` move whole files as raw
 * bytes.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// A fresh folder under the system's temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() /
                ("quillet-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        // With an error code passed, a failed removal does not throw out of the destructor.
        std::filesystem::remove_all(_path, ec);
    }
    std::string str() const { return _path.string(); }
    std::string file(const std::string& name) const { return (_path / name).string(); }
    const std::filesystem::path& path() const { return _path; }

    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void write(const std::string& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }

private:
    std::filesystem::path _path;
};
