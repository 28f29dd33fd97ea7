#include "foundation/BinaryPlistCheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace foundation {
namespace {

struct Object {
    unsigned type = 0;         // the high half of the marker byte
    std::uint64_t count = 0;   // elements of a text, data or container
    std::uint64_t contentAt = 0;
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    // Reads the header and the trailer; an error text when they do not hold.
    std::string open() {
        if (bytes_.size() < 8 + 32 || bytes_.substr(0, 8) != "bplist00") return "is not a binary property list";
        const auto trailer = bytes_.size() - 32;
        offsetSize_ = static_cast<unsigned char>(bytes_[trailer + 6]);
        refSize_ = static_cast<unsigned char>(bytes_[trailer + 7]);
        objectCount_ = *uintAt(trailer + 8, 8);
        top_ = *uintAt(trailer + 16, 8);
        offsetTable_ = *uintAt(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || objectCount_ == 0 ||
            top_ >= objectCount_ || offsetTable_ < 8 || offsetTable_ > trailer ||
            objectCount_ > (trailer - offsetTable_) / offsetSize_)
            return "is a binary property list with a broken trailer";
        return {};
    }

    std::uint64_t top() const { return top_; }
    std::uint64_t objectCount() const { return objectCount_; }

    std::optional<std::uint64_t> uintAt(std::uint64_t at, unsigned size) const {
        if (at > bytes_.size() || size > bytes_.size() - at) return std::nullopt;
        std::uint64_t value = 0;
        for (unsigned i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes_[at + i]);
        return value;
    }

    std::optional<std::uint64_t> reference(const Object& container, std::uint64_t i) const {
        return uintAt(container.contentAt + i * refSize_, refSize_);
    }

    std::optional<Object> object(std::uint64_t index) const {
        const auto offset = uintAt(offsetTable_ + index * offsetSize_, offsetSize_);
        if (!offset || *offset < 8 || *offset >= offsetTable_) return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes_[*offset]);
        Object object{.type = static_cast<unsigned>(marker >> 4), .count = marker & 0x0Fu, .contentAt = *offset + 1};
        std::uint64_t elementSize = 0;
        switch (object.type) {
            case 0x4: case 0x5: elementSize = 1; break;
            case 0x6: elementSize = 2; break;
            case 0xA: case 0xC: elementSize = refSize_; break;
            case 0xD: elementSize = 2u * refSize_; break;
            default: return Object{.type = object.type};  // numbers, dates, UIDs: libplist checks them
        }
        if (object.count == 0x0F) {
            const auto sizeMarker = uintAt(object.contentAt, 1);
            if (!sizeMarker || (*sizeMarker >> 4u) != 0x1 || (*sizeMarker & 0x0Fu) > 3) return std::nullopt;
            const unsigned size = 1u << (*sizeMarker & 0x0Fu);
            const auto count = uintAt(object.contentAt + 1, size);
            if (!count) return std::nullopt;
            object.count = *count;
            object.contentAt += 1 + size;
        }
        if (object.contentAt > offsetTable_ || object.count > (offsetTable_ - object.contentAt) / elementSize)
            return std::nullopt;
        return object;
    }

    std::string_view content(const Object& object, std::uint64_t unitSize) const {
        return bytes_.substr(object.contentAt, object.count * unitSize);
    }

private:
    std::string_view bytes_;
    unsigned offsetSize_ = 0, refSize_ = 0;
    std::uint64_t objectCount_ = 0, top_ = 0, offsetTable_ = 0;
};

std::vector<std::uint16_t> utf16Units(std::string_view bigEndian) {
    std::vector<std::uint16_t> units(bigEndian.size() / 2);
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(bigEndian[2 * i]) << 8 |
                                              static_cast<unsigned char>(bigEndian[2 * i + 1]));
    return units;
}

bool isHighSurrogate(std::uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(std::uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

bool hasUnpairedSurrogate(const std::vector<std::uint16_t>& units) {
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (isHighSurrogate(units[i]) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            ++i;
        } else if (isHighSurrogate(units[i]) || isLowSurrogate(units[i])) {
            return true;
        }
    }
    return false;
}

// UTF-8, with each unpaired surrogate written in the three-byte form UTF-8 leaves out.
std::string generalizedUTF8(const std::vector<std::uint16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t c = units[i];
        if (isHighSurrogate(units[i]) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Whether libplist keeps the text through a read and a write: ASCII texts without NUL, UTF-16
// texts without U+0000 and without unpaired surrogates.
bool textSurvivesRewrite(const Reader& reader, const Object& object) {
    if (object.type == 0x5) {
        const auto text = reader.content(object, 1);
        return std::none_of(text.begin(), text.end(), [](char c) { return c == '\0' || (c & 0x80) != 0; });
    }
    const auto units = utf16Units(reader.content(object, 2));
    return std::find(units.begin(), units.end(), 0) == units.end() && !hasUnpairedSurrogate(units);
}

bool isContainer(const Object& object) { return object.type == 0xA || object.type == 0xC || object.type == 0xD; }
std::uint64_t referenceCount(const Object& object) {
    return !isContainer(object) ? 0 : object.type == 0xD ? 2 * object.count : object.count;
}

// Walks every object reachable from the top without recursion: no cycles, no deeper nesting
// than the limit, and no more values than the limit once shared objects are counted once per
// reference (as libplist builds them).
std::string walk(const Reader& reader, BinaryPlistCheck& check) {
    struct Visit {
        std::uint64_t height = 0;
        std::uint64_t values = 1;
        bool done = false;
    };
    struct Frame {
        std::uint64_t index;
        Object object;
        std::uint64_t next = 0;
        Visit visit;
    };
    std::unordered_map<std::uint64_t, Visit> visits;
    std::vector<Frame> stack;

    auto enter = [&](std::uint64_t index) -> std::string {
        if (index >= reader.objectCount()) return "refers to an object that does not exist";
        if (stack.size() + 1 > binaryPlistMaxDepth) return "nests values too deeply";
        if (visits.size() >= binaryPlistMaxValues) return "holds too many values";
        const auto object = reader.object(index);
        if (!object) return "has an object outside the file";
        if ((object->type == 0x5 || object->type == 0x6) && !textSurvivesRewrite(reader, *object))
            check.textsSurviveRewrite = false;
        visits[index] = Visit{.done = false};
        stack.push_back(Frame{.index = index, .object = *object});
        return {};
    };
    auto addChild = [](Visit& parent, const Visit& child) -> std::string {
        parent.height = std::max(parent.height, child.height + 1);
        parent.values = std::min<std::uint64_t>(parent.values + child.values, binaryPlistMaxValues + 1);
        return parent.values > binaryPlistMaxValues ? "holds too many values" : "";
    };

    if (auto problem = enter(reader.top()); !problem.empty()) return problem;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < referenceCount(frame.object)) {
            const auto child = reader.reference(frame.object, frame.next++);
            if (!child) return "has a reference outside the file";
            if (const auto seen = visits.find(*child); seen != visits.end()) {
                if (!seen->second.done) return "has an object that contains itself";
                if (stack.size() + seen->second.height + 1 > binaryPlistMaxDepth) return "nests values too deeply";
                if (auto problem = addChild(frame.visit, seen->second); !problem.empty()) return problem;
                continue;
            }
            if (auto problem = enter(*child); !problem.empty()) return problem;
            continue;
        }
        Visit finished = frame.visit;
        finished.done = true;
        visits[frame.index] = finished;
        stack.pop_back();
        if (!stack.empty()) {
            if (auto problem = addChild(stack.back().visit, finished); !problem.empty()) return problem;
        }
    }
    return {};
}

std::optional<std::string> textOf(const Reader& reader, const Object& object) {
    if (object.type == 0x5) return std::string(reader.content(object, 1));
    if (object.type == 0x6) return generalizedUTF8(utf16Units(reader.content(object, 2)));
    return std::nullopt;
}

std::string readTopLevel(const Reader& reader, BinaryPlistCheck& check) {
    const auto top = reader.object(reader.top());
    if (!top || top->type != 0xD) return {};
    std::set<std::string> keys;
    for (std::uint64_t i = 0; i < top->count; ++i) {
        const auto keyObject = reader.object(*reader.reference(*top, i));
        const auto key = keyObject ? textOf(reader, *keyObject) : std::nullopt;
        if (!key) return "has a key that is not a text";
        if (!keys.insert(*key).second) return "has a key twice";
        const auto value = reader.object(*reader.reference(*top, top->count + i));
        if (value && value->type == 0x6) {
            const auto units = utf16Units(reader.content(*value, 2));
            if (hasUnpairedSurrogate(units)) check.unpairedSurrogateTexts[*key] = generalizedUTF8(units);
        }
    }
    return {};
}

}  // namespace

BinaryPlistCheck checkBinaryPlist(std::string_view bytes) {
    BinaryPlistCheck check;
    Reader reader(bytes);
    check.problem = reader.open();
    if (check.problem.empty()) check.problem = walk(reader, check);
    if (check.problem.empty()) check.problem = readTopLevel(reader, check);
    return check;
}

}  // namespace foundation
