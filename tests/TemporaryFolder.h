#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <stdexcept>
#include <string_view>
#include <system_error>

struct TemporaryFolder {
    std::filesystem::path path;

    // In the system's temporary folder, or under `base` (such as /dev/shm, where syncing a file
    // to disk costs nothing) when that is a folder.
    explicit TemporaryFolder(const std::filesystem::path& base = {}) {
        std::error_code error;
        const auto parent = !base.empty() && std::filesystem::is_directory(base, error) ? base
                                                                                         : std::filesystem::temp_directory_path();
        std::string name = (parent / "corvalo-test-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = name;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
