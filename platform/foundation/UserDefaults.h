#pragma once
// User-defaults suites of app groups: each suite is one binary property list holding a
// dictionary, <container of the group>/Library/Preferences/<group>.plist (see AppGroup.h).
//
// Readers read the file afresh at every call and never change it; they find the one key they are
// asked for in the file without building the whole property list, and read only that value. A
// file that cannot be read (not a binary property list, not a dictionary, a hostile file, a
// folder, no permission) reads as a suite with no values. Writers replace the whole file at once
// (an unnamed file in the same folder, synced, then linked in over it), so a reader sees the old
// file or the new one, never a mix; writers of one process or of several take turns. A writer
// never replaces a file it cannot read, nor one holding texts it could not write back unchanged
// (except to write or delete the key that holds them), nor writes a file readers would refuse:
// it fails, says why and leaves the file as it was. Below the containers root, neither follows a
// symbolic link.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

class UserDefaults {
public:
    // The suite of that app group; nothing when the name cannot name a container (see
    // isValidAppGroupName: empty, holding '/', ".." or a NUL, ".", too long for the suite's file)
    // or no containers root is known. A suite whose file does not
    // exist yet is an empty suite.
    static std::optional<UserDefaults> suite(std::string_view name);

    const std::string& name() const { return name_; }
    // The suite's file, which need not exist.
    const std::filesystem::path& path() const { return path_; }

    // The text under the key; nothing when the key is absent, its value is not a text, or the
    // file cannot be read. A text stored as UTF-16 with an unpaired surrogate comes back with the
    // surrogate in its three-byte form, which utf8Data (StringEncoding.h) refuses.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // The same; `problem` tells why the file could not be read, and is empty when it could or
    // when there is no file.
    std::optional<std::string> stringForKey(std::string_view key, std::string& problem) const;

    // Takes a text handed over in pieces.
    class TextReceiver {
    public:
        virtual ~TextReceiver() = default;
        // Before any piece: the text's length in bytes when it is stored as ASCII, else a guess.
        // False refuses the text.
        virtual bool begin(std::uint64_t lengthHint) = 0;
        // The next piece; false stops the reading.
        virtual bool append(std::string_view piece) = 0;
    };
    // Hands the text under the key to `receiver` in pieces, never whole; true when the key holds
    // a text and the receiver took all of it. `problem` as for stringForKey.
    bool readString(std::string_view key, TextReceiver& receiver, std::string& problem) const;

    // Stores the text under the key, keeping every other key. False when it could not, with the
    // reason in lastError(): a key or text that is not UTF-8 or holds a NUL, a file that cannot be
    // read or rewritten unchanged, or a file-system error. The file is then left as it was.
    bool setString(std::string_view key, std::string_view value);
    // Removes the key, keeping every other key; true when it is gone (or never was there). Keys
    // that libplist reads as this one (the key with a NUL or an unpaired surrogate added) go too,
    // and setString replaces them: so a suite they make unreadable can be repaired.
    bool removeObject(std::string_view key);

    // Why the last setString or removeObject failed.
    const std::string& lastError() const { return lastError_; }

private:
    UserDefaults(std::string name, std::filesystem::path root, std::filesystem::path path)
        : name_(std::move(name)), root_(std::move(root)), path_(std::move(path)) {}
    bool update(std::string_view key, const std::optional<std::string_view>& value);

    std::string name_;
    std::filesystem::path root_;
    std::filesystem::path path_;
    std::string lastError_;
};

}  // namespace foundation
