#pragma once
// What programs hand to people: files that are replaced whole or not at all, and a standard
// output that is checked before a program reports success.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Makes `path` hold what `write` puts into the stream it is given, or leaves `path` as it was.
// The stream is a new file in the same folder (unnamed while it is written, where the file system
// allows), flushed, synced and renamed over `path`; on any failure it is removed. `write` answers
// whether it made its whole contents. Nothing on success, else the reason: the system's words for
// the first failing step ("No such file or directory", "No space left on device"), or "the
// contents could not be made" when `write` failed without an error of the file system.
std::optional<std::string> replaceFile(const std::filesystem::path& path, const std::function<bool(std::FILE*)>& write);
std::optional<std::string> replaceFile(const std::filesystem::path& path, std::string_view contents);

// Ends a program's use of standard output: flushes it and checks that everything written to it,
// by the console's lines, stdio or std::cout, arrived. If not, says so on standard error as
// "<program>: cannot write the standard output: <reason>" and gives 1 in place of a 0 `status`;
// else gives `status`.
int finishStandardOutput(std::string_view program, int status);

}  // namespace foundation
