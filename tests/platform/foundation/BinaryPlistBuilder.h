/*
 * Each object's encoded bytes are kept in objects_ in the order they are added, and a Ref is
 * simply that index, so objects refer to one another through the Refs returned earlier. build
 * writes the bplist00 magic, then the objects back to back, then a table of their 4-byte
 * big-endian offsets, then a trailer naming the top object. reserve and arrayOf let an array be
 * filled in after the objects it points to, which chains and cycles need.
 */
#pragma once
// Binary property lists put together object by object: the files the store's own writer never
// makes (unpaired surrogates, NULs, cycles, deep nesting, shared objects).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BinaryPlistBuilder {
public:
    using Ref = std::uint32_t;

    Ref ascii(std::string_view text) { return add(header(0x5, text.size()) + std::string(text)); }
    Ref utf16(const std::vector<std::uint16_t>& units) {
        std::string object = header(0x6, units.size());
        for (auto u : units) object += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
        return add(object);
    }
    Ref integer(std::uint8_t value) { return add(std::string{'\x10', static_cast<char>(value)}); }
    Ref array(const std::vector<Ref>& elements) { return add(header(0xA, elements.size()) + refs(elements)); }
    Ref dictionary(const std::vector<std::pair<Ref, Ref>>& entries) {
        std::vector<Ref> keys, values;
        for (auto [k, v] : entries) keys.push_back(k), values.push_back(v);
        return add(header(0xD, entries.size()) + refs(keys) + refs(values));
    }
    // An object that refers to objects added later (for chains and cycles).
    Ref arrayOf(const std::vector<Ref>& elements, Ref at) {
        // at() throws if this slot was never added, so reserve() must come first.
        objects_.at(at) = header(0xA, elements.size()) + refs(elements);
        return at;
    }
    Ref reserve() { return add(""); }
    // An object of any bytes.
    Ref raw(std::string object) { return add(std::move(object)); }

    std::string build(Ref top) const {
        std::string out = "bplist00";
        std::vector<Ref> offsets;
        for (const auto& object : objects_) {
            offsets.push_back(static_cast<Ref>(out.size()));
            out += object;
        }
        const auto table = out.size();
        out += refs(offsets);
        // The trailer starts with six unused bytes, then declares 4-byte offsets and 4-byte refs,
        // matching be32 above. Its three 8-byte fields give the object count, the top object and
        // where the offset table starts.
        out += std::string(6, '\0') + "\x04\x04";
        out += be64(objects_.size()) + be64(top) + be64(table);
        return out;
    }

private:
    Ref add(std::string object) {
        objects_.push_back(std::move(object));
        return static_cast<Ref>(objects_.size() - 1);
    }
    static std::string be32(std::uint32_t v) {
        return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    }
    static std::string be64(std::uint64_t v) { return be32(static_cast<std::uint32_t>(v >> 32)) + be32(static_cast<std::uint32_t>(v)); }
    static std::string header(unsigned type, std::size_t count) {
        // Counts under 15 fit in the marker's low nibble. Larger ones set the nibble to 0xF and
        // follow it with a 4-byte integer object (0x12), so an array of 20 elements starts AF 12
        // 00 00 00 14.
        if (count < 15) return std::string(1, static_cast<char>(type << 4 | count));
        return std::string{static_cast<char>(type << 4 | 0xF), '\x12'} + be32(static_cast<std::uint32_t>(count));
    }
    static std::string refs(const std::vector<Ref>& list) {
        std::string out;
        for (auto r : list) out += be32(r);
        return out;
    }
    std::vector<std::string> objects_;
};
