#include "foundation/UserDefaults.h"

#include <dirent.h>
#include <fcntl.h>
#include <plist/plist.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/AppGroup.h"
#include "foundation/BinaryPlistCheck.h"
#include "foundation/Console.h"
#include "foundation/StringEncoding.h"

namespace foundation {
namespace {

// libplist takes a 32-bit length; a suite holds a few texts, a photo among them.
constexpr std::size_t maxFileSize = std::size_t{256} << 20;
// The name under which a new file is linked in before it is renamed over the suite's file. No
// suite's file ends so ("<group>.plist"), and writers take turns, so one name is enough.
constexpr const char* temporaryName = ".writing";

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Plist = std::unique_ptr<void, PlistFree>;

class FileDescriptor {
public:
    FileDescriptor() : fd_(-1) {}
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

std::string errnoMessage(int error) { return std::error_code(error, std::generic_category()).message(); }

bool isSymbolicLink(int folder, const char* name) {
    struct stat status {};
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

constexpr const char* notFollowed = " is a symbolic link, which the store does not follow";

// The suite's folder, <root>/<group>/Library/Preferences, opened one component at a time without
// following a link below the root (the root itself may be one).
struct SuiteFolder {
    enum class State { open, missing, failed };
    State state = State::failed;
    std::string problem;
    std::vector<FileDescriptor> folders;  // the root, the container, Library, Preferences
    std::vector<std::string> names;       // the names of all but the root
    std::vector<std::size_t> created;     // which of the folders this writer made
    std::filesystem::path path;

    int fd() const { return folders.back().get(); }

    // Removes the folders this writer made, when they are still empty.
    void removeCreated() {
        for (auto i = created.rbegin(); i != created.rend(); ++i)
            ::unlinkat(folders[*i - 1].get(), names[*i - 1].c_str(), AT_REMOVEDIR);
        created.clear();
    }
};

SuiteFolder openSuiteFolder(const std::filesystem::path& root, const std::string& group, bool create) {
    SuiteFolder folder;
    auto fail = [&](std::string problem) {
        folder.state = SuiteFolder::State::failed;
        folder.problem = std::move(problem);
        folder.removeCreated();
        return std::move(folder);
    };
    int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0 && errno == ENOENT && create) {
        std::error_code error;
        std::filesystem::create_directories(root, error);
        if (error) return fail("cannot create the folder " + root.string() + " (" + error.message() + ")");
        rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (rootFd < 0) {
        if (errno == ENOENT) return SuiteFolder{.state = SuiteFolder::State::missing};
        return fail("cannot open the folder " + root.string() + " (" + errnoMessage(errno) + ")");
    }
    folder.folders.emplace_back(rootFd);
    folder.path = root;
    for (const char* name : {group.c_str(), "Library", "Preferences"}) {
        folder.path /= name;
        const int parent = folder.folders.back().get();
        int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && create) {
            if (::mkdirat(parent, name, 0777) == 0) {
                folder.created.push_back(folder.folders.size());
            } else if (errno != EEXIST) {
                return fail("cannot create the folder " + folder.path.string() + " (" + errnoMessage(errno) + ")");
            }
            fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0) {
            const int error = errno;
            if (error == ENOENT) {
                folder.removeCreated();
                return SuiteFolder{.state = SuiteFolder::State::missing};
            }
            if (isSymbolicLink(parent, name)) return fail(folder.path.string() + notFollowed);
            return fail("cannot open the folder " + folder.path.string() + " (" + errnoMessage(error) + ")");
        }
        folder.folders.emplace_back(fd);
        folder.names.emplace_back(name);
    }
    folder.state = SuiteFolder::State::open;
    return folder;
}

// The suite's file opened for reading, without following a link; `problem` said of the file.
struct OpenedFile {
    enum class State { missing, open, unreadable };
    State state = State::missing;
    FileDescriptor fd;
    struct stat status {};
    std::string problem;
};

OpenedFile openSuiteFile(int folder, const std::string& name) {
    OpenedFile file;
    auto unreadable = [&](std::string problem) {
        file.state = OpenedFile::State::unreadable;
        file.problem = std::move(problem);
        return std::move(file);
    };
    // Non-blocking, so that a FIFO in place of the file cannot stall the reader.
    file.fd = FileDescriptor(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (file.fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT) return OpenedFile{};
        if (isSymbolicLink(folder, name.c_str())) return unreadable(std::string(notFollowed + 1));
        return unreadable("cannot be opened (" + errnoMessage(error) + ")");
    }
    if (::fstat(file.fd.get(), &file.status) != 0) return unreadable("cannot be examined (" + errnoMessage(errno) + ")");
    if (S_ISDIR(file.status.st_mode)) return unreadable("is a folder");
    if (!S_ISREG(file.status.st_mode)) return unreadable("is not a regular file");
    if (static_cast<std::uintmax_t>(file.status.st_size) > maxFileSize) return unreadable("is larger than 256 MiB");
    file.state = OpenedFile::State::open;
    return file;
}

// Reads `count` bytes at `at`; the error number, or -1 when the file ended first, or 0.
int readAt(int fd, std::uint64_t at, std::size_t count, char* out) {
    while (count > 0) {
        const auto got = ::pread(fd, out, count, static_cast<off_t>(at));
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return -1;
        out += got, at += static_cast<std::uint64_t>(got), count -= static_cast<std::size_t>(got);
    }
    return 0;
}

// A file read in pieces: a few small blocks kept for the structure (trailer, offset table,
// markers, keys), large reads (a text's content) straight from the file.
class FileBytes final : public BinaryPlistBytes {
public:
    FileBytes(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    std::uint64_t size() const override { return size_; }

    bool read(std::uint64_t at, std::size_t count, char* out) const override {
        if (at > size_ || count > size_ - at) return false;
        if (count >= blockSize) return done(readAt(fd_, at, count, out));
        while (count > 0) {
            const std::uint64_t block = at / blockSize;
            Block& slot = blocks_[block % blocks_.size()];
            if (slot.index != block) {
                const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, size_ - block * blockSize));
                slot.index = ~std::uint64_t{0};
                if (!done(readAt(fd_, block * blockSize, length, slot.bytes.data()))) return false;
                slot.index = block;
            }
            const auto offset = static_cast<std::size_t>(at - block * blockSize);
            const std::size_t n = std::min(count, blockSize - offset);
            std::memcpy(out, slot.bytes.data() + offset, n);
            out += n, at += n, count -= n;
        }
        return true;
    }

    std::string failure() const override {
        return error_ < 0 ? "changed while it was read" : "cannot be read (" + errnoMessage(error_) + ")";
    }

private:
    static constexpr std::size_t blockSize = 4096;
    struct Block {
        std::uint64_t index = ~std::uint64_t{0};
        std::array<char, blockSize> bytes;
    };
    bool done(int error) const {
        if (error != 0) error_ = error;
        return error == 0;
    }

    int fd_;
    std::uint64_t size_;
    mutable int error_ = 0;
    mutable std::array<Block, 16> blocks_;
};

// The whole suite as libplist reads it, for writers.
struct WholeSuite {
    enum class State { missing, readable, unreadable };
    State state = State::missing;
    Plist dictionary;
    BinaryPlistCheck check;
    std::string problem;
    mode_t mode = 0600;
};

WholeSuite readWholeSuite(int folder, const std::string& name) {
    WholeSuite suite;
    auto unreadable = [&](std::string problem) {
        suite.state = WholeSuite::State::unreadable;
        suite.problem = std::move(problem);
        return std::move(suite);
    };
    auto file = openSuiteFile(folder, name);
    if (file.state == OpenedFile::State::missing) return suite;
    if (file.state == OpenedFile::State::unreadable) return unreadable(file.problem);
    // Read straight into a buffer of the file's size: a photo in the store makes the file
    // megabytes long. Writers take turns, so the file does not change meanwhile.
    std::string bytes(static_cast<std::size_t>(file.status.st_size), '\0');
    if (const int error = readAt(file.fd.get(), 0, bytes.size(), bytes.data()); error != 0)
        return unreadable(error < 0 ? "changed while it was read" : "cannot be read (" + errnoMessage(error) + ")");
    suite.mode = file.status.st_mode & 07777;
    suite.check = checkBinaryPlist(bytes, true);
    if (!suite.check.problem.empty()) return unreadable(suite.check.problem);
    plist_t root = nullptr;
    plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    suite.dictionary.reset(root);
    if (!root) return unreadable("is not a binary property list that can be read");
    if (plist_get_node_type(root) != PLIST_DICT) return unreadable("does not hold a dictionary");
    suite.state = WholeSuite::State::readable;
    return suite;
}

// The key as libplist reads it.
const std::string& readKey(const BinaryPlistEntry& entry) { return entry.keyIsFolded ? entry.readsAs : entry.key; }

// Temporary files of writers that were killed before they renamed them; under the lock, no
// other writer is using one. Also those of the named form older writers used
// (".<group>.plist.XXXXXX").
void removeStaleTemporaries(int folder, const std::string& fileName) {
    const int copy = ::dup(folder);
    if (copy < 0) return;
    DIR* directory = ::fdopendir(copy);
    if (directory == nullptr) {
        ::close(copy);
        return;
    }
    const std::string oldPrefix = "." + fileName + ".";
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name == temporaryName || (name.size() == oldPrefix.size() + 6 && name.starts_with(oldPrefix)))
            stale.emplace_back(name);
    }
    ::closedir(directory);
    for (const auto& name : stale) ::unlinkat(folder, name.c_str(), 0);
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

// Collects a text whole.
class StringReceiver final : public UserDefaults::TextReceiver {
public:
    bool begin(std::uint64_t lengthHint) override {
        text.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(lengthHint, maxFileSize)));
        return true;
    }
    bool append(std::string_view piece) override {
        text.append(piece);
        return true;
    }
    std::string text;
};

}  // namespace

std::optional<UserDefaults> UserDefaults::suite(std::string_view name) {
    if (!isValidAppGroupName(name)) return std::nullopt;
    auto root = appGroupContainersRoot();
    if (!root) return std::nullopt;
    std::string group(name);
    return UserDefaults(group, *root, *root / group / "Library" / "Preferences" / (group + ".plist"));
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    std::string problem;
    return stringForKey(key, problem);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key, std::string& problem) const {
    StringReceiver receiver;
    if (!readString(key, receiver, problem)) return std::nullopt;
    return std::move(receiver.text);
}

bool UserDefaults::readString(std::string_view key, TextReceiver& receiver, std::string& problem) const {
    problem.clear();
    if (key.find('\0') != std::string_view::npos) return false;
    const auto folder = openSuiteFolder(root_, name_, false);
    if (folder.state == SuiteFolder::State::failed) problem = folder.problem;
    if (folder.state != SuiteFolder::State::open) return false;
    const auto file = openSuiteFile(folder.fd(), path_.filename().string());
    if (file.state == OpenedFile::State::unreadable) problem = path_.string() + " " + file.problem;
    if (file.state != OpenedFile::State::open) return false;

    const FileBytes bytes(file.fd.get(), static_cast<std::uint64_t>(file.status.st_size));
    const auto check = checkBinaryPlist(bytes, false);
    if (auto refusal = check.refusal(); !refusal.empty()) {
        problem = path_.string() + " " + refusal;
        return false;
    }
    const auto entry = std::find_if(check.entries.begin(), check.entries.end(), [&](const auto& e) { return e.key == key; });
    if (entry == check.entries.end() || !entry->valueIsText) return false;
    if (!receiver.begin(entry->text.count)) return false;
    bool taken = true;
    const bool read = readBinaryPlistText(bytes, entry->text, [&](std::string_view piece) {
        return taken = receiver.append(piece);
    });
    if (!read && taken) problem = path_.string() + " " + bytes.failure();
    return read;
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
    if (value && value->size() > maxFileSize) return fail("the value is larger than the 256 MiB a suite may hold");

    const std::string fileName = path_.filename().string();
    SuiteFolder folder;
    // A failed writer removes the folders it made; a writer that waited for it opens them again.
    for (int attempt = 0;; ++attempt) {
        folder = openSuiteFolder(root_, name_, value.has_value());
        if (folder.state == SuiteFolder::State::missing && !value) return true;  // no folder, so no file and no key
        if (folder.state == SuiteFolder::State::failed) return fail(folder.problem);
        if (folder.state == SuiteFolder::State::missing) {
            if (attempt == 3) return fail("the folder " + folder.path.string() + " was removed while it was written");
            continue;
        }
        // Writers take turns, so that no update is lost between reading the file and replacing it.
        while (::flock(folder.fd(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                folder.removeCreated();
                return fail("cannot lock the folder " + folder.path.string() + " (" + errnoMessage(errno) + ")");
            }
        }
        struct stat status {};
        if (::fstat(folder.fd(), &status) == 0 && status.st_nlink > 0) break;
        if (attempt == 3) return fail("the folder " + folder.path.string() + " was removed while it was written");
    }
    const std::string kept = "; the file is left as it is";
    auto failAndTidy = [&](std::string why) {
        folder.removeCreated();
        return fail(std::move(why) + kept);
    };

    removeStaleTemporaries(folder.fd(), fileName);
    auto file = readWholeSuite(folder.fd(), fileName);
    if (file.state == WholeSuite::State::unreadable) return failAndTidy(path_.string() + " " + file.problem);
    const std::string keyText(key);
    if (file.state == WholeSuite::State::readable) {
        // Texts libplist would change (and keys it would read as others) block every write but
        // one that replaces or removes what libplist reads under that key.
        for (const auto& entry : file.check.entries) {
            if (entry.changesOnRewrite && readKey(entry) != keyText)
                return failAndTidy(path_.string() + " holds texts that would change if it were rewritten, under the key \"" +
                                   escaped(entry.key) + "\" (deleting \"" + escaped(readKey(entry)) +
                                   "\" repairs it)");
        }
    } else {
        if (!value) return true;
        file.dictionary.reset(plist_new_dict());
    }
    plist_t dictionary = file.dictionary.get();
    const auto entries = file.check.entries.size();
    const auto replaced = static_cast<std::size_t>(std::count_if(
        file.check.entries.begin(), file.check.entries.end(), [&](const auto& entry) { return readKey(entry) == keyText; }));
    for (std::size_t i = 0; i < replaced && plist_dict_get_item(dictionary, keyText.c_str()) != nullptr; ++i)
        plist_dict_remove_item(dictionary, keyText.c_str());
    // Every entry libplist reads under the key is gone, and only those.
    if (plist_dict_get_size(dictionary) != entries - replaced || plist_dict_get_item(dictionary, keyText.c_str()) != nullptr)
        return failAndTidy(path_.string() + " holds keys that cannot be told apart");
    if (value) {
        plist_dict_set_item(dictionary, keyText.c_str(), plist_new_string(std::string(*value).c_str()));
    } else if (replaced == 0) {
        return true;
    }

    char* encoded = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(dictionary, &encoded, &length);
    std::unique_ptr<char, void (*)(char*)> bytes(encoded, &plist_to_bin_free);
    if (!encoded) return failAndTidy("cannot encode the suite as a binary property list");
    // Never write what the readers would refuse.
    if (length > maxFileSize) return failAndTidy("the suite would be larger than the 256 MiB its readers read");
    if (const auto refusal = checkBinaryPlist(std::string_view(encoded, length), false).refusal(); !refusal.empty())
        return failAndTidy("the suite would be refused by its readers: it " + refusal);

    // An unnamed file, linked in only when it is whole: a writer killed meanwhile leaves nothing.
    // Where the file system has no unnamed files, a named one, which the next writer removes.
    const std::string folderName = folder.path.string();
    bool named = false;
    FileDescriptor out(::openat(folder.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (out.get() < 0) {
        named = true;
        out = FileDescriptor(::openat(folder.fd(), temporaryName, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600));
    }
    if (out.get() < 0) return failAndTidy("cannot create a file in " + folderName + " (" + errnoMessage(errno) + ")");
    auto abandon = [&](const std::string& what) {
        const int error = errno;
        if (named) ::unlinkat(folder.fd(), temporaryName, 0);
        return failAndTidy("cannot " + what + " the new file in " + folderName + " (" + errnoMessage(error) + ")");
    };
    if (!writeAll(out.get(), std::string_view(encoded, length))) return abandon("write");
    if (::fchmod(out.get(), file.mode) != 0) return abandon("set the permissions of");
    if (::fsync(out.get()) != 0) return abandon("sync");
    if (!named) {
        // Linking an open file needs the right to read any file (AT_EMPTY_PATH) or /proc.
        const std::string self = "/proc/self/fd/" + std::to_string(out.get());
        if (::linkat(out.get(), "", folder.fd(), temporaryName, AT_EMPTY_PATH) != 0 &&
            ::linkat(AT_FDCWD, self.c_str(), folder.fd(), temporaryName, AT_SYMLINK_FOLLOW) != 0)
            return abandon("link");
        named = true;
    }
    if (::close(out.release()) != 0) return abandon("close");
    if (::renameat(folder.fd(), temporaryName, folder.fd(), fileName.c_str()) != 0) return abandon("rename");
    ::fsync(folder.fd());
    return true;
}

}  // namespace foundation
