/*
 * Maps event types to a colour and a symbol, and pet types to an asset name and an emoji, through
 * constant tables searched in order. Event types match exactly and case-sensitively, and unknown
 * ones fall back to otherEvent. Pet types are upper-cased before matching, and unknown ones fall
 * back to otherAssetName and pawPrints.
 */
#include "widget/TypeMaps.h"

#include "foundation/Text.h"
#include "widget/WidgetColors.h"

namespace corvalo {
namespace {

struct EventRow {
    std::string_view type;
    std::string_view light;
    std::string_view dark;
    std::string_view symbol;
};

// VACCINATION and VACCINE share their colours and symbol, so either spelling draws the same way.
constexpr EventRow eventTable[] = {
    {"APPOINTMENT", "6366F1", "818CF8", "stethoscope"},
    {"MEDICATION", "EF4444", "F87171", "pill.fill"},
    {"FEEDING", "F59E0B", "FBBF24", "fork.knife"},
    {"EXERCISE", "10B981", "34D399", "figure.run"},
    {"GROOMING", "8B5CF6", "A78BFA", "scissors"},
    {"VACCINATION", "3B82F6", "60A5FA", "syringe.fill"},
    {"VACCINE", "3B82F6", "60A5FA", "syringe.fill"},
};
constexpr EventRow otherEvent = {"", "6B7280", "9CA3AF", "calendar"};

const EventRow& eventRow(std::string_view type) {
    for (const auto& row : eventTable)
        if (row.type == type) return row;
    return otherEvent;
}

struct PetRow {
    std::string_view type;
    std::string_view assetName;
    std::string_view emoji;  // empty: the type has no emoji of its own
};

constexpr PetRow petTable[] = {
    {"DOG", "ppdog", "\U0001F436"},
    {"CAT", "ppcat", "\U0001F431"},
    {"BIRD", "ppbird", "\U0001F426"},
    {"FISH", "ppfish", "\U0001F41F"},
    {"RABBIT", "pprabbit", "\U0001F430"},
    {"HAMSTER", "pphamster", "\U0001F439"},
    {"TURTLE", "ppturtle", "\U0001F422"},
    {"SNAKE", "ppsnake", ""},
};
constexpr std::string_view otherAssetName = "ppother";
constexpr std::string_view pawPrints = "\U0001F43E";

const PetRow* petRow(std::string_view petType) {
    // Upper-casing the key lets "dog", "Dog" and "DOG" all find the DOG row.
    const std::string key = foundation::uppercased(petType);
    for (const auto& row : petTable)
        if (row.type == key) return &row;
    // nullptr means no row, and each caller supplies its own fallback.
    return nullptr;
}

}  // namespace

ui::Color eventTypeColor(std::string_view type, ui::ColorScheme scheme) {
    const auto& row = eventRow(type);
    // Each row holds two hex texts, and the colour scheme picks which one colorFromHex reads.
    return colorFromHex(scheme == ui::ColorScheme::dark ? row.dark : row.light);
}

std::string eventTypeSymbol(std::string_view type) { return std::string(eventRow(type).symbol); }

std::string petAssetName(std::string_view petType) {
    const auto* row = petRow(petType);
    return std::string(row ? row->assetName : otherAssetName);
}

std::string petEmoji(std::string_view petType) {
    const auto* row = petRow(petType);
    // A known type with an empty emoji, such as SNAKE, falls back to pawPrints just as an unknown
    // type does.
    return std::string(row && !row->emoji.empty() ? row->emoji : pawPrints);
}

}  // namespace corvalo
