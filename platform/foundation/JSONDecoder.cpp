#include "foundation/JSONDecoder.h"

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
        default: return "a number";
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

// Builds the tree without recursion and stops at the nesting limit. Numbers with a fraction or
// an exponent that are whole 64-bit integers are kept as integers.
class TreeBuilder final : public nlohmann::json_sax<json> {
public:
    json root;
    std::string error;

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t& text) override {
        if (auto whole = wholeNumber(text)) return add(*whole);
        return add(value);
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
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& exception) override {
        std::string_view what = exception.what();
        if (auto bracket = what.find("] "); what.starts_with("[json.exception.") && bracket != std::string_view::npos)
            what.remove_prefix(bracket + 2);
        return fail(std::string(what));
    }

private:
    struct Level {
        json* container;
        std::string key;
    };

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
    if (value_->is_number_integer() && !value_->is_number_unsigned()) return value_->get<std::int64_t>();
    if (value_->is_number_unsigned() &&
        value_->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(value_->get<std::uint64_t>());
    if (!value_->is_number()) failExpecting("an integer");
    fail(DecodingError::Kind::dataCorrupted,
         "the number " + value_->dump() + " is not a whole number within the 64-bit signed range");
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
    bool parsed = false;
    try {
        parsed = json::sax_parse(data.begin(), data.end(), &builder, json::input_format_t::json, true);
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
