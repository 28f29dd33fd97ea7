/*
 * Sends each line either into a capture buffer or to its stream, holding one mutex while it writes
 * and flushes, so lines from different threads never interleave. It also keeps the error number of
 * the first failed write to standard output. escaped walks text one UTF-8 sequence at a time,
 * using utf8SequenceLength to tell characters from stray bytes. ConsoleCapture switches the same
 * flag and buffers under the same mutex.
 */
#include "foundation/Console.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

namespace foundation {
namespace {
std::mutex consoleMutex;
bool capturing = false;
std::vector<std::string> capturedLines, capturedErrors;
int outputError = 0;

void write(std::FILE* stream, std::vector<std::string>& captured, std::string_view line) {
    std::lock_guard lock(consoleMutex);
    if (capturing) {
        captured.emplace_back(line);
        return;
    }
    // A line counts as written only when its bytes, the newline and the flush all succeed.
    const bool written = std::fwrite(line.data(), 1, line.size(), stream) == line.size() &&
                         std::fputc('\n', stream) != EOF && std::fflush(stream) == 0;
    // Only the first failure on standard output is kept, and errors on standard error are never
    // recorded. EIO stands in when the failing call left errno at 0.
    if (!written && stream == stdout && outputError == 0) outputError = errno != 0 ? errno : EIO;
}

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    // The second byte's range narrows for some leads. 0xE0 needs 0xA0 to 0xBF, 0xED needs 0x80 to
    // 0x9F, 0xF0 needs 0x90 and up, and 0xF4 needs 0x8F and below. So "\xE0\x80\x80" gives 0.
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    // A sequence cut off by the end of the text gives 0, so only its lead byte is escaped and the
    // loop goes on at the next byte.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string escaped(std::string_view text) {
    constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text[0]);
        const std::size_t length = utf8SequenceLength(text);
        // An ASCII control byte has length 1 and lands here too. ESC (0x1b) becomes "\x1b", and
        // each bad byte is escaped on its own.
        if (length == 0 || lead < 0x20 || lead == 0x7f) {
            out += "\\x";
            out += digits[lead >> 4];
            out += digits[lead & 15];
            text.remove_prefix(1);
        } else if (lead == '\\') {
            out += "\\\\";
            text.remove_prefix(1);
        } else if (lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) {
            const auto c1 = static_cast<unsigned char>(text[1]);  // U+0080 to U+009F
            out += "\\u00";
            out += digits[c1 >> 4];
            out += digits[c1 & 15];
            text.remove_prefix(2);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

void printLine(std::string_view line) { write(stdout, capturedLines, line); }
void printError(std::string_view line) { write(stderr, capturedErrors, line); }

int standardOutputError() {
    std::lock_guard lock(consoleMutex);
    return outputError;
}

// Both buffers are cleared on entry, so a capture sees only its own lines. The destructor leaves
// them as they are.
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
