#include "foundation/Console.h"

#include <cstdio>
#include <mutex>

namespace foundation {
namespace {
std::mutex consoleMutex;
bool capturing = false;
std::vector<std::string> capturedLines, capturedErrors;

void write(std::FILE* stream, std::vector<std::string>& captured, std::string_view line) {
    std::lock_guard lock(consoleMutex);
    if (capturing) {
        captured.emplace_back(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
}  // namespace

void printLine(std::string_view line) { write(stdout, capturedLines, line); }
void printError(std::string_view line) { write(stderr, capturedErrors, line); }

ConsoleCapture::ConsoleCapture() {
    std::lock_guard lock(consoleMutex);
    capturing = true;
    capturedLines.clear();
    capturedErrors.clear();
}

ConsoleCapture::~ConsoleCapture() {
    std::lock_guard lock(consoleMutex);
    capturing = false;
}

std::vector<std::string> ConsoleCapture::lines() const {
    std::lock_guard lock(consoleMutex);
    return capturedLines;
}

std::vector<std::string> ConsoleCapture::errors() const {
    std::lock_guard lock(consoleMutex);
    return capturedErrors;
}

}  // namespace foundation
