/*
 * Checks a binary property list through a byte source without building it. Reader reads the header
 * and trailer, turns offsets into bounded Object records, and reads raw integers and text content.
 * checkBinaryPlist runs open, walk and readTopLevel in that order; each returns an error text, and
 * an empty one lets the next step run. walk fills a map of per-object Visit results, which
 * readTopLevel then consults for every top-level entry. UTF16Text converts big-endian UTF-16 to
 * UTF-8 across pieces and notes NULs and unpaired surrogates, and readBinaryPlistText reuses it to
 * stream one text found by the check.
 */
#include "foundation/BinaryPlistCheck.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <unordered_map>

#include "foundation/Console.h"
#include "foundation/StringEncoding.h"

namespace foundation {

bool BinaryPlistMemory::read(std::uint64_t at, std::size_t count, char* out) const {
    // The test is written as count > size - at so that at + count cannot overflow; at equal to the
    // size with a count of 0 succeeds.
    if (at > bytes_.size() || count > bytes_.size() - at) return false;
    std::memcpy(out, bytes_.data() + at, count);
    return true;
}

namespace {

// Texts are read in pieces of this size (an even number, for UTF-16).
constexpr std::size_t pieceSize = std::size_t{64} << 10;

// One decoded object header: type and count come from the two halves of the marker byte, and
// contentAt points just past the marker, or past the extended length when the low half was 0x0F.
struct Object {
    unsigned type = 0;        // the high half of the marker byte
    std::uint64_t count = 0;  // elements of a text, data or container; the low half for the rest
    std::uint64_t contentAt = 0;
};

// Reads offsets, markers and references while keeping each one inside the file. open must succeed
// before any other member is used, since the others rely on the trailer fields it stores.
class Reader {
public:
    explicit Reader(const BinaryPlistBytes& bytes) : bytes_(bytes), size_(bytes.size()) {}

    // Reads the header and the trailer; an error text when they do not hold.
    std::string open() {
        char magic[8];
        // The file needs at least the 8-byte header plus the 32-byte trailer. When the source
        // itself fails to read, its own failure text is reported instead of a format error.
        if (size_ < 8 + 32 || !read(0, 8, magic) || std::string_view(magic, 8) != "bplist00")
            return ioFailed_ ? bytes_.failure() : "is not a binary property list";
        // The trailer is the last 32 bytes: the offset size at byte 6 and the reference size at
        // byte 7, then three 8-byte big-endian values, which are the object count, the top
        // object's index and the offset table's position.
        const auto trailer = size_ - 32;
        const auto offsetSize = uintAt(trailer + 6, 1), refSize = uintAt(trailer + 7, 1);
        const auto objectCount = uintAt(trailer + 8, 8), top = uintAt(trailer + 16, 8), table = uintAt(trailer + 24, 8);
        if (!offsetSize || !refSize || !objectCount || !top || !table) return bytes_.failure();
        offsetSize_ = static_cast<unsigned>(*offsetSize);
        refSize_ = static_cast<unsigned>(*refSize);
        objectCount_ = *objectCount, top_ = *top, offsetTable_ = *table;
        // The offset table must lie between the header and the trailer and hold objectCount
        // entries. Dividing the free room by offsetSize avoids an overflowing multiplication; for
        // example, a table at 100 with the trailer at 140 and an offset size of 2 allows at most
        // 20 objects.
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || objectCount_ == 0 ||
            top_ >= objectCount_ || offsetTable_ < 8 || offsetTable_ > trailer ||
            objectCount_ > (trailer - offsetTable_) / offsetSize_)
            return "is a binary property list with a broken trailer";
        return {};
    }

    bool ioFailed() const { return ioFailed_; }
    std::uint64_t top() const { return top_; }
    std::uint64_t objectCount() const { return objectCount_; }

    bool read(std::uint64_t at, std::size_t count, char* out) const {
        // The range is checked against the size taken at construction before the source is asked,
        // so reading past the end fails without counting as an input failure; only a refusal by
        // the source sets ioFailed_.
        if (at > size_ || count > size_ - at) return false;
        if (!bytes_.read(at, count, out)) {
            ioFailed_ = true;
            return false;
        }
        return true;
    }

    std::optional<std::uint64_t> uintAt(std::uint64_t at, unsigned size) const {
        unsigned char buffer[8];
        if (size > 8 || !read(at, size, reinterpret_cast<char*>(buffer))) return std::nullopt;
        std::uint64_t value = 0;
        // Builds a big-endian unsigned integer of 1 to 8 bytes; the bytes 0x01 0x02 with size 2
        // give 0x0102 = 258, and size 0 gives 0.
        for (unsigned i = 0; i < size; ++i) value = value << 8 | buffer[i];
        return value;
    }

    std::optional<std::uint64_t> reference(const Object& container, std::uint64_t i) const {
        // Each reference takes refSize_ bytes. A dictionary stores its count keys first and its
        // count values after them.
        return uintAt(container.contentAt + i * refSize_, refSize_);
    }

    // The object, or an error text: one that lies outside the file, or that libplist would not
    // read (an unknown kind, a number or date of a size it does not know, an empty UTF-16 text).
    std::optional<Object> object(std::uint64_t index, std::string& fault) const {
        const auto offset = uintAt(offsetTable_ + index * offsetSize_, offsetSize_);
        // An object must start after the header and before the offset table.
        if (!offset || *offset < 8 || *offset >= offsetTable_) return fail(fault, "has an object outside the file");
        const auto marker = uintAt(*offset, 1);
        if (!marker) return fail(fault, "has an object outside the file");
        Object object{.type = static_cast<unsigned>(*marker >> 4), .count = *marker & 0x0Fu, .contentAt = *offset + 1};
        std::uint64_t elementSize = 0;
        // Fixed-size kinds pass only in the sizes listed: type 0x0 with low half 8 or 9, 0x1 of 1,
        // 2, 4 or 8 bytes, 0x2 of 4 or 8, 0x3 of 8, and 0x8 of 1, 2 or 4. Sized kinds set the
        // bytes per element used by the bounds check below.
        switch (object.type) {
            case 0x0: return object.count == 0x8 || object.count == 0x9 ? std::optional(object) : unreadable(fault);
            case 0x1: return object.count <= 3 ? fixedSize(object, 1u << object.count, fault) : unreadable(fault);
            case 0x2: return object.count == 2 || object.count == 3 ? fixedSize(object, 1u << object.count, fault) : unreadable(fault);
            case 0x3: return object.count == 3 ? fixedSize(object, 8, fault) : unreadable(fault);
            case 0x8: return object.count == 0 || object.count == 1 || object.count == 3 ? fixedSize(object, object.count + 1, fault) : unreadable(fault);
            case 0x4: case 0x5: elementSize = 1; break;
            case 0x6: elementSize = 2; break;
            case 0xA: case 0xC: elementSize = refSize_; break;
            case 0xD: elementSize = 2u * refSize_; break;
            default: return unreadable(fault);
        }
        // A low half of 0x0F means the real count follows as its own integer with a type-0x1
        // marker. For example, 0x5F then 0x11 then 0x01 0x2C is a text of 300 bytes whose content
        // starts at the marker's offset plus 4.
        if (object.count == 0x0F) {
            const auto sizeMarker = uintAt(object.contentAt, 1);
            if (!sizeMarker || (*sizeMarker >> 4u) != 0x1 || (*sizeMarker & 0x0Fu) > 3) return unreadable(fault);
            const unsigned size = 1u << (*sizeMarker & 0x0Fu);
            const auto count = uintAt(object.contentAt + 1, size);
            if (!count) return fail(fault, "has an object outside the file");
            object.count = *count;
            object.contentAt += 1 + size;
        }
        // The elements must end before the offset table; comparing count with the room divided by
        // elementSize cannot overflow the way count times size could.
        if (object.contentAt > offsetTable_ || object.count > (offsetTable_ - object.contentAt) / elementSize)
            return fail(fault, "has an object outside the file");
        if (object.type == 0x6 && object.count == 0) return unreadable(fault);
        return object;
    }

    // The content of a text, whole: for keys, which are short.
    std::optional<std::string> content(const Object& object, std::uint64_t unitSize) const {
        // Allocates count times unitSize bytes at once, and is only used on objects that object()
        // has already bounded to the file.
        std::string bytes(object.count * unitSize, '\0');
        if (!read(object.contentAt, bytes.size(), bytes.data())) return std::nullopt;
        return bytes;
    }

private:
    static std::optional<Object> fail(std::string& fault, const char* why) {
        fault = why;
        return std::nullopt;
    }
    static std::optional<Object> unreadable(std::string& fault) { return fail(fault, "has a value that cannot be read"); }
    std::optional<Object> fixedSize(const Object& object, std::uint64_t size, std::string& fault) const {
        // A fixed-size value of size bytes must end before the offset table.
        if (object.contentAt > offsetTable_ || size > offsetTable_ - object.contentAt)
            return fail(fault, "has an object outside the file");
        return object;
    }

    const BinaryPlistBytes& bytes_;
    std::uint64_t size_;
    // Mutable so that the const read path can record source failures, which checkBinaryPlist
    // inspects after all steps have run.
    mutable bool ioFailed_ = false;
    unsigned offsetSize_ = 0, refSize_ = 0;
    std::uint64_t objectCount_ = 0, top_ = 0, offsetTable_ = 0;
};

bool isHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Encodes a code point in 1 to 4 bytes chosen by its range; U+00E9 gives 0xC3 0xA9. Surrogate
// values fall into the three-byte branch, which is how unpaired ones get written.
void appendUTF8(std::string& out, std::uint32_t c) {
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

// Big-endian UTF-16 to UTF-8, in pieces, with each unpaired surrogate written in the three-byte
// form UTF-8 leaves out; notes what libplist would change (a NUL, an unpaired surrogate).
class UTF16Text {
public:
    // Leaves unpaired surrogates out, as libplist does.
    explicit UTF16Text(bool dropUnpaired = false) : dropUnpaired_(dropUnpaired) {}

    void feed(std::string_view bigEndian, std::string* out) {
        // Reads two bytes per unit, so an odd trailing byte in a piece is ignored and callers must
        // pass even-sized pieces. A high surrogate waits in pendingHigh_, possibly across pieces;
        // D83D then DE00 combine to 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A null out only
        // records the flags.
        for (std::size_t i = 0; i + 1 < bigEndian.size(); i += 2) {
            const std::uint32_t u = static_cast<unsigned char>(bigEndian[i]) << 8 | static_cast<unsigned char>(bigEndian[i + 1]);
            if (pendingHigh_) {
                const std::uint32_t high = *pendingHigh_;
                pendingHigh_.reset();
                if (isLowSurrogate(u)) {
                    if (out) appendUTF8(*out, 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
                    continue;
                }
                // The waiting high surrogate was unpaired. Once it has been written or dropped,
                // the current unit is handled normally below.
                unpaired_ = true;
                if (out && !dropUnpaired_) appendUTF8(*out, high);
            }
            if (isHighSurrogate(u)) {
                pendingHigh_ = u;
                continue;
            }
            if (isLowSurrogate(u)) {
                unpaired_ = true;
                if (dropUnpaired_) continue;
            }
            if (u == 0) nul_ = true;
            if (out) appendUTF8(*out, u);
        }
    }
    void finish(std::string* out) {
        // Must be called after the last piece, so that a high surrogate ending the text is counted
        // as unpaired and written.
        if (!pendingHigh_) return;
        unpaired_ = true;
        if (out && !dropUnpaired_) appendUTF8(*out, *pendingHigh_);
        pendingHigh_.reset();
    }
    bool changesThroughLibplist() const { return nul_ || unpaired_; }

private:
    bool dropUnpaired_;
    std::optional<std::uint32_t> pendingHigh_;
    bool nul_ = false, unpaired_ = false;
};

bool isText(const Object& object) { return object.type == 0x5 || object.type == 0x6; }

// Reads a text's raw content in pieces.
bool forEachPiece(const Reader& reader, const Object& object, const std::function<bool(std::string_view)>& piece) {
    // UTF-16 texts count units, so their byte total is doubled.
    const std::uint64_t total = object.count * (object.type == 0x6 ? 2 : 1);
    // One buffer of at most pieceSize bytes is reused for every piece. Because pieceSize is even,
    // a UTF-16 unit never splits across two pieces.
    std::string buffer(static_cast<std::size_t>(std::min<std::uint64_t>(total, pieceSize)), '\0');
    for (std::uint64_t done = 0; done < total;) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(total - done, pieceSize));
        if (!reader.read(object.contentAt + done, count, buffer.data())) return false;
        // Stops at the first failed read or at the first false returned by the callback.
        if (!piece(std::string_view(buffer.data(), count))) return false;
        done += count;
    }
    return true;
}

// Whether libplist keeps the text through a read and a write: ASCII texts without NUL or bytes
// above 127, UTF-16 texts without U+0000 and without unpaired surrogates. Nothing when it cannot
// be read.
std::optional<bool> changesOnRewrite(const Reader& reader, const Object& object) {
    bool changes = false;
    UTF16Text utf16;
    // An ASCII text changes when a byte is NUL or has its high bit set. A UTF-16 text is fed with
    // no output only to collect the UTF16Text flags.
    const bool read = forEachPiece(reader, object, [&](std::string_view piece) {
        if (object.type == 0x5) {
            changes = changes || std::any_of(piece.begin(), piece.end(), [](char c) { return c == '\0' || (c & 0x80) != 0; });
        } else {
            utf16.feed(piece, nullptr);
        }
        return true;
    });
    if (!read) return std::nullopt;
    utf16.finish(nullptr);
    return changes || utf16.changesThroughLibplist();
}

bool isContainer(const Object& object) { return object.type == 0xA || object.type == 0xC || object.type == 0xD; }
std::uint64_t referenceCount(const Object& object) {
    // A dictionary holds two references per entry, keys then values; other containers hold one per
    // element, and non-containers hold none.
    return !isContainer(object) ? 0 : object.type == 0xD ? 2 * object.count : object.count;
}

// The walk's result for one object. height is the longest chain of references below it, and values
// is how many values it expands to, itself included, counting a shared object once per reference
// and capped at one above the limit. done stays false while the object is on the stack.
struct Visit {
    std::uint64_t height = 0;
    std::uint64_t values = 1;
    bool changes = false;  // a text in it would change through libplist
    bool done = false;
};

// Walks every object reachable from the top without recursion: no cycles, no deeper nesting
// than the limit, no more values than the limit once shared objects are counted once per
// reference (as libplist builds them), every key a text, every object one libplist reads.
std::string walk(const Reader& reader, bool examineTexts, std::unordered_map<std::uint64_t, Visit>& visits) {
    // The explicit stack of objects being visited. next is the index of the next reference to
    // follow, and visit gathers the children's results.
    struct Frame {
        std::uint64_t index;
        Object object;
        std::uint64_t next = 0;
        Visit visit;
    };
    std::vector<Frame> stack;

    // Pushes an unvisited object once the index, depth, distinct-object and readability checks
    // pass. It marks the object in visits as not done before pushing it, which is how a reference
    // back to an object still on the stack is recognised as a cycle.
    auto enter = [&](std::uint64_t index) -> std::string {
        if (index >= reader.objectCount()) return "refers to an object that does not exist";
        if (stack.size() + 1 > binaryPlistMaxDepth) return "nests values too deeply";
        if (visits.size() >= binaryPlistMaxValues) return "holds too many values";
        std::string fault;
        const auto object = reader.object(index, fault);
        if (!object) return fault;
        Visit visit;
        if (examineTexts && isText(*object)) {
            const auto changes = changesOnRewrite(reader, *object);
            if (!changes) return "cannot be read";
            visit.changes = *changes;
        }
        visits[index] = Visit{.done = false};
        stack.push_back(Frame{.index = index, .object = *object, .visit = visit});
        return {};
    };
    // Folds a finished child into its parent. The sum is capped at the limit plus one, so counts
    // that double with each level of sharing cannot overflow; an array that refers twice to an
    // object of 3 values reaches 1 + 3 + 3 = 7.
    auto addChild = [](Visit& parent, const Visit& child) -> std::string {
        parent.height = std::max(parent.height, child.height + 1);
        parent.values = std::min<std::uint64_t>(parent.values + child.values, binaryPlistMaxValues + 1);
        parent.changes = parent.changes || child.changes;
        return parent.values > binaryPlistMaxValues ? "holds too many values" : "";
    };

    if (auto problem = enter(reader.top()); !problem.empty()) return problem;
    while (!stack.empty()) {
        // This reference is invalidated by enter, which may grow the stack, so every path that
        // calls enter continues the loop without touching frame again.
        Frame& frame = stack.back();
        if (frame.next < referenceCount(frame.object)) {
            // In a dictionary, the first count references are the keys.
            const bool isKey = frame.object.type == 0xD && frame.next < frame.object.count;
            const auto child = reader.reference(frame.object, frame.next++);
            if (!child) return "has a reference outside the file";
            if (isKey) {
                std::string fault;
                // A key index that cannot be read is left for enter to report when that key is
                // visited.
                const auto key = *child < reader.objectCount() ? reader.object(*child, fault) : std::nullopt;
                if (key && !isText(*key)) return "has a key that is not a text";
            }
            // An object seen before is either still on the stack, which means a cycle, or
            // finished. A finished object's stored height and values are reused rather than walked
            // again, but the depth it would add from this point is still checked.
            if (const auto seen = visits.find(*child); seen != visits.end()) {
                if (!seen->second.done) return "has an object that contains itself";
                if (stack.size() + seen->second.height + 1 > binaryPlistMaxDepth) return "nests values too deeply";
                if (auto problem = addChild(frame.visit, seen->second); !problem.empty()) return problem;
                continue;
            }
            if (auto problem = enter(*child); !problem.empty()) return problem;
            continue;
        }
        // Once all references have been followed, the result is stored as done and added to the
        // parent, which is now at the top of the stack.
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

// Runs after walk, so every reference and object below the top is already known to be in bounds.
// It rereads the top dictionary's entries, converts each key, notes whether libplist would fold
// it, and rejects exact duplicate keys.
std::string readTopLevel(const Reader& reader, const std::unordered_map<std::uint64_t, Visit>& visits,
                         BinaryPlistCheck& check) {
    std::string fault;
    const auto top = reader.object(reader.top(), fault);
    if (!top || top->type != 0xD) return "does not hold a dictionary";
    std::set<std::string, std::less<>> keys;
    for (std::uint64_t i = 0; i < top->count; ++i) {
        // The walk has checked every reference and object below the top.
        const auto keyIndex = reader.reference(*top, i), valueIndex = reader.reference(*top, top->count + i);
        const auto keyObject = keyIndex ? reader.object(*keyIndex, fault) : std::nullopt;
        const auto value = valueIndex ? reader.object(*valueIndex, fault) : std::nullopt;
        if (!keyObject || !value) return "cannot be read";
        // Keys are read whole; a UTF-16 key has two bytes per unit.
        const auto raw = reader.content(*keyObject, keyObject->type == 0x6 ? 2 : 1);
        if (!raw) return "cannot be read";
        BinaryPlistEntry entry;
        if (keyObject->type == 0x5) {
            entry.key = *raw;
            entry.keyIsFolded = raw->find('\0') != std::string::npos;
        } else {
            UTF16Text utf16;
            utf16.feed(*raw, &entry.key);
            utf16.finish(&entry.key);
            entry.keyIsFolded = utf16.changesThroughLibplist();
            // A folded UTF-16 key is converted a second time with unpaired surrogates dropped,
            // which gives the text libplist would read before the NUL cut below.
            if (entry.keyIsFolded) {
                UTF16Text dropping(true);
                dropping.feed(*raw, &entry.readsAs);
                dropping.finish(&entry.readsAs);
            }
        }
        if (entry.keyIsFolded) {
            if (keyObject->type == 0x5) entry.readsAs = entry.key;
            // Cuts at the first NUL. find returns npos when there is none, and the min then keeps
            // the whole text; widgetData followed by a NUL and x becomes widgetData.
            entry.readsAs.resize(std::min(entry.readsAs.size(), entry.readsAs.find('\0')));
        }
        // Duplicates are found by the exact key, so two keys that differ but fold to the same text
        // both pass here; refusal reports folded keys separately.
        if (!keys.insert(entry.key).second) return "has a key twice";
        if (isText(*value)) {
            entry.valueIsText = true;
            entry.text = {.contentAt = value->contentAt, .count = value->count, .utf16 = value->type == 0x6};
        }
        // Visit results only carry changes when walk examined texts; otherwise a folded key is the
        // only thing that marks the entry.
        const auto keyVisit = visits.find(*keyIndex), valueVisit = visits.find(*valueIndex);
        entry.changesOnRewrite = (keyVisit != visits.end() && keyVisit->second.changes) ||
                                 (valueVisit != visits.end() && valueVisit->second.changes) || entry.keyIsFolded;
        check.entries.push_back(std::move(entry));
    }
    return {};
}

}  // namespace

std::string BinaryPlistCheck::refusal() const {
    // The problem from the steps comes first. Otherwise the first folded key in file order is
    // reported, with both its exact and its folded form.
    if (!problem.empty()) return problem;
    for (const auto& entry : entries)
        if (entry.keyIsFolded)
            return "has a key that holds a NUL or an unpaired surrogate (\"" + escaped(entry.key) +
                   "\") and reads as \"" + escaped(entry.readsAs) + "\": deleting \"" +
                   escaped(entry.readsAs) + "\" repairs it";
    return {};
}

BinaryPlistCheck checkBinaryPlist(const BinaryPlistBytes& bytes, bool examineValueTexts) {
    BinaryPlistCheck check;
    Reader reader(bytes);
    std::unordered_map<std::uint64_t, Visit> visits;
    check.problem = reader.open();
    // Each step runs only if the steps before it found nothing.
    if (check.problem.empty()) check.problem = walk(reader, examineValueTexts, visits);
    if (check.problem.empty()) check.problem = readTopLevel(reader, visits, check);
    // A read failure by the source at any step replaces whatever problem was found, since that
    // result would rest on bytes that were never read.
    if (reader.ioFailed()) check.problem = bytes.failure();
    // Entries are returned only when the problem is empty.
    if (!check.problem.empty()) check.entries.clear();
    return check;
}

BinaryPlistCheck checkBinaryPlist(std::string_view bytes, bool examineValueTexts) {
    // The view is only read during this call, and the temporary source ends with it.
    return checkBinaryPlist(BinaryPlistMemory(bytes), examineValueTexts);
}

bool readBinaryPlistText(const BinaryPlistBytes& bytes, const BinaryPlistText& text,
                         const std::function<bool(std::string_view)>& piece) {
    // The text's location is taken as checkBinaryPlist found it and is not checked again. ASCII
    // bytes are handed over as read, and UTF-16 is converted one piece at a time.
    Reader reader(bytes);
    const Object object{.type = text.utf16 ? 0x6u : 0x5u, .count = text.count, .contentAt = text.contentAt};
    if (!text.utf16) return forEachPiece(reader, object, piece);
    UTF16Text utf16;
    std::string converted;
    const bool read = forEachPiece(reader, object, [&](std::string_view raw) {
        converted.clear();
        utf16.feed(raw, &converted);
        // A piece whose conversion comes out empty, such as one holding only a waiting high
        // surrogate, is not handed over. Otherwise the callback's answer decides whether reading
        // goes on.
        return converted.empty() || piece(converted);
    });
    if (!read) return false;
    converted.clear();
    // Flushes a high surrogate left at the end of the text.
    utf16.finish(&converted);
    return converted.empty() || piece(converted);
}

}  // namespace foundation
