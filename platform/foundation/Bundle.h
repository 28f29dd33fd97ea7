#pragma once
// A bundle: a folder of a program's resources. The main bundle is the folder of the running
// program (its resources are copied beside it); its name is the program's file name.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/URL.h"

namespace foundation {

// The folder `name` beside the shared library (or program) that holds the code at `code`, where
// the build puts that library's resources; `name` alone, relative to the current folder, when the
// library cannot be told.
std::filesystem::path folderBesideLibrary(const void* code, std::string_view name);

class Bundle {
public:
    Bundle(std::string bundlePath, std::string name);

    // The running program's bundle (see MainOverride).
    static Bundle main();

    const std::string& bundlePath() const { return path_; }
    const std::string& name() const { return name_; }

    // The file URL of the resource `name`.`extension` (or `name` alone when the extension is
    // empty) when that file exists in the bundle's folder. A name or extension holding a
    // path separator or a NUL, an empty name, "." and ".." find nothing.
    std::optional<URL> URLForResource(std::string_view name, std::string_view extension) const;

    // Makes main() answer another folder and name while alive (tests only; not nestable).
    class MainOverride {
    public:
        MainOverride(std::string bundlePath, std::string name);
        ~MainOverride();
        MainOverride(const MainOverride&) = delete;
        MainOverride& operator=(const MainOverride&) = delete;
    };

private:
    std::string path_;
    std::string name_;
};

}  // namespace foundation
