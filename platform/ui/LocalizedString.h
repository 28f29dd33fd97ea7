#pragma once
// Localizable texts: keys and formats looked up in the string tables of the user's language, and the
// formatter that puts the values into a format's placeholders.
//
// Tables: `<bundle directory>/<language>.lproj/Localizable.strings`, in the classic strings-file form
//     /* comment */  "key" = "value";   // comment
// (UTF-8, or UTF-16 with a byte-order mark; escapes \" \\ \n \t \r \0 and \Uxxxx). A table that
// cannot be read or parsed is ignored with one message on standard error.
// The language comes from the environment of the view (`Environment::language`); when that is
// empty, from LC_ALL, LC_MESSAGES or LANG, the first one set ("de_DE.UTF-8" → "de_DE"; "C" and
// "POSIX" name English). Tables are tried for the full name ("de-DE" and "de_DE"), then the language
// alone ("de"), then the development language "en"; without a table or an entry the key is used.
//
// Formats know "%lld" (a signed 64-bit integer in decimal digits, no grouping), "%@" (a text),
// "%%" (a percent sign) and the positional forms "%1$lld", "%2$@". A translation is used only when
// its placeholders take exactly the values given: every value used, each with its own kind, none
// missing. Otherwise the untranslated format is used, filled leniently (see formatLenient). A key
// given without values is never formatted: "100%" stays "100%".
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace ui {

// One value for a format: an integer for "%lld" or a text for "%@".
struct FormatArgument {
    std::variant<std::int64_t, std::string> value;

    template <class I>
        requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>)
    FormatArgument(I v) : value(static_cast<std::int64_t>(v)) {}
    FormatArgument(std::string s) : value(std::move(s)) {}
    FormatArgument(std::string_view s) : value(std::string(s)) {}
    FormatArgument(const char* s) : value(std::string(s ? s : "")) {}

    bool operator==(const FormatArgument&) const = default;
};

// A key (or format) of the string tables, with the values for its placeholders.
struct LocalizedStringKey {
    std::string key;
    std::vector<FormatArgument> arguments;

    LocalizedStringKey(const char* k) : key(k ? k : "") {}
    explicit LocalizedStringKey(std::string k, std::vector<FormatArgument> args = {})
        : key(std::move(k)), arguments(std::move(args)) {}

    bool operator==(const LocalizedStringKey&) const = default;
};

// The format filled with the values when its placeholders take exactly those values (same count
// of distinct values, each of the kind its placeholder asks for); nothing otherwise, also for any
// other conversion ("%d", "%s", a lone "%" at the end, "%0$@").
std::optional<std::string> formatExact(std::string_view format, std::span<const FormatArgument> arguments);

// Never fails: placeholders are filled while values last and of any kind (an integer under "%@" is
// written in digits, a text under "%lld" as itself); a placeholder without a value, or one this
// formatter does not know, stays as written; values left over are dropped.
std::string formatLenient(std::string_view format, std::span<const FormatArgument> arguments);

// The language named by LC_ALL, LC_MESSAGES or LANG (the first one set), without its codeset and
// modifier; "en" when none is set or it names the C locale.
std::string preferredLanguage();

// Parses the text of a strings file; nothing when it is malformed.
std::optional<std::map<std::string, std::string>> parseStringsFile(std::string_view bytes);

class StringTables {
public:
    // Where the `<language>.lproj` folders are; forgets tables read before.
    static void setBundleDirectory(std::filesystem::path directory);
    static std::filesystem::path bundleDirectory();

    // The entry for `key` in the first table for `language` that holds it ("" → preferredLanguage()).
    static std::optional<std::string> lookup(std::string_view key, std::string_view language = {});
};

// A key and its values made into the text to show, for `language` ("" → preferredLanguage()).
std::string localizedString(const LocalizedStringKey& key, std::string_view language = {});

}  // namespace ui
