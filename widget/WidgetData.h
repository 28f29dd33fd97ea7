#pragma once
// The record of the selected pet's day, which the application's script side writes as JSON under
// "widgetData" in the shared store: its four types, their JSON form and the default record.
//
// JSON members are named exactly like the fields. Decoding takes the fields in declaration order,
// depth first; the first member that fails rejects the whole document (see JSONDecoder.h for
// what the decoder does where JSON leaves room: duplicate names, integers, nesting).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/JSONDecoder.h"

namespace corvalo {

struct WidgetHealthSummary {
    enum class CodingKeys { lastWeight, activeMedicationCount, upcomingVaccineCount, nextVaccineDate };

    std::optional<std::string> lastWeight;
    std::int64_t activeMedicationCount = 0;
    std::int64_t upcomingVaccineCount = 0;
    std::optional<std::string> nextVaccineDate;

    bool operator==(const WidgetHealthSummary&) const = default;
    static WidgetHealthSummary decode(const foundation::Decoder& decoder);
};

struct WidgetEvent {
    enum class CodingKeys { id, title, type, time, petName, isCompleted };

    std::string id;  // the identity; ids need not be unique
    std::string title;
    std::string type;
    std::string time;
    std::string petName;
    bool isCompleted = false;

    bool operator==(const WidgetEvent&) const = default;
    static WidgetEvent decode(const foundation::Decoder& decoder);
};

struct WidgetTask {
    enum class CodingKeys { id, title, taskType, dueTime, assigneeName, priority };

    std::string id;  // the identity; ids need not be unique
    std::string title;
    std::string taskType;
    std::string dueTime;
    std::string assigneeName;
    std::string priority;

    bool operator==(const WidgetTask&) const = default;
    static WidgetTask decode(const foundation::Decoder& decoder);
};

struct WidgetData {
    enum class CodingKeys {
        selectedPetId, petName, petImage, petType, petBreed, petAge, petGender,
        healthSummary, events, tasks, tomorrowEvents, theme, lastUpdated, locale,
    };

    std::string selectedPetId;
    std::string petName;  // empty: no pet to show
    std::optional<std::string> petImage;
    std::string petType;
    std::string petBreed;
    std::string petAge;
    std::string petGender;
    WidgetHealthSummary healthSummary;
    std::vector<WidgetEvent> events;
    std::vector<WidgetTask> tasks;
    std::vector<WidgetEvent> tomorrowEvents;
    std::string theme;
    std::string lastUpdated;
    std::string locale;

    bool operator==(const WidgetData&) const = default;
    static WidgetData decode(const foundation::Decoder& decoder);
};

// The JSON member name of each key.
std::string_view stringValue(WidgetHealthSummary::CodingKeys key);
std::string_view stringValue(WidgetEvent::CodingKeys key);
std::string_view stringValue(WidgetTask::CodingKeys key);
std::string_view stringValue(WidgetData::CodingKeys key);

// The record that stands in whenever there is nothing valid to show: no pet, no items, theme
// "auto", locale "en".
const WidgetData& defaultWidgetData();

// Decodes one record from the bytes of a JSON document (UTF-8). Prints nothing.
foundation::DecodingResult<WidgetData> decodeWidgetData(std::span<const std::uint8_t> bytes);

// The JSON form under the same keys, in declaration order; an absent optional text is left out.
void to_json(nlohmann::ordered_json& json, const WidgetHealthSummary& summary);
void to_json(nlohmann::ordered_json& json, const WidgetEvent& event);
void to_json(nlohmann::ordered_json& json, const WidgetTask& task);
void to_json(nlohmann::ordered_json& json, const WidgetData& data);

}  // namespace corvalo
