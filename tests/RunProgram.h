#pragma once
// Runs one of the built programs through the shell, as a person would, and gives its exit status
// and what it wrote; standard output may go elsewhere (such as /dev/full, a device that is always
// full).
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TemporaryFolder.h"

inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct ProgramRun {
    int status = -1;  // -1: ended by a signal
    std::string out, err;
};

// `command` is a shell command line (a pipeline, a list); its standard input is empty. Standard output goes to
// `stdoutTo` when given, else into `out`.
inline ProgramRun runProgram(const std::string& command, const std::filesystem::path& scratch,
                             const std::string& stdoutTo = {}) {
    const auto out = scratch / "program.out", err = scratch / "program.err";
    std::filesystem::remove(out);
    const std::string line = "{ " + command + "\n} </dev/null >" + shellQuoted(stdoutTo.empty() ? out.string() : stdoutTo) + " 2>" +
                             shellQuoted(err.string());
    const int raw = std::system(line.c_str());
    ProgramRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, stdoutTo.empty() ? readBytes(out) : std::string(), readBytes(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

// Whether this system lets the tests mount a file system of their own (a small tmpfs, to show
// a full disk) in a mount namespace of their own.
inline bool canMountPrivately() {
    return std::system("unshare -rm sh -c 'mount -t tmpfs -o size=64k none /tmp' >/dev/null 2>&1") == 0;
}

// `script` run by the shell in a mount namespace of its own, where `folder` is a new tmpfs
// mounted with `options` ("size=64k"); the script may remount it ("mount -o remount,ro FOLDER").
inline std::string inPrivateMount(const std::filesystem::path& folder, const std::string& options, const std::string& script) {
    return "unshare -rm sh -c " +
           shellQuoted("mount -t tmpfs -o " + options + " none " + shellQuoted(folder.string()) + " && " + script);
}
