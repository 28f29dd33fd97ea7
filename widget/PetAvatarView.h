#pragma once
// The selected pet as a round image: the photo the application keeps in the shared store, else
// the picture of the pet's type, else its emoji on a tinted disc.
#include <optional>
#include <string>

#include "ui/View.h"

namespace corvalo {

// The store key of the photo, Base64 text of the encoded image.
inline constexpr const char* petPhotoKey = "petPhotoBase64";

struct PetAvatarView {
    std::optional<std::string> imageUrl;  // the record's petImage; nothing is drawn from it
    std::string petType;
    double size = 40;

    // The photo is read from the store afresh at every draw, so a new photo shows even when the
    // record has not changed; nothing of it is kept.
    ui::View body(const ui::Environment& environment) const;

    bool operator==(const PetAvatarView&) const = default;
};

}  // namespace corvalo
