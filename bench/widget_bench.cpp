// The widget's own steps, on the record and photos of a real day and on oversized ones: decoding
// the record, loading it from the store, building, laying out and rendering the medium widget, and
// the avatar's photo path (store read, Base64, decoding at the drawn size) for 1, 12 and 48
// megapixel photos. scripts/bench runs each benchmark in a process of its own for its peak memory.
//
// The photos are made here, always the same bytes, and kept with their stores in
// $CORVALO_BENCH_CACHE (else corvalo-bench-<version> in the temporary folder), so that a process
// measuring a photo never pays for making one.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/AppGroup.h"
#include "foundation/Base64.h"
#include "foundation/StringEncoding.h"
#include "foundation/UserDefaults.h"
#include "ui/Layout.h"
#include "ui/Render.h"
#include "ui/Resolve.h"
#include "widget/LoadWidgetData.h"
#include "widget/MediumWidgetView.h"
#include "widget/PetAvatarView.h"
#include "widget/WidgetData.h"

namespace {

namespace fs = std::filesystem;
using corvalo::WidgetData;

// Bump when the photos or the records change, so that an old cache is not used.
constexpr const char* cacheVersion = "1";

const char* typicalRecord = R"({
  "selectedPetId": "pet-biscuit", "petName": "Biscuit", "petImage": "https://example.com/pets/biscuit.jpg",
  "petType": "DOG", "petBreed": "Beagle", "petAge": "3 years", "petGender": "male",
  "healthSummary": {"lastWeight": "12.4 kg", "activeMedicationCount": 1, "upcomingVaccineCount": 1, "nextVaccineDate": "tomorrow"},
  "events": [
    {"id": "ev-1", "title": "Morning walk", "type": "EXERCISE", "time": "08:00", "petName": "Biscuit", "isCompleted": true},
    {"id": "ev-2", "title": "Heartworm tablet", "type": "MEDICATION", "time": "12:30", "petName": "Biscuit", "isCompleted": false},
    {"id": "ev-3", "title": "Grooming", "type": "GROOMING", "time": "17:15", "petName": "Biscuit", "isCompleted": false}
  ],
  "tasks": [{"id": "task-1", "title": "Buy dog food", "taskType": "SHOPPING", "dueTime": "18:00", "assigneeName": "Ada", "priority": "HIGH"}],
  "tomorrowEvents": [{"id": "ev-4", "title": "Rabies booster", "type": "VACCINE", "time": "10:00", "petName": "Biscuit", "isCompleted": false}],
  "theme": "auto", "lastUpdated": "2026-05-01T07:30:00Z", "locale": "en"
})";

// A record far beyond any day: `items` events, tasks and tomorrow's events each, and a text of
// `extraBytes` bytes.
std::string largeRecord(int items, std::size_t extraBytes = 0) {
    std::string events, tasks;
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        events.append(i ? "," : "").append(R"({"id": "ev-)").append(n).append(R"(", "title": "Walk number )").append(n);
        events.append(R"(", "type": "EXERCISE", "time": "08:00", "petName": "Biscuit", "isCompleted": false})");
        tasks.append(i ? "," : "").append(R"({"id": "task-)").append(n).append(R"(", "title": "Buy food )").append(n);
        tasks.append(R"(", "taskType": "SHOPPING", "dueTime": "18:00", "assigneeName": "Ada", "priority": "HIGH"})");
    }
    std::string json = R"({"selectedPetId": "p", "petName": "Biscuit", "petType": "DOG", "theme": "auto", "lastUpdated": "", )";
    json.append(R"("events": [)").append(events).append(R"(], "tasks": [)").append(tasks);
    json.append(R"(], "tomorrowEvents": [)").append(events).append(R"(], "petBreed": ")");
    return json.append(extraBytes, 'b').append(R"("})");
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

fs::path cacheFolder() {
    if (const char* set = std::getenv("CORVALO_BENCH_CACHE"); set && *set) return set;
    return fs::temp_directory_path() / (std::string("corvalo-bench-") + cacheVersion);
}

// A photo-like JPEG (sky, hills, grain), 4:3, of about `megapixels` million pixels; the same bytes
// on every machine.
std::vector<std::uint8_t> makePhoto(int megapixels) {
    const int width = static_cast<int>(std::lround(std::sqrt(megapixels * 1e6 * 4 / 3) / 16) * 16);
    const int height = width * 3 / 4;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    std::uint32_t grain = 0x9E3779B9u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            grain ^= grain << 13, grain ^= grain >> 17, grain ^= grain << 5;
            const int noise = static_cast<int>(grain % 13) - 6;
            const double hill = height * (0.62 + 0.06 * std::sin(x * 6.283 / width * 3));
            const bool sky = y < hill;
            const double t = static_cast<double>(y) / height;
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            const auto clamp = [](double v) { return static_cast<unsigned char>(std::fmin(255, std::fmax(0, v))); };
            p[0] = clamp((sky ? 110 + 90 * t : 60 + 40 * t) + noise);
            p[1] = clamp((sky ? 160 + 60 * t : 120 - 30 * t) + noise);
            p[2] = clamp((sky ? 235 - 20 * t : 50) + noise);
        }
    }
    tjhandle compressor = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(compressor, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_420, 90, 0);
    std::vector<std::uint8_t> bytes;
    if (!failed) bytes.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(compressor);
    return bytes;
}

// The containers root of a store that holds the typical record and a photo of `megapixels`
// (0: no photo), made on first use.
fs::path storeWithPhoto(int megapixels) {
    const fs::path root = cacheFolder() / ("store-" + std::to_string(megapixels) + "mp");
    const fs::path ready = root / "ready";
    if (fs::exists(ready)) return root;
    foundation::AppGroupContainersOverride containers(root);
    auto store = *foundation::UserDefaults::suite(corvalo::widgetAppGroup);
    bool written = store.setString(corvalo::widgetDataKey, typicalRecord);
    if (megapixels > 0) written = written && store.setString(corvalo::petPhotoKey, foundation::base64Encode(makePhoto(megapixels)));
    if (!written) {
        std::fprintf(stderr, "widget_bench: cannot make the store in %s: %s\n", root.c_str(), store.lastError().c_str());
        std::exit(1);
    }
    std::FILE* mark = std::fopen(ready.c_str(), "w");
    if (mark) std::fclose(mark);
    return root;
}

ui::Environment medium() {
    ui::Environment environment;
    environment.widgetFamily = ui::WidgetFamily::systemMedium;
    environment.displayScale = 3;
    environment.language = "en";
    return environment;
}

WidgetData decoded(const std::string& json) { return corvalo::decodeWidgetData(bytesOf(json)).value(); }

// The process's floor: libraries loaded and nothing done, for the memory column.
void Baseline(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(Baseline);

void DecodeRecord(benchmark::State& state, const std::string& json) {
    for (auto _ : state) {
        auto result = corvalo::decodeWidgetData(bytesOf(json));
        if (!result) state.SkipWithError(result.error().description().c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK_CAPTURE(DecodeRecord, typical, std::string(typicalRecord))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodeRecord, large_3000_items_each, largeRecord(3000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeRecord, huge_50MB, largeRecord(3000, std::size_t{50} << 20))->Unit(benchmark::kMillisecond);

// Store read, UTF-8 and decoding, as the timeline provider asks for every entry.
void LoadWidgetData(benchmark::State& state) {
    foundation::AppGroupContainersOverride containers(storeWithPhoto(0));
    for (auto _ : state) benchmark::DoNotOptimize(corvalo::loadWidgetData());
}
BENCHMARK(LoadWidgetData)->Unit(benchmark::kMicrosecond);

// The medium widget's tree resolved from its record: every component's body (the avatar reads
// the store and finds no photo, so it draws the dog's picture), texts looked up, colours settled.
void BuildMediumTree(benchmark::State& state) {
    foundation::AppGroupContainersOverride containers(storeWithPhoto(0));
    const WidgetData data = decoded(typicalRecord);
    const auto environment = medium();
    for (auto _ : state) benchmark::DoNotOptimize(ui::resolve(corvalo::MediumWidgetView{data}, environment));
}
BENCHMARK(BuildMediumTree)->Unit(benchmark::kMicrosecond);

void LayoutMedium(benchmark::State& state) {
    foundation::AppGroupContainersOverride containers(storeWithPhoto(0));
    const auto tree = ui::resolve(corvalo::MediumWidgetView{decoded(typicalRecord)}, medium());
    for (auto _ : state) benchmark::DoNotOptimize(ui::layout(tree, {338, 158}));
}
BENCHMARK(LayoutMedium)->Unit(benchmark::kMicrosecond);

// Drawing the laid-out medium widget into a 1014 x 474 pixel image.
void RenderMediumAtScale3(benchmark::State& state) {
    foundation::AppGroupContainersOverride containers(storeWithPhoto(0));
    const auto laidOut = ui::layout(ui::resolve(corvalo::MediumWidgetView{decoded(typicalRecord)}, medium()), {338, 158});
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1014, 474);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_scale(cr, 3, 3);
        ui::render(laidOut, cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(RenderMediumAtScale3)->Unit(benchmark::kMillisecond);

// The avatar as the medium widget draws it (56 points at 3x): open the store, read the Base64
// text, decode it, decode the image at the drawn size.
void PhotoPath(benchmark::State& state) {
    const int megapixels = static_cast<int>(state.range(0));
    foundation::AppGroupContainersOverride containers(storeWithPhoto(megapixels));
    const auto environment = medium();
    for (auto _ : state) {
        auto tree = ui::resolve(corvalo::PetAvatarView{.petType = "DOG", .size = 56}, environment);
        benchmark::DoNotOptimize(tree);
    }
    state.SetLabel(std::to_string(megapixels) + " MP JPEG");
}
BENCHMARK(PhotoPath)->Arg(1)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

// The photo path's three parts, for the 12 megapixel photo.
void PhotoStoreRead(benchmark::State& state) {
    foundation::AppGroupContainersOverride containers(storeWithPhoto(12));
    for (auto _ : state)
        benchmark::DoNotOptimize(foundation::UserDefaults::suite(corvalo::widgetAppGroup)->stringForKey(corvalo::petPhotoKey));
}
BENCHMARK(PhotoStoreRead)->Unit(benchmark::kMillisecond);

// The photo's key found in the suite's file and its text decoded as it is read, as the avatar does.
void PhotoStoreReadDecoded(benchmark::State& state) {
    foundation::AppGroupContainersOverride containers(storeWithPhoto(12));
    struct Decoding final : foundation::UserDefaults::TextReceiver {
        bool begin(std::uint64_t lengthHint) override {
            decoder.reserve(static_cast<std::size_t>(lengthHint));
            return true;
        }
        bool append(std::string_view piece) override { return decoder.append(piece); }
        foundation::Base64Decoder decoder;
    };
    for (auto _ : state) {
        Decoding text;
        std::string problem;
        foundation::UserDefaults::suite(corvalo::widgetAppGroup)->readString(corvalo::petPhotoKey, text, problem);
        benchmark::DoNotOptimize(text.decoder.finish());
    }
}
BENCHMARK(PhotoStoreReadDecoded)->Unit(benchmark::kMillisecond);

void PhotoBase64Decode(benchmark::State& state) {
    foundation::AppGroupContainersOverride containers(storeWithPhoto(12));
    const auto text = *foundation::UserDefaults::suite(corvalo::widgetAppGroup)->stringForKey(corvalo::petPhotoKey);
    for (auto _ : state) benchmark::DoNotOptimize(foundation::base64Decode(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(PhotoBase64Decode)->Unit(benchmark::kMillisecond);

void PhotoDecodeAtDrawnSize(benchmark::State& state) {
    foundation::AppGroupContainersOverride containers(storeWithPhoto(12));
    const auto bytes =
        *foundation::base64Decode(*foundation::UserDefaults::suite(corvalo::widgetAppGroup)->stringForKey(corvalo::petPhotoKey));
    for (auto _ : state) benchmark::DoNotOptimize(uikit::Image::fromData(bytes, {56, 56}, 3));
}
BENCHMARK(PhotoDecodeAtDrawnSize)->Unit(benchmark::kMillisecond);

}  // namespace
