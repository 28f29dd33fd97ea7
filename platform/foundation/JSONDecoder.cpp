#include "foundation/JSONDecoder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>

namespace foundation {
namespace {

using json = nlohmann::json;

const char* kindText(DecodingError::Kind kind) {
    switch (kind) {
        case DecodingError::Kind::keyNotFound: return "key not found";
        case DecodingError::Kind::valueNotFound: return "value not found (null)";
        case DecodingError::Kind::typeMismatch: return "type mismatch";
        case DecodingError::Kind::dataCorrupted: return "data corrupted";
    }
    return "decoding error";
}

const char* describeType(const json& value) {
    switch (value.type()) {
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a Boolean";
        case json::value_t::null: return "null";
        default: return "a number";  // the binary kind holds a number's text (see TreeBuilder)
    }
}

// The value of a number written with a fraction or an exponent when it is a whole number within
// the 64-bit signed range, worked out from its text (a double cannot tell 2^63 - 1 from 2^63, nor
// 1e-400 from 0).
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') negative = true, ++i;
    std::string digits;
    std::int64_t exponent = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) digits += text[i];
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) digits += text[i], --exponent;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        std::int64_t written = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            written = std::min<std::int64_t>(written * 10 + (text[i] - '0'), 1'000'000'000);
        exponent += negativeExponent ? -written : written;
    }
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    digits.erase(0, first);
    while (digits.back() == '0') digits.pop_back(), ++exponent;
    if (exponent < 0 || static_cast<std::int64_t>(digits.size()) + exponent > 19) return std::nullopt;
    digits.append(static_cast<std::size_t>(exponent), '0');
    const std::uint64_t magnitude = std::stoull(digits);  // below 10^19, so it fits
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative) return magnitude <= max ? std::optional<std::int64_t>(static_cast<std::int64_t>(magnitude)) : std::nullopt;
    if (magnitude > max + 1) return std::nullopt;
    return magnitude == max + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `text` is a JSON number whose value lies beyond a double's range (1e400, or 400 digits).
bool tooLargeForDouble(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    if (i >= text.size() || !isDigit(text[i])) return false;
    const std::size_t integerStart = i;
    if (text[i] == '0') ++i;
    else
        while (i < text.size() && isDigit(text[i])) ++i;
    const std::size_t integerEnd = i, fractionStart = i + 1;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]);) ++i;
        if (i == fractionStart) return false;
    }
    const std::size_t fractionEnd = std::max(i, fractionStart);
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        bool negative = false;
        if (++i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        const std::size_t start = i;
        for (; i < text.size() && isDigit(text[i]); ++i) exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000'000);
        if (i == start) return false;
        if (negative) exponent = -exponent;
    }
    if (i != text.size()) return false;
    // The power of ten of the first digit that is not zero.
    std::int64_t order = 0;
    const auto firstInteger = text.find_first_not_of('0', integerStart);
    if (firstInteger < integerEnd) {
        order = static_cast<std::int64_t>(integerEnd - firstInteger) - 1;
    } else {
        const auto firstFraction = fractionStart < fractionEnd ? text.find_first_not_of('0', fractionStart) : std::string_view::npos;
        if (firstFraction >= fractionEnd) return false;  // zero
        order = -static_cast<std::int64_t>(firstFraction - fractionStart) - 1;
    }
    order += exponent;
    if (order != std::numeric_limits<double>::max_exponent10) return order > std::numeric_limits<double>::max_exponent10;
    return !std::isfinite(std::strtod(std::string(text).c_str(), nullptr));
}

// Hands the document to nlohmann's parser as it stands, except that a number beyond a double's
// range goes as "0" followed by spaces up to its length: the parser refuses such a number outright,
// and a record must be able to ignore it where no key reads it. Positions in the parser's messages
// stay those of the document. The builder learns from here the text of a number so replaced.
class NumberShield {
public:
    explicit NumberShield(std::span<const std::uint8_t> data)
        : p_(reinterpret_cast<const char*>(data.data())), end_(p_ + data.size()) {
        if (p_ < end_) startNumber();
    }

    // An input iterator over the shielded document, as the parser's iterator input wants it.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = char;

        explicit Iterator(NumberShield* shield = nullptr) : shield_(shield) {}
        char operator*() const { return shield_->current(); }
        Iterator& operator++() {
            shield_->advance();
            return *this;
        }
        bool operator==(const Iterator& other) const { return atEnd() == other.atEnd(); }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        bool atEnd() const { return shield_ == nullptr || shield_->p_ == shield_->end_; }
        NumberShield* shield_;
    };

    Iterator begin() { return Iterator(this); }
    Iterator end() { return Iterator(); }

    // The text of the number the parser read last, when it was replaced.
    std::optional<std::string_view> replacedNumber() const {
        return replacing_ ? std::optional<std::string_view>(std::string_view(runStart_, runEnd_ - runStart_)) : std::nullopt;
    }

private:
    char current() const {
        if (p_ < runEnd_ && replacing_) return p_ == runStart_ ? '0' : ' ';
        return *p_;
    }
    void advance() {
        const char c = *p_++;
        if (inString_) {
            if (escaped_) escaped_ = false;
            else if (c == '\\') escaped_ = true;
            else if (c == '"') inString_ = false;
        } else if (c == '"') {
            inString_ = true;
        }
        previous_ = c;
        if (p_ < end_ && p_ >= runEnd_ && !inString_) startNumber();
    }
    // A number starts where a value may start: first, or after a blank, '[', ',' or ':'.
    void startNumber() {
        if (*p_ != '-' && !isDigit(*p_)) return;
        if (previous_ != 0 && previous_ != ' ' && previous_ != '\t' && previous_ != '\n' && previous_ != '\r' &&
            previous_ != '[' && previous_ != ',' && previous_ != ':')
            return;
        const char* q = p_;
        while (q < end_ && (isDigit(*q) || *q == '.' || *q == 'e' || *q == 'E' || *q == '+' || *q == '-')) ++q;
        runStart_ = p_;
        runEnd_ = q;
        replacing_ = tooLargeForDouble(std::string_view(p_, q - p_));
    }

    const char* p_;
    const char* end_;
    const char* runStart_ = nullptr;
    const char* runEnd_ = nullptr;  // the number being read, from runStart_
    bool replacing_ = false;
    bool inString_ = false, escaped_ = false;
    char previous_ = 0;
};

// At most `head` characters from the start of `text` and `tail` from its end, with "…" between
// when some are left out. Bytes that are not UTF-8 and control characters are escaped as "\x"
// and two hex digits, C1 controls as "\u" and four: input is quoted in messages only so.
std::string excerpt(std::string_view text, std::size_t head, std::size_t tail) {
    struct Character {
        std::size_t at, length;
        bool valid;
    };
    auto next = [&](std::size_t at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = byte < 0x80 ? 1 : byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3
                                 : byte >= 0xF0 && byte <= 0xF4                   ? 4 : 0;
        if (length == 0 || at + length > text.size()) return Character{at, 1, false};
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return Character{at, 1, false};
        const auto second = static_cast<unsigned char>(text[at + 1 < text.size() ? at + 1 : at]);
        if ((byte == 0xE0 && second < 0xA0) || (byte == 0xED && second > 0x9F) || (byte == 0xF0 && second < 0x90) ||
            (byte == 0xF4 && second > 0x8F))
            return Character{at, 1, false};
        return Character{at, length, true};
    };
    auto escaped = [&](const Character& c) {
        char buffer[8];
        const auto byte = static_cast<unsigned char>(text[c.at]);
        if (!c.valid || byte < 0x20 || byte == 0x7F) {
            std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
            return std::string(buffer);
        }
        if (byte == 0xC2 && static_cast<unsigned char>(text[c.at + 1]) < 0xA0) {
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned char>(text[c.at + 1]));
            return std::string(buffer);
        }
        return std::string(text.substr(c.at, c.length));
    };
    std::vector<Character> characters;
    for (std::size_t at = 0; at < text.size() && characters.size() <= head + tail;) {
        characters.push_back(next(at));
        at += characters.back().length;
    }
    std::string out;
    if (characters.size() <= head + tail) {
        for (const auto& c : characters) out += escaped(c);
        return out;
    }
    for (std::size_t k = 0; k < head; ++k) out += escaped(characters[k]);
    out += "…";
    // The tail, read backwards from the end: a character starts at a byte that is no continuation
    // byte, unless it is a stray one.
    std::vector<Character> last;
    std::size_t end = text.size();
    const std::size_t floor = characters[head].at;
    while (last.size() < tail && end > floor) {
        std::size_t start = end - 1;
        while (start > floor && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        Character c = next(start);
        if (c.length != end - start) c = Character{end - 1, 1, false}, start = end - 1;
        last.push_back(c);
        end = start;
    }
    for (auto c = last.rbegin(); c != last.rend(); ++c) out += escaped(*c);
    return out;
}

// Builds the tree without recursion and stops at the nesting limit. Every number that is a whole
// 64-bit integer, however written, is kept as an integer; any other number is kept as its text,
// as binary data, a kind JSON itself never gives, so that a message can quote it as written.
class TreeBuilder final : public nlohmann::json_sax<json> {
public:
    json root;
    std::string error;
    const NumberShield* shield = nullptr;  // when the document is read through one
    bool numberTooLarge = false;            // the parser refused a number beyond a double's range

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override {
        if (auto replaced = replacedNumber()) return addNumberText(*replaced);
        return add(value);
    }
    bool number_unsigned(number_unsigned_t value) override {
        if (auto replaced = replacedNumber()) return addNumberText(*replaced);
        if (value <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
            return add(static_cast<std::int64_t>(value));
        return addNumberText(std::to_string(value));
    }
    bool number_float(number_float_t, const string_t& text) override {
        if (auto replaced = replacedNumber()) return addNumberText(*replaced);
        if (auto whole = wholeNumber(text)) return add(*whole);
        return addNumberText(text);
    }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t&) override { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& name) override {
        stack_.back().key = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string& lastRead, const nlohmann::detail::exception& exception) override {
        constexpr int numberOverflow = 406;
        numberTooLarge = exception.id == numberOverflow;
        std::string_view what = exception.what();
        if (auto bracket = what.find("] "); what.starts_with("[json.exception.") && bracket != std::string_view::npos)
            what.remove_prefix(bracket + 2);
        // The parser quotes the whole token it read last, which may be megabytes long or end
        // inside a character: the end of it, escaped, stands in its place.
        constexpr std::string_view quote = "last read: '";
        const auto at = what.find(quote);
        if (at == std::string_view::npos || what.substr(at + quote.size(), lastRead.size()) != lastRead) return fail(std::string(what));
        return fail(std::string(what.substr(0, at + quote.size())) + excerpt(lastRead, 8, 24) +
                    std::string(what.substr(at + quote.size() + lastRead.size())));
    }

private:
    struct Level {
        json* container;
        std::string key;
    };

    std::optional<std::string_view> replacedNumber() const { return shield ? shield->replacedNumber() : std::nullopt; }
    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }
    json* place(json value) {
        if (stack_.empty()) {
            root = std::move(value);
            return &root;
        }
        Level& level = stack_.back();
        if (level.container->is_array()) {
            level.container->push_back(std::move(value));
            return &level.container->back();
        }
        json& slot = (*level.container)[level.key];  // a name given twice: the last value stays
        slot = std::move(value);
        return &slot;
    }
    bool add(json value) {
        place(std::move(value));
        return true;
    }
    bool addNumberText(std::string_view text) {
        return add(json::binary(json::binary_t::container_type(text.begin(), text.end())));
    }
    bool open(json container) {
        if (stack_.size() >= jsonMaxNestingDepth)
            return fail("arrays and objects are nested more than " + std::to_string(jsonMaxNestingDepth) + " deep");
        stack_.push_back(Level{place(std::move(container)), {}});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    std::vector<Level> stack_;
};

}  // namespace

std::string DecodingError::description() const {
    std::string text = kindText(kind);
    if (!codingPath.empty()) text += " at " + codingPath;
    return text + ": " + reason;
}

Decoder::Decoder(const json& value, std::string codingPath) : value_(&value), path_(std::move(codingPath)) {}

void Decoder::fail(DecodingError::Kind kind, std::string reason) const {
    throw DecodingError{kind, path_, std::move(reason)};
}

void Decoder::failExpecting(const char* expected) const {
    const auto kind = value_->is_null() ? DecodingError::Kind::valueNotFound : DecodingError::Kind::typeMismatch;
    fail(kind, std::string("expected ") + expected + " but found " + describeType(*value_));
}

void Decoder::failKeyNotFound(std::string_view name) const {
    throw DecodingError{DecodingError::Kind::keyNotFound, path_.empty() ? std::string(name) : path_ + "." + std::string(name),
                        "no member named \"" + std::string(name) + "\""};
}

bool Decoder::isNull() const { return value_->is_null(); }

std::string Decoder::decodeString() const {
    if (!value_->is_string()) failExpecting("a string");
    return value_->get_ref<const std::string&>();
}

bool Decoder::decodeBool() const {
    if (!value_->is_boolean()) failExpecting("a Boolean");
    return value_->get<bool>();
}

std::int64_t Decoder::decodeInt64() const {
    if (value_->is_number_integer()) return value_->get<std::int64_t>();
    if (!value_->is_binary()) failExpecting("an integer");
    const auto& text = value_->get_binary();
    fail(DecodingError::Kind::dataCorrupted,
         "the number " + excerpt(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), 16, 16) +
             " is not a whole number within the 64-bit signed range");
}

std::vector<Decoder> Decoder::elements() const {
    if (!value_->is_array()) failExpecting("an array");
    std::vector<Decoder> elements;
    elements.reserve(value_->size());
    for (std::size_t i = 0; i < value_->size(); ++i)
        elements.emplace_back((*value_)[i], path_ + "[" + std::to_string(i) + "]");
    return elements;
}

void Decoder::requireObject() const {
    if (!value_->is_object()) failExpecting("an object");
}

std::optional<Decoder> Decoder::member(std::string_view name) const {
    const auto found = value_->find(name);
    if (found == value_->end()) return std::nullopt;
    return Decoder(*found, path_.empty() ? std::string(name) : path_ + "." + std::string(name));
}

json JSONDecoder::parse(std::span<const std::uint8_t> data) {
    TreeBuilder builder;
    std::optional<NumberShield> shield;
    bool parsed = false;
    try {
        parsed = json::sax_parse(data.begin(), data.end(), &builder, json::input_format_t::json, true);
        // A document with a number beyond a double's range is read again through the shield;
        // the others, nearly all, are spared its cost.
        if (!parsed && builder.numberTooLarge) {
            builder = TreeBuilder{};
            builder.shield = &shield.emplace(data);
            parsed = json::sax_parse(shield->begin(), shield->end(), &builder, json::input_format_t::json, true);
        }
    } catch (const std::bad_alloc&) {
        builder.error = "the document is too large to decode";
    }
    if (!parsed) {
        throw DecodingError{DecodingError::Kind::dataCorrupted, "",
                            "the data is not valid JSON: " + (builder.error.empty() ? "parse error" : builder.error)};
    }
    return std::move(builder.root);
}

}  // namespace foundation
