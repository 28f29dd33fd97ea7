#include "ui/Symbols.h"

namespace ui {

const std::vector<std::pair<std::string_view, char32_t>>& knownSymbols() {
    // The glyph of each name is the icon of the same meaning in the icon font.
    static const std::vector<std::pair<std::string_view, char32_t>> table{
        {"stethoscope", 0xF4D9},                    // stethoscope
        {"pill.fill", 0xF402},                      // pill
        {"fork.knife", 0xF4A6},                     // silverware-variant
        {"figure.run", 0xF46E},                     // run
        {"scissors", 0xF190},                       // content-cut
        {"syringe.fill", 0xF391},                   // needle
        {"calendar", 0xF0ED},                       // calendar
        {"person.2.fill", 0xF00E},                  // account-multiple
        {"checkmark.circle.fill", 0xF5E0},          // check-circle
        {"pawprint.fill", 0xF3E9},                  // paw
        {"exclamationmark.triangle.fill", 0xF026},  // alert
        {"heart.fill", 0xF2D1},                     // heart
        {"star.fill", 0xF4CE},                      // star
        {"bell.fill", 0xF09A},                      // bell
        {"clock", 0xF150},                          // clock
        {"house.fill", 0xF2DC},                     // home
        {"plus", 0xF415},                           // plus
        {"xmark", 0xF156},                          // close
        {"checkmark", 0xF12C},                      // check
    };
    return table;
}

std::optional<char32_t> symbolCodepoint(std::string_view name) {
    for (const auto& [known, codepoint] : knownSymbols())
        if (known == name) return codepoint;
    return std::nullopt;
}

}  // namespace ui
