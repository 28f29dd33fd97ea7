#include "foundation/UserDefaults.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>

#include "foundation/AppGroup.h"
#include "foundation/BinaryPlistCheck.h"
#include "foundation/StringEncoding.h"

namespace foundation {
namespace {

// libplist takes a 32-bit length; a suite holds a few texts, a photo among them.
constexpr std::size_t maxFileSize = std::size_t{256} << 20;

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Plist = std::unique_ptr<void, PlistFree>;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

std::string errnoMessage(int error) { return std::error_code(error, std::generic_category()).message(); }

struct SuiteFile {
    enum class State { missing, readable, unreadable };
    State state = State::missing;
    Plist dictionary;
    BinaryPlistCheck check;
    std::string problem;
    mode_t mode = 0600;
};

SuiteFile unreadable(std::string problem) {
    SuiteFile file;
    file.state = SuiteFile::State::unreadable;
    file.problem = std::move(problem);
    return file;
}

SuiteFile readSuiteFile(const std::filesystem::path& path) {
    // Non-blocking, so that a FIFO in place of the file cannot stall the reader.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT) return SuiteFile{};
        return unreadable("cannot be opened (" + errnoMessage(errno) + ")");
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return unreadable("cannot be examined (" + errnoMessage(errno) + ")");
    if (S_ISDIR(status.st_mode)) return unreadable("is a folder");
    if (!S_ISREG(status.st_mode)) return unreadable("is not a regular file");

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(::fdopen(fd.get(), "rb"), &std::fclose);
    if (!stream) return unreadable("cannot be read (" + errnoMessage(errno) + ")");
    fd.release();
    // Read straight into a buffer of the file's size: a photo in the store makes the file
    // megabytes long, and growing a buffer in steps would copy and touch it several times over.
    if (static_cast<std::uintmax_t>(status.st_size) > maxFileSize) return unreadable("is larger than 256 MiB");
    std::string bytes(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size()) {  // the file grew since it was examined
            if (bytes.size() > maxFileSize) return unreadable("is larger than 256 MiB");
            bytes.resize(bytes.size() * 2);
        }
        const std::size_t count = std::fread(bytes.data() + length, 1, bytes.size() - length, stream.get());
        if (count == 0) break;
        length += count;
    }
    if (std::ferror(stream.get())) return unreadable("cannot be read (" + errnoMessage(errno) + ")");
    bytes.resize(length);

    SuiteFile file;
    file.mode = status.st_mode & 07777;
    file.check = checkBinaryPlist(bytes);
    if (!file.check.problem.empty()) return unreadable(file.check.problem);
    plist_t root = nullptr;
    plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    file.dictionary.reset(root);
    if (!root) return unreadable("is not a binary property list that can be read");
    if (plist_get_node_type(root) != PLIST_DICT) return unreadable("does not hold a dictionary");
    file.state = SuiteFile::State::readable;
    return file;
}

bool isStorableText(std::string_view text) {
    return text.find('\0') == std::string_view::npos && isWellFormedUTF8(text);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<UserDefaults> UserDefaults::suite(std::string_view name) {
    auto container = appGroupContainer(name);
    if (!container) return std::nullopt;
    std::string file(name);
    file += ".plist";
    return UserDefaults(std::string(name), *container / "Library" / "Preferences" / file);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    std::string problem;
    return stringForKey(key, problem);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key, std::string& problem) const {
    problem.clear();
    if (key.find('\0') != std::string_view::npos) return std::nullopt;
    const auto file = readSuiteFile(path_);
    if (file.state == SuiteFile::State::unreadable) problem = path_.string() + " " + file.problem;
    if (file.state != SuiteFile::State::readable) return std::nullopt;
    plist_t node = plist_dict_get_item(file.dictionary.get(), std::string(key).c_str());
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    if (auto exact = file.check.unpairedSurrogateTexts.find(key); exact != file.check.unpairedSurrogateTexts.end())
        return exact->second;
    // The length, not strlen: a text may hold a NUL (plist_get_string_val asserts on one).
    std::uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return text != nullptr ? std::string(text, length) : std::string();
}

bool UserDefaults::setString(std::string_view key, std::string_view value) { return update(key, value); }

bool UserDefaults::removeObject(std::string_view key) { return update(key, std::nullopt); }

bool UserDefaults::update(std::string_view key, const std::optional<std::string_view>& value) {
    lastError_.clear();
    auto fail = [this](std::string why) {
        lastError_ = std::move(why);
        return false;
    };
    if (!isStorableText(key)) return fail("the key is not UTF-8 text without NUL characters");
    if (value && !isStorableText(*value)) return fail("the value is not UTF-8 text without NUL characters");

    const auto folder = path_.parent_path();
    if (value) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) return fail("cannot create the folder " + folder.string() + " (" + error.message() + ")");
    }
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0) {
        if (!value && errno == ENOENT) return true;  // no folder, so no file and no key
        return fail("cannot open the folder " + folder.string() + " (" + errnoMessage(errno) + ")");
    }
    // Writers take turns, so that no update is lost between reading the file and replacing it.
    while (::flock(directory.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return fail("cannot lock the folder " + folder.string() + " (" + errnoMessage(errno) + ")");
    }

    auto file = readSuiteFile(path_);
    const std::string kept = "; the file is left as it is";
    if (file.state == SuiteFile::State::unreadable) return fail(path_.string() + " " + file.problem + kept);
    if (file.state == SuiteFile::State::readable && !file.check.textsSurviveRewrite)
        return fail(path_.string() + " holds texts that would change if it were rewritten" + kept);
    if (file.state == SuiteFile::State::missing) {
        if (!value) return true;
        file.dictionary.reset(plist_new_dict());
    }
    plist_t dictionary = file.dictionary.get();
    const std::string keyText(key);
    if (value) {
        plist_dict_set_item(dictionary, keyText.c_str(), plist_new_string(std::string(*value).c_str()));
    } else {
        if (plist_dict_get_item(dictionary, keyText.c_str()) == nullptr) return true;
        plist_dict_remove_item(dictionary, keyText.c_str());
    }

    char* encoded = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(dictionary, &encoded, &length);
    std::unique_ptr<char, void (*)(char*)> bytes(encoded, &plist_to_bin_free);
    if (!encoded) return fail("cannot encode the suite as a binary property list");

    std::string temporary = (folder / ("." + path_.filename().string() + ".XXXXXX")).string();
    FileDescriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0) return fail("cannot create a file in " + folder.string() + " (" + errnoMessage(errno) + ")");
    auto abandon = [&](const std::string& what) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return fail("cannot " + what + " " + temporary + " (" + errnoMessage(error) + ")" + kept);
    };
    if (!writeAll(out.get(), std::string_view(encoded, length))) return abandon("write");
    if (::fchmod(out.get(), file.mode) != 0) return abandon("set the permissions of");
    if (::fsync(out.get()) != 0) return abandon("sync");
    if (::close(out.release()) != 0) return abandon("close");
    if (::rename(temporary.c_str(), path_.c_str()) != 0) return abandon("rename");
    ::fsync(directory.get());
    return true;
}

}  // namespace foundation
