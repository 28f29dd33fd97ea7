#pragma once
// User-defaults suites of app groups: each suite is one binary property list holding a
// dictionary, <container of the group>/Library/Preferences/<group>.plist (see AppGroup.h).
//
// Readers read the file afresh at every call and never change it. A file that cannot be read
// (not a binary property list, not a dictionary, a folder, no permission) reads as a suite with
// no values. Writers replace the whole file at once (a temporary file in the same folder, synced,
// then renamed over it), so a reader sees the old file or the new one, never a mix; writers of
// one process or of several take turns. A writer never replaces a file it cannot read, nor one
// holding texts it could not write back unchanged: it fails and says why.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

class UserDefaults {
public:
    // The suite of that app group; nothing when the name cannot name a container (empty, holding
    // '/', ".." or a NUL, or ".") or no containers root is known. A suite whose file does not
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

    // Stores the text under the key, keeping every other key. False when it could not, with the
    // reason in lastError(): a key or text that is not UTF-8 or holds a NUL, a file that cannot be
    // read or rewritten unchanged, or a file-system error. The file is then left as it was.
    bool setString(std::string_view key, std::string_view value);
    // Removes the key, keeping every other key; true when it is gone (or never was there).
    bool removeObject(std::string_view key);

    // Why the last setString or removeObject failed.
    const std::string& lastError() const { return lastError_; }

private:
    UserDefaults(std::string name, std::filesystem::path path) : name_(std::move(name)), path_(std::move(path)) {}
    bool update(std::string_view key, const std::optional<std::string_view>& value);

    std::string name_;
    std::filesystem::path path_;
    std::string lastError_;
};

}  // namespace foundation
