/*
 * Gives each CodingKeys enumerator its JSON member name, builds the four record types from keyed
 * decoding containers, and writes them back as ordered JSON. Decoding enters at decodeWidgetData,
 * whose JSONDecoder calls WidgetData::decode; that in turn reaches the decode of
 * WidgetHealthSummary, WidgetEvent and WidgetTask for the nested members. The to_json overloads
 * mirror this for encoding. Both directions take member names only from stringValue, so renaming a
 * key changes reading and writing together.
 */
#include "widget/WidgetData.h"

namespace corvalo {
namespace {

using foundation::KeyedDecodingContainer;
using Json = nlohmann::ordered_json;

// Leaves the member out entirely when the optional is empty, rather than writing null, so
// decodeIfPresent finds it absent again.
template <class Key>
void putIfPresent(Json& json, Key key, const std::optional<std::string>& text) {
    if (text) json[std::string(stringValue(key))] = *text;
}

template <class Key, class Value>
void put(Json& json, Key key, const Value& value) {
    // Strings, integers and bools convert directly; for a nested record or a vector of them,
    // nlohmann finds the to_json overloads below by argument-dependent lookup, since they share
    // the types' namespace.
    json[std::string(stringValue(key))] = value;
}

}  // namespace

// Every enumerator has a case, so the final return is reached only by a value cast from an integer
// that names no enumerator; the same holds for the three overloads below.
std::string_view stringValue(WidgetHealthSummary::CodingKeys key) {
    using K = WidgetHealthSummary::CodingKeys;
    switch (key) {
        case K::lastWeight: return "lastWeight";
        case K::activeMedicationCount: return "activeMedicationCount";
        case K::upcomingVaccineCount: return "upcomingVaccineCount";
        case K::nextVaccineDate: return "nextVaccineDate";
    }
    return {};
}

std::string_view stringValue(WidgetEvent::CodingKeys key) {
    using K = WidgetEvent::CodingKeys;
    switch (key) {
        case K::id: return "id";
        case K::title: return "title";
        case K::type: return "type";
        case K::time: return "time";
        case K::petName: return "petName";
        case K::isCompleted: return "isCompleted";
    }
    return {};
}

std::string_view stringValue(WidgetTask::CodingKeys key) {
    using K = WidgetTask::CodingKeys;
    switch (key) {
        case K::id: return "id";
        case K::title: return "title";
        case K::taskType: return "taskType";
        case K::dueTime: return "dueTime";
        case K::assigneeName: return "assigneeName";
        case K::priority: return "priority";
    }
    return {};
}

std::string_view stringValue(WidgetData::CodingKeys key) {
    using K = WidgetData::CodingKeys;
    switch (key) {
        case K::selectedPetId: return "selectedPetId";
        case K::petName: return "petName";
        case K::petImage: return "petImage";
        case K::petType: return "petType";
        case K::petBreed: return "petBreed";
        case K::petAge: return "petAge";
        case K::petGender: return "petGender";
        case K::healthSummary: return "healthSummary";
        case K::events: return "events";
        case K::tasks: return "tasks";
        case K::tomorrowEvents: return "tomorrowEvents";
        case K::theme: return "theme";
        case K::lastUpdated: return "lastUpdated";
        case K::locale: return "locale";
    }
    return {};
}

// Designated initialisers run in order, so the fields decode in declaration order and the
// first failure is the one reported.

WidgetHealthSummary WidgetHealthSummary::decode(const foundation::Decoder& decoder) {
    using K = CodingKeys;
    // decode makes a member required, and a missing or mistyped one rejects the whole document;
    // decodeIfPresent gives an empty optional when the member is missing. So a healthSummary
    // object without activeMedicationCount rejects the record, even though healthSummary itself is
    // optional.
    const KeyedDecodingContainer<K> c(decoder);
    return {
        .lastWeight = c.decodeIfPresent<std::string>(K::lastWeight),
        .activeMedicationCount = c.decode<std::int64_t>(K::activeMedicationCount),
        .upcomingVaccineCount = c.decode<std::int64_t>(K::upcomingVaccineCount),
        .nextVaccineDate = c.decodeIfPresent<std::string>(K::nextVaccineDate),
    };
}

WidgetEvent WidgetEvent::decode(const foundation::Decoder& decoder) {
    using K = CodingKeys;
    // All six members are required; one event lacking isCompleted rejects the events array and,
    // with it, the whole record.
    const KeyedDecodingContainer<K> c(decoder);
    return {
        .id = c.decode<std::string>(K::id),
        .title = c.decode<std::string>(K::title),
        .type = c.decode<std::string>(K::type),
        .time = c.decode<std::string>(K::time),
        .petName = c.decode<std::string>(K::petName),
        .isCompleted = c.decode<bool>(K::isCompleted),
    };
}

WidgetTask WidgetTask::decode(const foundation::Decoder& decoder) {
    using K = CodingKeys;
    const KeyedDecodingContainer<K> c(decoder);
    return {
        .id = c.decode<std::string>(K::id),
        .title = c.decode<std::string>(K::title),
        .taskType = c.decode<std::string>(K::taskType),
        .dueTime = c.decode<std::string>(K::dueTime),
        .assigneeName = c.decode<std::string>(K::assigneeName),
        .priority = c.decode<std::string>(K::priority),
    };
}

WidgetData WidgetData::decode(const foundation::Decoder& decoder) {
    using K = CodingKeys;
    const KeyedDecodingContainer<K> c(decoder);
    // Required: selectedPetId, petName, petType, events, theme and lastUpdated. The others fall
    // back when missing: breed, age and gender to empty text, healthSummary to zero counts with no
    // dates, tasks and tomorrowEvents to empty lists, and locale to "en". Only petImage stays
    // optional, so to_json can omit it again.
    return {
        .selectedPetId = c.decode<std::string>(K::selectedPetId),
        .petName = c.decode<std::string>(K::petName),
        .petImage = c.decodeIfPresent<std::string>(K::petImage),
        .petType = c.decode<std::string>(K::petType),
        .petBreed = c.decodeIfPresent<std::string>(K::petBreed).value_or(""),
        .petAge = c.decodeIfPresent<std::string>(K::petAge).value_or(""),
        .petGender = c.decodeIfPresent<std::string>(K::petGender).value_or(""),
        .healthSummary = c.decodeIfPresent<WidgetHealthSummary>(K::healthSummary).value_or(WidgetHealthSummary{}),
        .events = c.decode<std::vector<WidgetEvent>>(K::events),
        .tasks = c.decodeIfPresent<std::vector<WidgetTask>>(K::tasks).value_or(std::vector<WidgetTask>{}),
        .tomorrowEvents = c.decodeIfPresent<std::vector<WidgetEvent>>(K::tomorrowEvents).value_or(std::vector<WidgetEvent>{}),
        .theme = c.decode<std::string>(K::theme),
        .lastUpdated = c.decode<std::string>(K::lastUpdated),
        .locale = c.decodeIfPresent<std::string>(K::locale).value_or("en"),
    };
}

const WidgetData& defaultWidgetData() {
    // Built once, on the first call, as a function-local static whose initialisation the language
    // makes thread-safe; every caller shares this one record. Fields not named keep their
    // defaults: empty texts, zero counts, empty lists and no image.
    static const WidgetData record{.theme = "auto", .locale = "en"};
    return record;
}

foundation::DecodingResult<WidgetData> decodeWidgetData(std::span<const std::uint8_t> bytes) {
    return foundation::JSONDecoder().decode<WidgetData>(bytes);
}

void to_json(Json& json, const WidgetHealthSummary& summary) {
    using K = WidgetHealthSummary::CodingKeys;
    // Resetting to an empty object drops whatever the target held. ordered_json keeps insertion
    // order, so members come out in the order of the put calls, which follows declaration order.
    json = Json::object();
    putIfPresent(json, K::lastWeight, summary.lastWeight);
    put(json, K::activeMedicationCount, summary.activeMedicationCount);
    put(json, K::upcomingVaccineCount, summary.upcomingVaccineCount);
    putIfPresent(json, K::nextVaccineDate, summary.nextVaccineDate);
}

void to_json(Json& json, const WidgetEvent& event) {
    using K = WidgetEvent::CodingKeys;
    json = Json::object();
    put(json, K::id, event.id);
    put(json, K::title, event.title);
    put(json, K::type, event.type);
    put(json, K::time, event.time);
    put(json, K::petName, event.petName);
    put(json, K::isCompleted, event.isCompleted);
}

void to_json(Json& json, const WidgetTask& task) {
    using K = WidgetTask::CodingKeys;
    json = Json::object();
    put(json, K::id, task.id);
    put(json, K::title, task.title);
    put(json, K::taskType, task.taskType);
    put(json, K::dueTime, task.dueTime);
    put(json, K::assigneeName, task.assigneeName);
    put(json, K::priority, task.priority);
}

void to_json(Json& json, const WidgetData& data) {
    using K = WidgetData::CodingKeys;
    json = Json::object();
    put(json, K::selectedPetId, data.selectedPetId);
    put(json, K::petName, data.petName);
    putIfPresent(json, K::petImage, data.petImage);
    put(json, K::petType, data.petType);
    // Breed, age and gender are written even when empty, and healthSummary, tasks and
    // tomorrowEvents are always written, so a record decoded without them comes back with these
    // members present.
    put(json, K::petBreed, data.petBreed);
    put(json, K::petAge, data.petAge);
    put(json, K::petGender, data.petGender);
    put(json, K::healthSummary, data.healthSummary);
    put(json, K::events, data.events);
    put(json, K::tasks, data.tasks);
    put(json, K::tomorrowEvents, data.tomorrowEvents);
    put(json, K::theme, data.theme);
    put(json, K::lastUpdated, data.lastUpdated);
    put(json, K::locale, data.locale);
}

}  // namespace corvalo
