#pragma once
// What a reader must leave alone: a file's bytes, its inode and its modification time (or, for a
// folder, that it is still one). Compared before and after a read.
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "TemporaryFolder.h"

struct FileState {
    bool exists = false;
    bool folder = false;
    std::string bytes;
    ino_t inode = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    static FileState of(const std::filesystem::path& path) {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) return {};
        FileState state{.exists = true, .folder = S_ISDIR(status.st_mode), .inode = status.st_ino,
                        .modifiedSeconds = status.st_mtim.tv_sec, .modifiedNanoseconds = status.st_mtim.tv_nsec};
        if (S_ISREG(status.st_mode)) state.bytes = readBytes(path);
        return state;
    }
    bool operator==(const FileState&) const = default;
};

inline void PrintTo(const FileState& s, std::ostream* os) {
    *os << (s.exists ? s.folder ? "folder" : "file" : "nothing") << " of " << s.bytes.size() << " bytes, inode "
        << s.inode << ", modified " << s.modifiedSeconds << "." << s.modifiedNanoseconds;
}
