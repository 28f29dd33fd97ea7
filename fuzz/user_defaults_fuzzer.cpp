// Any bytes as a suite's file. Reading never changes the file, whatever it holds; a write either
// fails and leaves the file as it was, or keeps every other text exactly. The check before
// libplist passes only files libplist reads, so the reader of one key (which never calls
// libplist) and the writers (which read the whole file with it) refuse the same files.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <plist/plist.h>

#include "foundation/AppGroup.h"
#include "foundation/BinaryPlistCheck.h"
#include "foundation/UserDefaults.h"

namespace {

namespace fs = std::filesystem;

// A container root of its own, in memory when the machine has /dev/shm: the writes sync.
const fs::path& containers() {
    static const fs::path root = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string name = (base / "corvalo-fuzz-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) abort();
        static foundation::AppGroupContainersOverride override{name};
        std::atexit([] { std::error_code ignored; fs::remove_all(containers(), ignored); });
        return fs::path(name);
    }();
    return root;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FileState {
    std::string bytes;
    timespec modified{};
    ino_t inode = 0;
    bool operator==(const FileState& other) const {
        return bytes == other.bytes && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileState state(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) abort();
    return {contents(file), status.st_mtim, status.st_ino};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    containers();
    auto suite = foundation::UserDefaults::suite("group.fuzz");
    if (!suite) abort();
    fs::create_directories(suite->path().parent_path());
    {
        std::ofstream out(suite->path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (foundation::checkBinaryPlist(std::string_view(reinterpret_cast<const char*>(data), size)).problem.empty()) {
        plist_t root = nullptr;
        plist_from_bin(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size), &root);
        if (root == nullptr) __builtin_trap();
        plist_free(root);
    }

    const auto before = state(suite->path());
    std::string problem;
    const auto record = suite->stringForKey("widgetData", problem);
    const auto photo = suite->stringForKey("petPhotoBase64");
    (void)suite->stringForKey("");
    if (!(state(suite->path()) == before)) __builtin_trap();

    // Another handle reads the same texts.
    auto again = foundation::UserDefaults::suite("group.fuzz");
    if (again->stringForKey("widgetData") != record || again->stringForKey("petPhotoBase64") != photo)
        __builtin_trap();

    // A key libplist reads as another makes the suite unreadable; writing the key it reads as
    // repairs it, and any other write fails as for a text that would change.
    const bool foldedKey = problem.find("holds a NUL or an unpaired surrogate") != std::string::npos;
    if (!suite->setString("widgetData", "{}")) {
        if (!(state(suite->path()) == before)) __builtin_trap();
        const auto& error = suite->lastError();
        const bool refusedForTexts = error.find("would change") != std::string::npos || error.find("would be refused") != std::string::npos;
        if (problem.empty() || foldedKey ? !refusedForTexts : error.find(problem) == std::string::npos) __builtin_trap();
    } else if (!problem.empty() && !foldedKey) {
        __builtin_trap();
    } else {
        std::string after;
        if (suite->stringForKey("widgetData", after) != "{}" || !after.empty()) __builtin_trap();
        if (!foldedKey && suite->stringForKey("petPhotoBase64") != photo) __builtin_trap();
    }
    return 0;
}
