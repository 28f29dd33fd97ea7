#pragma once
// A binary property list read without libplist (2.2): its structure checked, its top-level keys
// listed, and any one text found and read in pieces, without building the property list.
//
// libplist follows references recursively and builds a new copy of an object for every
// reference to it, so a small file that nests deeply or refers to one object many times exhausts
// the stack or the memory; the check walks the references without recursion and within limits
// first, and refuses every object libplist would refuse, so that a file it passes is one libplist
// reads. libplist also drops unpaired UTF-16 surrogates when it reads a text and cuts a text at a
// NUL, which folds a key holding either into another key ("widgetData\0x" reads as
// "widgetData"); the check finds such texts so that the store neither hands out a changed text
// nor rewrites one, and reads a suite with such a key as the hostile file it is.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// Where the bytes come from: memory, or a file read in pieces.
class BinaryPlistBytes {
public:
    virtual ~BinaryPlistBytes() = default;
    virtual std::uint64_t size() const = 0;
    // Copies `count` bytes from `at` into `out`; false when they cannot be read.
    virtual bool read(std::uint64_t at, std::size_t count, char* out) const = 0;
    // Why a read failed, said of the file ("cannot be read (Input/output error)").
    virtual std::string failure() const { return "cannot be read"; }
};

class BinaryPlistMemory final : public BinaryPlistBytes {
public:
    explicit BinaryPlistMemory(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool read(std::uint64_t at, std::size_t count, char* out) const override;

private:
    std::string_view bytes_;
};

// Where a text's content lies in the file.
struct BinaryPlistText {
    std::uint64_t contentAt = 0;
    std::uint64_t count = 0;  // bytes of an ASCII text, UTF-16 units of another
    bool utf16 = false;
};

struct BinaryPlistEntry {
    // The key exactly: UTF-8, with each unpaired surrogate in the three-byte form UTF-8 leaves out.
    std::string key;
    // Whether libplist would read the key as another one: it holds a NUL or an unpaired surrogate.
    bool keyIsFolded = false;
    // The key as libplist reads it, when it is folded: unpaired surrogates left out, cut at a NUL.
    std::string readsAs;
    // The value, when it is a text.
    bool valueIsText = false;
    BinaryPlistText text;
    // Whether the key or a text anywhere in the value would change through a libplist read and
    // write. Only worked out when value texts are examined.
    bool changesOnRewrite = false;
};

struct BinaryPlistCheck {
    // Why no reader or writer may use the bytes, said of the file ("nests values too deeply");
    // empty when they may.
    std::string problem;
    // The top-level dictionary's entries, in the file's order (when there is no problem).
    std::vector<BinaryPlistEntry> entries;

    // Why a reader refuses the file: the problem, else a key that libplist would read as another.
    std::string refusal() const;
};

inline constexpr std::size_t binaryPlistMaxDepth = 512;
inline constexpr std::size_t binaryPlistMaxValues = std::size_t{1} << 18;

// `examineValueTexts`: whether every text is read to see if it survives a rewrite (writers need
// it; a reader of one key reads only the keys and that key's value).
BinaryPlistCheck checkBinaryPlist(const BinaryPlistBytes& bytes, bool examineValueTexts);
BinaryPlistCheck checkBinaryPlist(std::string_view bytes, bool examineValueTexts = true);

// Hands the text over in pieces of UTF-8 (unpaired surrogates in their three-byte form), in
// order; false when a piece cannot be read or `piece` returns false.
bool readBinaryPlistText(const BinaryPlistBytes& bytes, const BinaryPlistText& text,
                         const std::function<bool(std::string_view)>& piece);

}  // namespace foundation
