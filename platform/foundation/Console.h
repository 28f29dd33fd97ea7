#pragma once
// The lines the platform layers write for people: one line at a time, flushed, so the output
// of the program reads in the order things happened. Tests can capture them.
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// A line on standard output.
void printLine(std::string_view line);
// A line on standard error.
void printError(std::string_view line);

// While alive, lines go into the capture instead of the streams (tests only; not nestable).
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::vector<std::string> lines() const;
    std::vector<std::string> errors() const;
};

}  // namespace foundation
