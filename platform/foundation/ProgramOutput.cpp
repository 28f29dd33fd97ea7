#include "foundation/ProgramOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <iostream>

#include "foundation/Console.h"

namespace foundation {
namespace {

namespace fs = std::filesystem;

std::string reasonFor(int error) { return std::strerror(error != 0 ? error : EIO); }

// The stream's bytes go straight to the descriptor, and the first failure is kept with its cause:
// stdio itself remembers only that something failed.
struct Sink {
    int fd;
    int error = 0;
};

ssize_t sinkWrite(void* cookie, const char* data, std::size_t size) {
    auto* sink = static_cast<Sink*>(cookie);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(sink->fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (sink->error == 0) sink->error = n < 0 ? errno : EIO;
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// A name for the new file beside `name` that no one else uses: ".<name>.<six characters>",
// shortened so that it stays within the folder's limit on names.
std::string temporaryName(const std::string& name) {
    static std::atomic<unsigned long> counter{0};
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned long long seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                              (static_cast<unsigned long long>(::getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    std::string suffix;
    for (int i = 0; i < 6; ++i, seed /= 62) suffix += letters[seed % 62];
    std::string stem = name.substr(0, std::min<std::size_t>(name.size(), NAME_MAX - 8));
    while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80) stem.pop_back();  // whole characters
    if (stem.size() < name.size() && !stem.empty()) stem.pop_back();
    return "." + stem + "." + suffix;
}

// Gives the name under which the file `fd` (open, unnamed or named `temporary`) now stands in
// `folder`, ready to be renamed; an error number on failure.
int nameFile(int fd, const fs::path& folder, const std::string& name, fs::path& temporary) {
    if (!temporary.empty()) return 0;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = folder / temporaryName(name);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary = std::move(candidate);
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// Opens the new file for `name` in `folder`: unnamed where the file system can (a writer that
// is stopped half way then leaves nothing behind), else under a fresh hidden name.
int openNewFile(const fs::path& folder, const std::string& name, fs::path& temporary) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = folder / temporaryName(name);
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporary = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

std::optional<std::string> replaceFile(const fs::path& path, const std::function<bool(std::FILE*)>& write) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "." || name == "..") return reasonFor(EISDIR);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

    fs::path temporary;
    const int fd = openNewFile(folder, name, temporary);
    if (fd < 0) return reasonFor(errno);
    auto fail = [&](const std::string& reason) {
        if (!temporary.empty()) ::unlink(temporary.c_str());
        ::close(fd);
        return reason;
    };

    Sink sink{fd};
    std::FILE* stream = ::fopencookie(&sink, "w", cookie_io_functions_t{nullptr, sinkWrite, nullptr, nullptr});
    if (!stream) return fail(reasonFor(errno));
    std::setvbuf(stream, nullptr, _IOFBF, 1 << 16);
    const bool made = write(stream);
    const bool flushed = std::fclose(stream) == 0;
    if (sink.error != 0) return fail(reasonFor(sink.error));
    if (!made || !flushed) return fail("the contents could not be made");
    if (::fsync(fd) != 0) return fail(reasonFor(errno));
    if (int error = nameFile(fd, folder, name, temporary)) return fail(reasonFor(error));
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(reasonFor(errno));
    ::close(fd);
    return std::nullopt;
}

std::optional<std::string> replaceFile(const fs::path& path, std::string_view contents) {
    return replaceFile(path, [&](std::FILE* stream) {
        return std::fwrite(contents.data(), 1, contents.size(), stream) == contents.size();
    });
}

int finishStandardOutput(std::string_view program, int status) {
    std::cout.flush();
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int flushError = errno;
    if (flushed && !std::ferror(stdout) && std::cout.good() && standardOutputError() == 0) return status;
    const int cause = standardOutputError() != 0 ? standardOutputError() : flushError;
    printError(std::string(program) + ": cannot write the standard output: " + reasonFor(cause));
    return status == 0 ? 1 : status;
}

}  // namespace foundation
