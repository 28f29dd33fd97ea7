/*
 * Finds resource folders and files on Linux. folderBesideLibrary locates the folder next to the
 * file that holds some code. Bundle::main derives the running program's folder and name from
 * /proc/self/exe unless a MainOverride is alive. URLForResource joins a plain name and extension
 * to the bundle folder, and the override is one process-wide optional guarded by a single mutex.
 */
#include "foundation/Bundle.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace foundation {
namespace {

std::mutex overrideMutex;
std::optional<Bundle> mainOverride;

bool isPlainComponent(std::string_view part) {
    return part.find('/') == std::string_view::npos && part.find('\0') == std::string_view::npos;
}

}  // namespace

std::filesystem::path folderBesideLibrary(const void* code, std::string_view name) {
    Dl_info info{};
    // dladdr names the file that maps the address, and canonical resolves links so the folder is
    // the one beside the real file. Any failure falls back to the bare name.
    if (dladdr(code, &info) && info.dli_fname && *info.dli_fname) {
        std::error_code error;
        const auto library = std::filesystem::canonical(info.dli_fname, error);
        if (!error) return library.parent_path() / name;
    }
    return name;
}

Bundle::Bundle(std::string bundlePath, std::string name) : path_(std::move(bundlePath)), name_(std::move(name)) {}

Bundle Bundle::main() {
    {
        std::lock_guard lock(overrideMutex);
        if (mainOverride) return *mainOverride;
    }
    // readlink adds no NUL. A result that fills the whole 4096-byte buffer may be cut short, so it
    // is refused like a failure. /usr/bin/tool gives folder /usr/bin and name tool; /tool gives /
    // and tool.
    std::string executable(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", executable.data(), executable.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= executable.size()) return Bundle("", "");
    executable.resize(static_cast<std::size_t>(length));
    const auto slash = executable.rfind('/');
    if (slash == std::string::npos) return Bundle("", executable);
    return Bundle(slash == 0 ? "/" : executable.substr(0, slash), executable.substr(slash + 1));
}

std::optional<URL> Bundle::URLForResource(std::string_view name, std::string_view extension) const {
    if (path_.empty() || name.empty() || name == "." || name == ".." || !isPlainComponent(name) ||
        !isPlainComponent(extension))
        return std::nullopt;
    std::string file = path_;
    // A root bundle path of / already ends with a separator.
    if (file.back() != '/') file += '/';
    file += name;
    if (!extension.empty()) {
        file += '.';
        file += extension;
    }
    struct stat info {};
    // stat follows links, and only regular files count, so a folder with the resource's name finds
    // nothing.
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return URL::fileURL(file);
}

Bundle::MainOverride::MainOverride(std::string bundlePath, std::string name) {
    std::lock_guard lock(overrideMutex);
    // Replaces any current override, and the destructor clears it outright, so overrides do not
    // stack.
    mainOverride.emplace(std::move(bundlePath), std::move(name));
}

Bundle::MainOverride::~MainOverride() {
    std::lock_guard lock(overrideMutex);
    mainOverride.reset();
}

}  // namespace foundation
