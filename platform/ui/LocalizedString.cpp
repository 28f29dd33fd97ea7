/*
 * Turns localizable keys into display text: it reads Localizable.strings tables (UTF-8 or UTF-16
 * with a byte-order mark) from `<language>.lproj` folders under a bundle directory and fills '%'
 * placeholders with the given values. localizedString drives the flow: StringTables::lookup finds
 * a translation through tableNames and the cached tableAt, and formatExact or formatLenient then
 * fills the chosen format. The directory and the parsed tables are shared process-wide state
 * guarded by one mutex. Changing the directory empties the cache.
 */
#include "ui/LocalizedString.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>

namespace ui {

namespace {

// The kind of value a placeholder asks for: "%lld" wants an integer and "%@" wants a text.
enum class Kind { integer, text };

struct Placeholder {
    std::size_t begin = 0;  // offset of the '%'
    std::size_t end = 0;    // one past the last character
    bool known = false;     // false: a conversion this formatter does not know
    bool percent = false;   // "%%"
    Kind kind = Kind::text;
    std::optional<std::size_t> position;  // zero-based, for "%n$"
};

// Reads the placeholder that starts at format[at] == '%'.
Placeholder readPlaceholder(std::string_view format, std::size_t at) {
    // Unknown placeholders leave `end` just past the '%', so lenient formatting copies only the
    // '%' and rescans from the next character.
    Placeholder p;
    p.begin = at;
    std::size_t i = at + 1;
    if (i < format.size() && format[i] == '%') {
        p.known = p.percent = true;
        p.end = i + 1;
        return p;
    }
    std::size_t digits = i;
    std::size_t number = 0;
    // At most six digits are read. A longer run never reaches the '$', so "%1234567$@" is parsed
    // as unknown.
    while (digits < format.size() && format[digits] >= '0' && format[digits] <= '9' && digits - i < 6) {
        number = number * 10 + std::size_t(format[digits] - '0');
        ++digits;
    }
    if (digits > i && digits < format.size() && format[digits] == '$') {
        // "%0$…" names no value. It is reported as unknown, ending right after the '%'.
        if (number == 0) {
            p.end = i;
            return p;
        }
        p.position = number - 1;
        i = digits + 1;
    }
    // Only these conversions are known. Anything else, "%d" or a lone trailing '%' included, falls
    // to the unknown branch.
    if (format.substr(i, 3) == "lld") {
        p.known = true;
        p.kind = Kind::integer;
        p.end = i + 3;
    } else if (format.substr(i, 1) == "@") {
        p.known = true;
        p.kind = Kind::text;
        p.end = i + 1;
    } else {
        p.end = at + 1;
    }
    return p;
}

// An integer is written as plain decimal digits, so -1500 becomes "-1500". A text is written
// unchanged.
std::string written(const FormatArgument& argument) {
    if (auto* n = std::get_if<std::int64_t>(&argument.value)) return std::to_string(*n);
    return std::get<std::string>(argument.value);
}

Kind kindOf(const FormatArgument& argument) {
    return std::holds_alternative<std::int64_t>(argument.value) ? Kind::integer : Kind::text;
}

}  // namespace

// Example: "%2$@ has %1$lld" with [3, "Ann"] gives "Ann has 3". Both values are used, and each
// matches its placeholder's kind.
std::optional<std::string> formatExact(std::string_view format, std::span<const FormatArgument> arguments) {
    std::string out;
    // Marks which values some placeholder consumed. A value may be used twice by position, but one
    // never used makes the whole format fail: "%1$@" with ["a", "b"] gives nothing.
    std::vector<bool> used(arguments.size(), false);
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        Placeholder p = readPlaceholder(format, i);
        if (!p.known) return std::nullopt;
        i = p.end;
        if (p.percent) {
            out += '%';
            continue;
        }
        // Non-positional placeholders take values in order and skip those taken by position.
        // `next` counts only the non-positional ones.
        std::size_t index = p.position ? *p.position : next++;
        if (index >= arguments.size() || kindOf(arguments[index]) != p.kind) return std::nullopt;
        used[index] = true;
        out += written(arguments[index]);
    }
    for (bool u : used)
        if (!u) return std::nullopt;
    return out;
}

// Example: "%@ of %@" with ["a"] gives "a of %@". "%lld" with ["x"] gives "x", because the kind is
// not checked here.
std::string formatLenient(std::string_view format, std::span<const FormatArgument> arguments) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        Placeholder p = readPlaceholder(format, i);
        if (!p.known) {
            out.append(format.substr(p.begin, p.end - p.begin));
            i = p.end;
            continue;
        }
        i = p.end;
        if (p.percent) {
            out += '%';
            continue;
        }
        std::size_t index = p.position ? *p.position : next++;
        if (index < arguments.size())
            out += written(arguments[index]);
        else
            out.append(format.substr(p.begin, p.end - p.begin));
    }
    return out;
}

std::string preferredLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string language(value);
        // Cuts the codeset and the modifier: "sr_RS@latin" becomes "sr_RS". Only the first
        // variable set and non-empty is consulted, even when it names the C locale.
        language = language.substr(0, language.find_first_of(".@"));
        if (language.empty() || language == "C" || language == "POSIX") return "en";
        return language;
    }
    return "en";
}

namespace {

// Encodes one code point as one to four UTF-8 bytes chosen by its range. For example, 0xE9 gives
// 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// UTF-16 with a byte-order mark to UTF-8; nothing on an unpaired surrogate or an odd length.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2) return std::nullopt;
    std::string out;
    auto unit = [&](std::size_t i) {
        auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate needs a low one in the next two bytes. For example, D83D DE00 combines
        // to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low surrogate arriving first fails.
        if (c >= 0xD800 && c < 0xDC00) {
            // The `i + 3` bound ensures both bytes of the following unit exist before it is read.
            if (i + 3 >= bytes.size()) return std::nullopt;
            char32_t low = unit(i + 2);
            if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (c >= 0xDC00 && c < 0xE000) {
            return std::nullopt;
        }
        appendUtf8(out, c);
    }
    return out;
}

class StringsParser {
public:
    explicit StringsParser(std::string_view text) : s_(text) {}

    // Entries are `key = value;` pairs or a bare `key;`. When a key repeats, the later entry
    // replaces the earlier one. Input that is empty or holds only blanks and comments yields an
    // empty table.
    std::optional<std::map<std::string, std::string>> parse() {
        std::map<std::string, std::string> table;
        while (true) {
            if (!skipBlank()) return std::nullopt;
            if (i_ >= s_.size()) return table;
            auto key = token();
            if (!key || !skipBlank()) return std::nullopt;
            std::string value;
            if (i_ < s_.size() && s_[i_] == '=') {
                ++i_;
                if (!skipBlank()) return std::nullopt;
                auto v = token();
                if (!v || !skipBlank()) return std::nullopt;
                value = std::move(*v);
            } else {
                value = *key;  // "key"; alone maps the key to itself
            }
            // Every entry must end with ';'. A missing ';', even on the last entry, rejects the
            // whole file.
            if (i_ >= s_.size() || s_[i_] != ';') return std::nullopt;
            ++i_;
            table[*key] = std::move(value);
        }
    }

private:
    // Skips blanks and comments; false on an unterminated comment.
    bool skipBlank() {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++i_;
            } else if (s_.substr(i_, 2) == "//") {
                while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            } else if (s_.substr(i_, 2) == "/*") {
                auto end = s_.find("*/", i_ + 2);
                if (end == std::string_view::npos) return false;
                i_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // The characters allowed in an unquoted key or value. Any other character ends the token.
    static bool bareChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '$' || c == ':' || c == '/' || c == '-';
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::optional<std::string> token() {
        if (i_ >= s_.size()) return std::nullopt;
        if (s_[i_] != '"') {
            // An unquoted token must hold at least one allowed character. Otherwise the token
            // fails.
            std::size_t start = i_;
            while (i_ < s_.size() && bareChar(s_[i_])) ++i_;
            if (i_ == start) return std::nullopt;
            return std::string(s_.substr(start, i_ - start));
        }
        ++i_;
        std::string out;
        char32_t pendingHigh = 0;
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return std::nullopt;
            char e = s_[i_++];
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case '0': out += '\0'; break;
                case 'U':
                // Both spellings read exactly four hex digits.
                case 'u': {
                    char32_t c32 = 0;
                    for (int k = 0; k < 4; ++k) {
                        if (i_ >= s_.size() || hexValue(s_[i_]) < 0) return std::nullopt;
                        c32 = c32 * 16 + char32_t(hexValue(s_[i_++]));
                    }
                    // A high surrogate writes nothing yet. It waits for a following low escape to
                    // form one code point above 0xFFFF.
                    if (c32 >= 0xD800 && c32 < 0xDC00) {
                        pendingHigh = c32;
                        continue;
                    }
                    if (c32 >= 0xDC00 && c32 < 0xE000) {
                        // A low surrogate with no pending high one makes the token fail.
                        if (!pendingHigh) return std::nullopt;
                        c32 = 0x10000 + ((pendingHigh - 0xD800) << 10) + (c32 - 0xDC00);
                    }
                    appendUtf8(out, c32);
                    break;
                }
                default: out += e; break;  // \" \\ \' and any other character stand for themselves
            }
            // Any completed escape clears a pending high surrogate.
            pendingHigh = 0;
        }
        // The string ran to the end of the input without a closing quote.
        if (i_ >= s_.size()) return std::nullopt;
        ++i_;
        return out;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// Guards the directory and the cache. tableAt reads both and must be called with it held.
std::mutex tablesMutex;
std::filesystem::path tablesDirectory;
// Keyed by full file path. A missing or malformed file is cached as nothing, so it is not read or
// reported again until setBundleDirectory clears the cache.
std::map<std::filesystem::path, std::optional<std::map<std::string, std::string>>> tablesCache;

const std::optional<std::map<std::string, std::string>>& tableAt(const std::filesystem::path& path) {
    auto found = tablesCache.find(path);
    if (found != tablesCache.end()) return found->second;
    std::optional<std::map<std::string, std::string>> table;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        table = parseStringsFile(buffer.str());
        if (!table) std::cerr << "Ignoring the malformed string table " << path.string() << "\n";
    }
    // Returns a reference into the map. It stays valid while the mutex is held, since only
    // setBundleDirectory clears the cache and it takes the same lock.
    return tablesCache.emplace(path, std::move(table)).first->second;
}

std::vector<std::string> tableNames(std::string_view language) {
    std::vector<std::string> names;
    auto add = [&](std::string name) {
        // Names that are empty, ".", "..", or contain '/' are dropped, so a language value cannot
        // lead the path outside the bundle directory.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return;
        for (auto& n : names)
            if (n == name) return;
        names.push_back(std::move(name));
    };
    // Example: "de_DE" yields "de-DE", "de_DE", "de", "en". "en_US" yields only "en-US", "en_US",
    // "en", because duplicates are skipped.
    std::string dashed(language), underscored(language);
    for (auto& c : dashed) c = c == '_' ? '-' : c;
    for (auto& c : underscored) c = c == '-' ? '_' : c;
    add(dashed);
    add(underscored);
    add(dashed.substr(0, dashed.find('-')));
    add("en");
    return names;
}

}  // namespace

std::optional<std::map<std::string, std::string>> parseStringsFile(std::string_view bytes) {
    // FF FE marks little-endian UTF-16 and FE FF marks big-endian. Without either, the bytes are
    // parsed as UTF-8 after dropping an optional UTF-8 byte-order mark.
    if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE) {
        auto text = utf16ToUtf8(bytes.substr(2), false);
        if (!text) return std::nullopt;
        return StringsParser(*text).parse();
    }
    if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFE && (unsigned char)bytes[1] == 0xFF) {
        auto text = utf16ToUtf8(bytes.substr(2), true);
        if (!text) return std::nullopt;
        return StringsParser(*text).parse();
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return StringsParser(bytes).parse();
}

void StringTables::setBundleDirectory(std::filesystem::path directory) {
    std::lock_guard lock(tablesMutex);
    tablesDirectory = std::move(directory);
    // Cached tables belong to the old directory. Clearing them makes later lookups read from the
    // new one.
    tablesCache.clear();
}

std::filesystem::path StringTables::bundleDirectory() {
    std::lock_guard lock(tablesMutex);
    return tablesDirectory;
}

std::optional<std::string> StringTables::lookup(std::string_view key, std::string_view language) {
    // The environment is read before taking the lock.
    std::string lang = language.empty() ? preferredLanguage() : std::string(language);
    std::lock_guard lock(tablesMutex);
    // With no directory set, every key is untranslated and no file is touched.
    if (tablesDirectory.empty()) return std::nullopt;
    for (const auto& name : tableNames(lang)) {
        const auto& table = tableAt(tablesDirectory / (name + ".lproj") / "Localizable.strings");
        // A missing or malformed table is skipped, so the next, more general name is tried.
        if (!table) continue;
        auto entry = table->find(std::string(key));
        if (entry != table->end()) return entry->second;
    }
    return std::nullopt;
}

std::string localizedString(const LocalizedStringKey& key, std::string_view language) {
    auto translation = StringTables::lookup(key.key, language);
    // Without values the text is never formatted, so a '%' in a translation or key stays as
    // written.
    if (key.arguments.empty()) return translation ? *translation : key.key;
    if (translation)
        if (auto text = formatExact(*translation, key.arguments)) return *text;
    // A translation whose placeholders disagree with the values is dropped in favour of the key.
    // For example, "%@ x" given [3] fails the kind check, and the key "%lld photos" then gives "3
    // photos".
    if (auto text = formatExact(key.key, key.arguments)) return *text;
    return formatLenient(key.key, key.arguments);
}

}  // namespace ui
