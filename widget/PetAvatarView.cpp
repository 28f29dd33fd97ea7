#include "widget/PetAvatarView.h"

#include "foundation/Base64.h"
#include "foundation/UserDefaults.h"
#include "widget/LoadWidgetData.h"
#include "widget/TypeMaps.h"
#include "widget/WidgetColors.h"

namespace corvalo {

namespace {

// Every failure on the way means "no photo"; none is reported.
std::optional<uikit::Image> storedPhoto(double size, double scale) {
    std::optional<std::vector<std::uint8_t>> bytes;
    {
        // The Base64 text is released before the image is decoded, so the two never peak together.
        auto store = foundation::UserDefaults::suite(widgetAppGroup);
        if (!store) return std::nullopt;
        std::optional<std::string> text = store->stringForKey(petPhotoKey);
        if (!text || text->empty()) return std::nullopt;
        bytes = foundation::base64Decode(*text);
    }
    if (!bytes) return std::nullopt;
    return uikit::Image::fromData(*bytes, {size, size}, scale);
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
