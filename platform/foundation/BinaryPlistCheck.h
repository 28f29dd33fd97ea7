#pragma once
// A look at a binary property list before libplist 2.2 reads it. libplist follows references
// recursively and builds a new copy of an object for every reference to it, so a small file that
// nests deeply or refers to one object many times exhausts the stack or the memory; this check
// walks the references without recursion and within limits first. libplist also drops unpaired
// UTF-16 surrogates when it reads a text, and cuts a text at a NUL when it writes one: the check
// finds such texts so that the store neither hands out a changed text nor rewrites one.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace foundation {

struct BinaryPlistCheck {
    // Why libplist must not read the bytes, said of the file ("nests values too deeply");
    // empty when it can.
    std::string problem;
    // Whether every text in it survives a libplist read and write unchanged.
    bool textsSurviveRewrite = true;
    // The texts of top-level values that hold unpaired surrogates, by key, exactly: each
    // surrogate in its three-byte form (which is not UTF-8).
    std::map<std::string, std::string, std::less<>> unpairedSurrogateTexts;
};

inline constexpr std::size_t binaryPlistMaxDepth = 512;
inline constexpr std::size_t binaryPlistMaxValues = std::size_t{1} << 18;

BinaryPlistCheck checkBinaryPlist(std::string_view bytes);

}  // namespace foundation
