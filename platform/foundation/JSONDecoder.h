#pragma once
// Decoding records from JSON documents, as the platform's JSON decoder does in its default
// settings. A record decodes itself from a Decoder through a keyed container of its coding keys,
// field by field in declaration order; member names match the keys' texts exactly, members with
// other names are ignored, and the first failure ends the decoding of the whole document with an
// error that names its kind, the member path ("events[2].isCompleted") and a reason.
//
// Choices where JSON leaves room:
// - an object that names a member twice keeps the last one;
// - an integer is any number whose value is a whole number within the 64-bit signed range,
//   however it is written ("2", "2.0", "2e0", "20e-1"); anything else ("2.5", "1e19") fails as
//   data corrupted, and the message quotes the number as it was written;
// - a number of any size is a number: beyond a double's range (1e400) it fails only where a key
//   reads it, and a member that is no key may hold it;
// - messages quote the input at most a few dozen characters at a time, escaped, so that an error
//   line is short and valid UTF-8 whatever the document holds;
// - arrays and objects nested more than 512 deep make the document invalid (the parser and the
//   tree are then bounded, however deep the input nests);
// - the bytes must be UTF-8 (a leading byte-order mark is skipped), with nothing after the value.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace foundation {

struct DecodingError {
    enum class Kind { keyNotFound, valueNotFound, typeMismatch, dataCorrupted };
    Kind kind;
    std::string codingPath;  // empty for the document itself
    std::string reason;

    // "type mismatch at events[2].isCompleted: expected a Boolean but found a string"
    std::string description() const;
};

inline constexpr std::size_t jsonMaxNestingDepth = 512;

// One value of the document and where it stands. Its decode functions throw DecodingError.
class Decoder {
public:
    Decoder(const nlohmann::json& value, std::string codingPath);

    const std::string& codingPath() const { return path_; }

    std::string decodeString() const;
    std::int64_t decodeInt64() const;
    bool decodeBool() const;
    // One decoder per element of an array.
    std::vector<Decoder> elements() const;

    // The value as an object; its members are looked up by exact name.
    void requireObject() const;
    std::optional<Decoder> member(std::string_view name) const;
    bool isNull() const;

    [[noreturn]] void fail(DecodingError::Kind kind, std::string reason) const;
    [[noreturn]] void failKeyNotFound(std::string_view name) const;

private:
    // Null gives "value not found"; any other value of the wrong type "type mismatch".
    [[noreturn]] void failExpecting(const char* expected) const;

    const nlohmann::json* value_;
    std::string path_;
};

template <class T>
T decodeValue(const Decoder& decoder);

// The members of one object, looked up by the texts of the record's coding keys (found through
// `stringValue(Key)`).
template <class Key>
class KeyedDecodingContainer {
public:
    explicit KeyedDecodingContainer(Decoder object) : object_(std::move(object)) { object_.requireObject(); }

    // A member that must be present and not null.
    template <class T>
    T decode(Key key) const {
        const std::string_view name = stringValue(key);
        auto member = object_.member(name);
        if (!member) object_.failKeyNotFound(name);
        return decodeValue<T>(*member);
    }

    // A member that may be missing or null (both give nothing); any other value must decode.
    template <class T>
    std::optional<T> decodeIfPresent(Key key) const {
        auto member = object_.member(stringValue(key));
        if (!member || member->isNull()) return std::nullopt;
        return decodeValue<T>(*member);
    }

private:
    Decoder object_;
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};
}  // namespace detail

// Texts, integers, Booleans, arrays of decodable values, and records with a static
// `T decode(const Decoder&)`.
template <class T>
T decodeValue(const Decoder& decoder) {
    if constexpr (std::is_same_v<T, std::string>) {
        return decoder.decodeString();
    } else if constexpr (std::is_same_v<T, bool>) {
        return decoder.decodeBool();
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return decoder.decodeInt64();
    } else if constexpr (detail::IsVector<T>::value) {
        T values;
        for (const auto& element : decoder.elements()) values.push_back(decodeValue<typename T::value_type>(element));
        return values;
    } else {
        return T::decode(decoder);
    }
}

template <class T>
class DecodingResult {
public:
    DecodingResult(T value) : result_(std::move(value)) {}
    DecodingResult(DecodingError error) : result_(std::move(error)) {}

    explicit operator bool() const { return result_.index() == 0; }
    const T& value() const { return std::get<0>(result_); }
    T& value() { return std::get<0>(result_); }
    const DecodingError& error() const { return std::get<1>(result_); }

private:
    std::variant<T, DecodingError> result_;
};

class JSONDecoder {
public:
    // Decodes one T from the bytes of a JSON document. Prints nothing and keeps nothing.
    template <class T>
    DecodingResult<T> decode(std::span<const std::uint8_t> data) const {
        try {
            const nlohmann::json document = parse(data);
            return decodeValue<T>(Decoder(document, ""));
        } catch (const DecodingError& error) {
            return error;
        }
    }

    // The document's tree; throws DecodingError (data corrupted) when the bytes are not one JSON
    // value within the nesting limit.
    static nlohmann::json parse(std::span<const std::uint8_t> data);
};

}  // namespace foundation
