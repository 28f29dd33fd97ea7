#include "widget/PetAvatarView.h"

#include "foundation/Base64.h"
#include "foundation/UserDefaults.h"
#include "widget/LoadWidgetData.h"
#include "widget/TypeMaps.h"
#include "widget/WidgetColors.h"

namespace corvalo {

namespace {

// Takes the photo's Base64 text piece by piece from the store and decodes it as it comes, so
// that the text is never held whole: only the decoded bytes, which the image is made from.
class PhotoText final : public foundation::UserDefaults::TextReceiver {
public:
    bool begin(std::uint64_t lengthHint) override {
        decoder.reserve(static_cast<std::size_t>(lengthHint));
        return true;
    }
    bool append(std::string_view piece) override {
        length += piece.size();
        return decoder.append(piece);
    }
    foundation::Base64Decoder decoder;
    std::uint64_t length = 0;
};

// Every failure on the way means "no photo"; none is reported.
std::optional<uikit::Image> storedPhoto(double size, double scale) {
    std::optional<std::vector<std::uint8_t>> bytes;
    {
        auto store = foundation::UserDefaults::suite(widgetAppGroup);
        if (!store) return std::nullopt;
        PhotoText text;
        std::string problem;
        if (!store->readString(petPhotoKey, text, problem) || text.length == 0) return std::nullopt;
        bytes = text.decoder.finish();
    }
    if (!bytes) return std::nullopt;
    return uikit::Image::fromData(std::move(*bytes), {size, size}, scale);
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
