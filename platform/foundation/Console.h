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

// Text that came from outside (an argument, an input line, a URL), made safe to echo in a
// message: control characters (C0, DEL, C1) and bytes that are not UTF-8 are written as escapes,
// "\x1b", "\x00", "\xff" for single bytes and "\u009b" for C1 characters, and a backslash as
// "\\", so no input can move the cursor, recolour or retitle the user's terminal, and the
// escapes cannot be confused with the input's own text. Everything else is kept as it is.
std::string escaped(std::string_view text);

// The error number of the first line that could not be written to standard output; 0 while every
// line has arrived.
int standardOutputError();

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
