#include "widget/PetAvatarView.h"

#include "foundation/Base64.h"
#include "foundation/UserDefaults.h"
#include "widget/LoadWidgetData.h"
#include "widget/TypeMaps.h"
#include "widget/WidgetColors.h"

namespace corvalo {

namespace {

// Takes the photo's Base64 text piece by piece from the store and hands each piece's bytes on as
// they are decoded, so that neither the text nor the photo is ever held whole. With
// `firstPieceOnly`, it stops after the first piece, which holds the header of nearly any photo.
class PhotoReader final : public foundation::UserDefaults::TextReceiver {
public:
    PhotoReader(const uikit::Image::ByteSink& sink, bool firstPieceOnly) : sink_(sink), firstPieceOnly_(firstPieceOnly) {}
    bool begin(std::uint64_t lengthHint) override {
        textLength = lengthHint;
        return true;
    }
    bool append(std::string_view piece) override {
        read += piece.size();
        if (firstPieceOnly_) {
            decoder.append(piece.substr(0, piece.size() / 4 * 4));  // whole groups: the bytes they hold
            handOn();
            return false;
        }
        return decoder.append(piece) && handOn();
    }
    bool handOn() {
        const auto bytes = decoder.takeDecoded();
        return bytes.empty() || sink_(bytes);
    }
    foundation::Base64Decoder decoder;
    std::uint64_t textLength = 0;
    std::uint64_t read = 0;

private:
    const uikit::Image::ByteSink& sink_;
    bool firstPieceOnly_;
};

// Hands the photo's bytes to `sink`; true when the whole text was read and is sound Base64 (with
// `firstPieceOnly`: when there is a text). Every failure on the way means "no photo", and none is
// reported.
bool readPhoto(const uikit::Image::ByteSink& sink, bool firstPieceOnly, std::uint64_t* textLength = nullptr) {
    auto store = foundation::UserDefaults::suite(widgetAppGroup);
    if (!store) return false;
    PhotoReader reader(sink, firstPieceOnly);
    std::string problem;
    const bool whole = store->readString(petPhotoKey, reader, problem);
    if (textLength) *textLength = reader.textLength;
    if (reader.read == 0) return false;
    if (firstPieceOnly) return problem.empty();
    if (!whole) return false;
    const auto rest = reader.decoder.finish();
    return rest && (rest->empty() || sink(*rest));
}

// The photo's first bytes tell its format and size; the whole of it is then read and decoded
// alongside the rest of the drawing where the image layer can, here otherwise.
std::optional<uikit::Image> storedPhoto(double size, double scale) {
    std::vector<std::uint8_t> leading;
    std::uint64_t textLength = 0;
    const auto keep = [&](std::span<const std::uint8_t> bytes) {
        leading.insert(leading.end(), bytes.begin(), bytes.end());
        return true;
    };
    if (!readPhoto(keep, true, &textLength)) return std::nullopt;
    return uikit::Image::fromData(
        leading, textLength / 4 * 3, [](const uikit::Image::ByteSink& sink) { return readPhoto(sink, false); },
        {size, size}, scale);
}

ui::View circular(const uikit::Image& image, double size) {
    return ui::Image(image).resizable().aspectRatio(ui::ContentMode::fill).frame(size, size).clipShape(ui::Circle());
}

}  // namespace

ui::View PetAvatarView::body(const ui::Environment& environment) const {
    if (auto photo = storedPhoto(size, environment.displayScale)) return circular(*photo, size);
    if (auto picture = uikit::Image::named(petAssetName(petType))) return circular(*picture, size);

    const WidgetColors palette{environment.colorScheme};
    const double tint = environment.colorScheme == ui::ColorScheme::dark ? 0.15 : 0.08;
    return ui::ZStack({
               ui::Circle().fill(palette.accent().opacityFactor(tint)),
               ui::Text::verbatim(petEmoji(petType)).font(ui::Font::system(size * 0.5)),
           })
        .frame(size, size);
}

}  // namespace corvalo
