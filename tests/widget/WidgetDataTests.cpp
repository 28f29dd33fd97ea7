/*
 * Tests decodeWidgetData and the JSON encoding of WidgetData. A table pairs each document with
 * either the WidgetData it must decode to or the error kind and coding path it must fail with.
 * Further tests check the exact error texts, their length and escaping on huge or broken input,
 * that decoding writes nothing to stdout or stderr, a large document, and that encoding
 * round-trips through the decoder. record() supplies the six required members so each case adds
 * only what it tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "foundation/StringEncoding.h"
#include "widget/WidgetData.h"

using corvalo::WidgetData;
using corvalo::WidgetEvent;
using corvalo::WidgetTask;
using Kind = foundation::DecodingError::Kind;

namespace corvalo {
// Lets gtest show a WidgetData in failures as its ordered JSON; it must be in namespace corvalo
// for argument-dependent lookup.
void PrintTo(const WidgetData& data, std::ostream* os) { *os << nlohmann::ordered_json(data).dump(); }
}  // namespace corvalo

namespace {

// Hands over the text's bytes unchanged, so byte-order marks and invalid UTF-8 reach the decoder
// as written.
foundation::DecodingResult<WidgetData> decode(std::string_view json) {
    return corvalo::decodeWidgetData({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()});
}

// The six required members, empty where they are texts, and whatever else is given.
std::string record(std::string_view more = "") {
    // more is appended after the last member, so it must start with ", ". Giving a member the
    // record already has, such as events, theme or petName, puts that name in twice, and the
    // decoder keeps the last value; this is how cases override a required member.
    return std::string(R"({"selectedPetId": "", "petName": "", "petType": "", "events": [], "theme": "auto", "lastUpdated": "")") +
           std::string(more) + "}";
}
// These two texts match walk and food field for field, so decoding them must give exactly those
// values.
const char* event = R"({"id": "e1", "title": "Walk", "type": "WALK", "time": "08:00", "petName": "Biscuit", "isCompleted": false})";
const char* task = R"({"id": "t1", "title": "Buy food", "taskType": "SHOPPING", "dueTime": "18:00", "assigneeName": "Ada", "priority": "HIGH"})";
const WidgetEvent walk{"e1", "Walk", "WALK", "08:00", "Biscuit", false};
const WidgetTask food{"t1", "Buy food", "SHOPPING", "18:00", "Ada", "HIGH"};

// record() alone decodes to defaultWidgetData(), so each expected value differs from the default
// only where change sets it.
WidgetData defaultWith(const std::function<void(WidgetData&)>& change) {
    WidgetData data = corvalo::defaultWidgetData();
    change(data);
    return data;
}

// nested(2) is "[[]]": depth opening brackets then depth closing ones, each array one level
// deeper.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// An empty expected means the document must fail with kind at path; kind defaults to
// dataCorrupted, the kind of most failures here.
struct Case {
    const char* name;
    std::string json;
    std::optional<WidgetData> expected;  // nothing: decoding fails
    Kind kind = Kind::dataCorrupted;
    std::string path;
};
Case decodes(const char* name, std::string json, WidgetData expected) { return {name, std::move(json), std::move(expected)}; }
Case fails(const char* name, std::string json, Kind kind, std::string path) {
    return {name, std::move(json), std::nullopt, kind, std::move(path)};
}

// A success case compares the whole decoded WidgetData. A failure case compares only the kind and
// the dotted coding path, such as events[1].isCompleted, with the empty path standing for the
// document itself.
TEST(WidgetDataDecoding, Cases) {
    // Members are checked in the order the encoding writes them, which starts selectedPetId,
    // petName, petImage, petType, and puts healthSummary before events. That is why petName
    // failing as a number wins over the missing petType, and why an empty healthSummary is
    // reported before a null event. Nesting depth counts the record object itself, so nested(511)
    // inside it is 512 levels and decodes, while nested(512) is 513 and fails.
    const Case cases[] = {
        // What decodes.
        decodes("only the six required members", record(), corvalo::defaultWidgetData()),
        decodes("every optional member null", record(R"(, "petImage": null, "petBreed": null, "petAge": null, "petGender": null,
                   "healthSummary": null, "tasks": null, "tomorrowEvents": null, "locale": null)"),
                corvalo::defaultWidgetData()),
        decodes("empty texts stay empty", record(R"(, "locale": "", "petBreed": "", "petImage": "")"),
                defaultWith([](WidgetData& d) { d.locale = "", d.petImage = ""; })),
        decodes("health summary with only the counts", record(R"(, "healthSummary": {"activeMedicationCount": 2, "upcomingVaccineCount": 0})"),
                defaultWith([](WidgetData& d) { d.healthSummary.activeMedicationCount = 2; })),
        decodes("members in any order, unknown members at every level",
                std::string(R"({"zzz": {"deep": [1, {"x": null}]}, "lastUpdated": "now", "theme": "dark", "events": [)") +
                    R"({"isCompleted": true, "petName": "B", "time": "9", "type": "VACCINE", "title": "Shot", "id": "x", "colour": 3}],
                    "healthSummary": {"upcomingVaccineCount": 1, "activeMedicationCount": 0, "lastWeight": "4 kg", "unit": [] },
                    "petType": "DOG", "PetName": 7, "petName": "Biscuit", "selectedPetId": "p1"})",
                defaultWith([](WidgetData& d) {
                    // Comma expressions set several members in one statement; names are
                    // case-sensitive, so "PetName": 7 is an unknown member and is ignored.
                    d.selectedPetId = "p1", d.petName = "Biscuit", d.petType = "DOG", d.theme = "dark", d.lastUpdated = "now";
                    d.events = {{"x", "Shot", "VACCINE", "9", "B", true}};
                    // Designated initialisation leaves activeMedicationCount at its default of 0,
                    // matching the document; the unknown "unit" member is ignored.
                    d.healthSummary = {.lastWeight = "4 kg", .upcomingVaccineCount = 1};
                })),
        decodes("items keep their order, equal ids included",
                record(std::string(R"(, "tasks": [)") + task + ", " + task + R"(], "tomorrowEvents": [)" + event +
                       R"(, {"id": "e0", "title": "Bath", "type": "GROOMING", "time": "", "petName": "", "isCompleted": true}])"),
                defaultWith([](WidgetData& d) {
                    // The same task twice gives two equal elements; equal ids are not merged.
                    d.tasks = {food, food};
                    // The order of the document is kept: e1 stays before e0.
                    d.tomorrowEvents = {walk, {"e0", "Bath", "GROOMING", "", "", true}};
                })),
        decodes("texts are taken exactly", record(R"(, "petBreed": "  golden\tRETRIEVER ", "petAge": "caf\u00e9 \ud83d\udc36")"),
                defaultWith([](WidgetData& d) { d.petBreed = "  golden\tRETRIEVER ", d.petAge = "caf\xC3\xA9 \xF0\x9F\x90\xB6"; })),
        decodes("whole counts in any notation", record(R"(, "healthSummary": {"activeMedicationCount": 2.0, "upcomingVaccineCount": 20e-1})"),
                defaultWith([](WidgetData& d) { d.healthSummary.activeMedicationCount = d.healthSummary.upcomingVaccineCount = 2; })),
        decodes("counts at the ends of the 64-bit range",
                record(R"(, "healthSummary": {"activeMedicationCount": 9223372036854775807.0, "upcomingVaccineCount": -9223372036854775808})"),
                defaultWith([](WidgetData& d) {
                    // These values need the count read exactly. As a double, 9223372036854775807.0
                    // rounds to 2^63, which the failure cases below reject.
                    d.healthSummary.activeMedicationCount = INT64_MAX, d.healthSummary.upcomingVaccineCount = INT64_MIN;
                })),
        decodes("a name given twice keeps the last value", record(R"(, "petName": 5, "petName": "Biscuit")"),
                defaultWith([](WidgetData& d) { d.petName = "Biscuit"; })),
        decodes("512 nested arrays in an unknown member", record(", \"x\": " + nested(511)), corvalo::defaultWidgetData()),
        decodes("byte-order mark", "\xEF\xBB\xBF" + record(), corvalo::defaultWidgetData()),

        // What fails, and the first failure in declaration order, depth first.
        fails("empty document", "", Kind::dataCorrupted, ""),
        fails("not JSON", "{\"petName\": ", Kind::dataCorrupted, ""),
        fails("text after the record", record() + " {}", Kind::dataCorrupted, ""),
        fails("top-level array holding a valid record", "[" + record() + "]", Kind::typeMismatch, ""),
        fails("top-level null", "null", Kind::valueNotFound, ""),
        fails("empty object", "{}", Kind::keyNotFound, "selectedPetId"),
        fails("member name in another case", R"({"selectedPetId": "", "PetName": "", "petType": "", "events": [], "theme": "", "lastUpdated": ""})",
              Kind::keyNotFound, "petName"),
        fails("missing events", R"({"selectedPetId": "", "petName": "", "petType": "", "theme": "", "lastUpdated": ""})",
              Kind::keyNotFound, "events"),
        fails("null events", record(R"(, "events": null)"), Kind::valueNotFound, "events"),
        fails("object under events", record(R"(, "events": {})"), Kind::typeMismatch, "events"),
        fails("null required text", record(R"(, "theme": null)"), Kind::valueNotFound, "theme"),
        fails("number under an optional text", record(R"(, "petAge": 3)"), Kind::typeMismatch, "petAge"),
        fails("empty health summary", record(R"(, "healthSummary": {})"), Kind::keyNotFound, "healthSummary.activeMedicationCount"),
        fails("health summary as array", record(R"(, "healthSummary": [])"), Kind::typeMismatch, "healthSummary"),
        fails("null count", record(R"(, "healthSummary": {"activeMedicationCount": null, "upcomingVaccineCount": 0})"),
              Kind::valueNotFound, "healthSummary.activeMedicationCount"),
        fails("count as text", record(R"(, "healthSummary": {"activeMedicationCount": "2", "upcomingVaccineCount": 0})"),
              Kind::typeMismatch, "healthSummary.activeMedicationCount"),
        fails("count with a fraction", record(R"(, "healthSummary": {"activeMedicationCount": 0, "upcomingVaccineCount": 2.5})"),
              Kind::dataCorrupted, "healthSummary.upcomingVaccineCount"),
        fails("count of 2^63", record(R"(, "healthSummary": {"activeMedicationCount": 9223372036854775808, "upcomingVaccineCount": 0})"),
              Kind::dataCorrupted, "healthSummary.activeMedicationCount"),
        fails("count below -2^63", record(R"(, "healthSummary": {"activeMedicationCount": -9223372036854775809, "upcomingVaccineCount": 0})"),
              Kind::dataCorrupted, "healthSummary.activeMedicationCount"),
        fails("count of 1e19", record(R"(, "healthSummary": {"activeMedicationCount": 1e19, "upcomingVaccineCount": 0})"),
              Kind::dataCorrupted, "healthSummary.activeMedicationCount"),
        fails("count too small to be whole", record(R"(, "healthSummary": {"activeMedicationCount": 1e-400, "upcomingVaccineCount": 0})"),
              Kind::dataCorrupted, "healthSummary.activeMedicationCount"),
        fails("event without isCompleted", record(std::string(R"(, "events": [)") + event +
                                                  R"(, {"id": "", "title": "", "type": "", "time": "", "petName": ""}])"),
              Kind::keyNotFound, "events[1].isCompleted"),
        fails("isCompleted as text", record(R"(, "events": [{"id": "", "title": "", "type": "", "time": "", "petName": "", "isCompleted": "true"}])"),
              Kind::typeMismatch, "events[0].isCompleted"),
        fails("isCompleted as number", record(R"(, "events": [{"id": "", "title": "", "type": "", "time": "", "petName": "", "isCompleted": 1}])"),
              Kind::typeMismatch, "events[0].isCompleted"),
        fails("third task without priority", record(std::string(R"(, "tasks": [)") + task + ", " + task +
                                                     R"(, {"id": "", "title": "", "taskType": "", "dueTime": "", "assigneeName": ""}])"),
              Kind::keyNotFound, "tasks[2].priority"),
        fails("null element", record(R"(, "tomorrowEvents": [null])"), Kind::valueNotFound, "tomorrowEvents[0]"),
        fails("element that is no object", record(R"(, "tasks": ["t1"])"), Kind::typeMismatch, "tasks[0]"),
        fails("first failing field wins over later ones",
              R"({"selectedPetId": "", "petName": 1, "events": [null], "healthSummary": {}})", Kind::typeMismatch, "petName"),
        fails("health summary fails before events", record(R"(, "healthSummary": {}, "events": [null])"),
              Kind::keyNotFound, "healthSummary.activeMedicationCount"),
        fails("fields of an element in declaration order",
              record(R"(, "events": [{"isCompleted": "no", "title": 1}])"), Kind::keyNotFound, "events[0].id"),
        fails("a name given twice, the last value wrong", record(R"(, "petName": "Biscuit", "petName": null)"),
              Kind::valueNotFound, "petName"),
        fails("513 nested arrays", record(", \"x\": " + nested(512)), Kind::dataCorrupted, ""),
        fails("100 000 nested arrays", nested(100000), Kind::dataCorrupted, ""),
        decodes("numbers beyond a double's range in members that are no keys",
                record(R"(, "x": 1e400, "y": [-1e400, 1E+999999999999, 0.1e-999], "z": {"petName": 1e400}, "w": 1)" +
                       std::string(400, '0') + R"(, "events": [{"id": "e1", "title": "Walk", "type": "WALK", "time": "08:00",
                       "petName": "Biscuit", "isCompleted": false, "minutes": 1e400}])"),
                defaultWith([](WidgetData& d) { d.events = {walk}; })),
        fails("count beyond a double's range", record(R"(, "healthSummary": {"activeMedicationCount": 1e400, "upcomingVaccineCount": 0})"),
              Kind::dataCorrupted, "healthSummary.activeMedicationCount"),
        fails("text member holding a number beyond a double's range", record(R"(, "petAge": -1e400)"), Kind::typeMismatch, "petAge"),
        fails("number beyond a double's range in a broken document", record(R"(, "x": 1e400 1)"), Kind::dataCorrupted, ""),
        fails("unpaired surrogate escape", record(R"(, "petAge": "\ud800")"), Kind::dataCorrupted, ""),
        fails("bytes that are not UTF-8", record(", \"petAge\": \"\xFF\""), Kind::dataCorrupted, ""),
    };
    // SCOPED_TRACE tags every failure with the case name. An ASSERT here returns from the whole
    // test, so the first case that decodes when it should fail, or fails when it should decode,
    // ends the run; this also keeps value() from being called on an error and error() on a value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decode(c.json);
        if (c.expected) {
            ASSERT_TRUE(result) << result.error().description();
            EXPECT_EQ(result.value(), *c.expected);
        } else {
            // On an unexpected success, shows what was decoded.
            ASSERT_FALSE(result) << nlohmann::ordered_json(result.value()).dump();
            EXPECT_EQ(result.error().kind, c.kind) << result.error().description();
            EXPECT_EQ(result.error().codingPath, c.path) << result.error().description();
        }
    }
}

// A description reads "<kind> at <path>: <reason>", with " at <path>" left out for the document
// itself and "(null)" added for valueNotFound. A number is quoted as written, so -1E+400 keeps its
// capital E. A long number is cut to its first sixteen and last sixteen characters around "…": 1,
// one hundred zeros and .5 becomes "1000000000000000…00000000000000.5". Broken JSON carries the
// parser's message, with non-ASCII bytes shown as \xE2.
TEST(WidgetDataDecoding, ErrorsNameTheKindThePathAndTheReason) {
    const struct {
        std::string json;
        const char* description;
    } cases[] = {
        {record(std::string(R"(, "events": [)") + event + ", " + event + R"(, {"title": ""}])"),
         "key not found at events[2].id: no member named \"id\""},
        {record(R"(, "events": [{"id": "", "title": "", "type": "", "time": "", "petName": "", "isCompleted": "yes"}])"),
         "type mismatch at events[0].isCompleted: expected a Boolean but found a string"},
        {record(R"(, "events": null)"), "value not found (null) at events: expected an array but found null"},
        {record(R"(, "healthSummary": {"activeMedicationCount": 2.5, "upcomingVaccineCount": 0})"),
         "data corrupted at healthSummary.activeMedicationCount: the number 2.5 is not a whole number within the 64-bit signed range"},
        {record(R"(, "healthSummary": {"activeMedicationCount": 1e-400, "upcomingVaccineCount": 0})"),
         "data corrupted at healthSummary.activeMedicationCount: the number 1e-400 is not a whole number within the 64-bit signed range"},
        {record(R"(, "healthSummary": {"activeMedicationCount": 0, "upcomingVaccineCount": -1E+400})"),
         "data corrupted at healthSummary.upcomingVaccineCount: the number -1E+400 is not a whole number within the 64-bit signed range"},
        {record(R"(, "healthSummary": {"activeMedicationCount": 9.223372036854775808e18, "upcomingVaccineCount": 0})"),
         "data corrupted at healthSummary.activeMedicationCount: the number 9.223372036854775808e18 is not a whole number within "
         "the 64-bit signed range"},
        {record(R"(, "healthSummary": {"activeMedicationCount": 1)" + std::string(100, '0') + R"(.5, "upcomingVaccineCount": 0})"),
         "data corrupted at healthSummary.activeMedicationCount: the number 1000000000000000…00000000000000.5 is not a whole "
         "number within the 64-bit signed range"},
        {"{\xE2\x80\x9CpetName\xE2\x80\x9D: 1}",
         "data corrupted: the data is not valid JSON: parse error at line 1, column 2: syntax error while parsing object key - "
         "invalid literal; last read: '{\\xE2'; expected string literal"},
        {"[]", "type mismatch: expected an object but found an array"},
        {"", "data corrupted: the data is not valid JSON: parse error at line 1, column 1: syntax error while parsing value - "
             "unexpected end of input; expected '[', '{', or a literal"},
        {nested(600), "data corrupted: the data is not valid JSON: arrays and objects are nested more than 512 deep"},
    };
    for (const auto& c : cases) {
        const auto result = decode(c.json);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().description(), c.description);
    }
}

// The error line quotes at most a few dozen characters of the document, escaped, however long or
// broken the document is.
TEST(WidgetDataDecoding, ErrorsAreShortValidUtf8AndQuoteInputEscaped) {
    // 10 << 20 is 10,485,760 bytes of x, to show that the quoted part of the error does not grow
    // with the input.
    const std::string megabytes(10 << 20, 'x');
    const struct {
        const char* name;
        std::string json;
        const char* quoted;  // what the error shows of the input
    } cases[] = {
        {"a text cut short after ten megabytes", R"({"petName": ")" + megabytes, "last read: '\"xxxxxxx…xxxxxxxxxxxxxxxxxxxxxxxx'"},
        {"a byte that is not UTF-8 after ten megabytes", R"({"petName": ")" + megabytes + "\xFF\"}",
         "last read: '\"xxxxxxx…xxxxxxxxxxxxxxxxxxxxxxx\\xFF'"},
        {"a terminal escape and a C1 control", "{\"petName\": \"\xC2\x9B\x1B[31m\xC0", "last read: '\"\\u009B<U+001B>'"},
        {"a character cut in two", "{\"petName\": \"\xE2\x80", "last read: '\"\\xE2\\x80'"},
        {"a count of ten million digits",
         record(R"(, "healthSummary": {"activeMedicationCount": 0.)" + std::string(10'000'000, '5') + R"(, "upcomingVaccineCount": 0})"),
         "the number 0.55555555555555…5555555555555555 is not"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decode(c.json);
        ASSERT_FALSE(result);
        // The prefix is added as a caller would log the error, so the length limit covers the
        // whole line.
        const std::string line = "Error decoding widget data: " + result.error().description();
        EXPECT_LT(line.size(), 300u) << line.substr(0, 300);
        EXPECT_TRUE(foundation::isWellFormedUTF8(line)) << line.substr(0, 300);
        // With a signed char, bytes from 0x80 up are negative and fail b >= 0, and with an
        // unsigned char they are above 0x20, so only the C0 controls 0x00–0x1F are counted;
        // escape, carriage return and newline must all appear escaped.
        EXPECT_EQ(std::count_if(line.begin(), line.end(), [](char b) { return b >= 0 && b < 0x20; }), 0);
        // Checks how the quoted input looks: raw bytes as \xFF, control characters as escapes, and
        // long runs shortened with "…".
        EXPECT_NE(line.find(c.quoted), std::string::npos) << line.substr(0, 300);
    }
}

// Captures both streams around a document that is not JSON and one that fails on a member, so
// neither path may print.
TEST(WidgetDataDecoding, PrintsNothing) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    decode("{");
    decode(record(R"(, "events": null)"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// 20,000 events and a 4 MiB text (4 << 20 bytes) in an unknown member. Comparing back() with walk
// shows the last element was decoded in full.
TEST(WidgetDataDecoding, LargeDocuments) {
    std::string events;
    for (int i = 0; i < 20000; ++i) events += std::string(i ? ", " : "") + event;
    const auto big = decode(record(", \"events\": [" + events + "], \"blob\": \"" + std::string(4 << 20, 'x') + "\""));
    ASSERT_TRUE(big) << big.error().description();
    EXPECT_EQ(big.value().events.size(), 20000u);
    EXPECT_EQ(big.value().events.back(), walk);
}

// ordered_json keeps insertion order, so comparing the dump as a string also checks member order.
// petImage set to nullopt and nextVaccineDate left unset are both left out, while an empty
// tomorrowEvents is still written as [].
TEST(WidgetDataEncoding, WritesEveryFieldUnderItsKeyAndLeavesOutAbsentTexts) {
    const WidgetData data{
        .selectedPetId = "p1", .petName = "Biscuit", .petImage = std::nullopt, .petType = "DOG", .petBreed = "Beagle",
        .petAge = "3 years", .petGender = "male",
        .healthSummary = {.lastWeight = "12 kg", .activeMedicationCount = 1, .upcomingVaccineCount = 2},
        .events = {walk}, .tasks = {food}, .tomorrowEvents = {},
        .theme = "auto", .lastUpdated = "2026-05-01T08:00:00Z", .locale = "en",
    };
    EXPECT_EQ(nlohmann::ordered_json(data).dump(),
              R"({"selectedPetId":"p1","petName":"Biscuit","petType":"DOG","petBreed":"Beagle","petAge":"3 years",)"
              R"("petGender":"male","healthSummary":{"lastWeight":"12 kg","activeMedicationCount":1,"upcomingVaccineCount":2},)"
              R"("events":[{"id":"e1","title":"Walk","type":"WALK","time":"08:00","petName":"Biscuit","isCompleted":false}],)"
              R"("tasks":[{"id":"t1","title":"Buy food","taskType":"SHOPPING","dueTime":"18:00","assigneeName":"Ada","priority":"HIGH"}],)"
              R"("tomorrowEvents":[],"theme":"auto","lastUpdated":"2026-05-01T08:00:00Z","locale":"en"})");
    // An empty petImage is present, not absent: it must be written and must decode back as "", not
    // as nullopt. Setting nextVaccineDate covers an optional member inside healthSummary.
    WidgetData withImage = data;
    withImage.petImage = "";
    withImage.healthSummary.nextVaccineDate = "2026-06-01";
    // Each value must survive encoding then decoding unchanged, the default included.
    for (const auto& original : {data, withImage, corvalo::defaultWidgetData()}) {
        const auto decoded = decode(nlohmann::ordered_json(original).dump());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded.value(), original);
    }
}

}  // namespace
