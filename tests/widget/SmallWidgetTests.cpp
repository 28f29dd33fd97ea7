/*
 * Tests the small widget: the state with no pet, the outer frame, the pet's name, type and age
 * line, and the badge counting today's items. The fixture redirects the app group containers into
 * a temporary folder, so no stored photo changes the avatar part of the trees. Each test builds
 * the view from a record made by the Records helpers and inspects the resolved tree's texts,
 * symbols and nodes.
 */
#include <gtest/gtest.h>

#include "../TemporaryFolder.h"
#include "Records.h"
#include "ViewTree.h"
#include "foundation/AppGroup.h"
#include "widget/SmallWidgetView.h"

namespace corvalo {
namespace {

using namespace corvalo::testing;
using ui::ColorScheme;
using ui::Font;

// No photo in the store: the views' trees do not depend on the machine's own store.
class SmallWidget : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // Declared after folder, so the folder exists when the override is constructed.
    foundation::AppGroupContainersOverride containers{folder.path};
};

// The default record shows placeholder texts and the paw symbol, with exactly one avatar view.
TEST_F(SmallWidget, TheDefaultRecordShowsNoPetAndTheAddAPetState) {
    ViewTree tree(SmallWidgetView{defaultWidgetData()});
    EXPECT_EQ(tree.texts(), (std::vector<std::string>{"No Pet", "Add a pet to get started"}));
    EXPECT_EQ(tree.symbols(), std::vector<std::string>{"pawprint.fill"});
    EXPECT_EQ(tree.count("PetAvatarView"), 1u);
}

// The root node itself is the clip: a continuous rounded rectangle of radius 16. Inside it are a
// top-to-bottom gradient between the palette's two background colours and, first of all paddings,
// an inset of 12 on every edge.
TEST_F(SmallWidget, TheFrameIsTheGradientThePaddingTheRoundedClipAndTheURL) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const WidgetColors palette{scheme};
        ViewTree tree(SmallWidgetView{pet()}, environment(scheme));
        EXPECT_EQ(tree.root.components.front(), "SmallWidgetView");
        EXPECT_EQ(tree.root.widgetURL, "corvalo://home");
        auto clip = std::get_if<ui::resolved::Clip>(&tree.root.kind);
        ASSERT_TRUE(clip) << tree.json();
        EXPECT_EQ(clip->shape, ui::Shape::roundedRectangle(16, ui::RoundedCornerStyle::continuous));
        auto gradients = tree.all<ui::resolved::Gradient>();
        ASSERT_EQ(gradients.size(), 1u);
        EXPECT_EQ(gradients[0]->colors, (std::vector<ui::Color>{palette.backgroundTop(), palette.backgroundBottom()}));
        EXPECT_EQ(gradients[0]->start, ui::UnitPoint::top);
        EXPECT_EQ(gradients[0]->end, ui::UnitPoint::bottom);
        auto paddings = tree.all<ui::resolved::Padding>();
        ASSERT_FALSE(paddings.empty());
        // Only the first padding is checked; inner views may add their own paddings after it.
        EXPECT_EQ(paddings[0]->insets, (ui::EdgeInsets{12, 12, 12, 12}));
    }
}

// Each word of the type is title-cased, and a hyphen starts a new word. The separator appears only
// when both type and age are present, and an age without a type shows neither. An empty name is
// replaced by "No Pet".
TEST_F(SmallWidget, NameTypeAndAgeLine) {
    struct Case {
        const char* name;
        WidgetData data;
        std::vector<std::string> header;  // the texts before the next-up block's
    };
    WidgetData withBreed = pet("Biscuit", "DOG", "3 years");
    withBreed.petBreed = "Beagle";
    WidgetData petLocale = pet("Biscuit", "dog", "2");
    petLocale.locale = "de";
    const std::vector<Case> cases = {
        {"type and age", pet("Biscuit", "DOG", "3 years"), {"Biscuit", "Dog", "•", "3 years"}},
        {"type without an age: no separator", pet("Biscuit", "DOG", ""), {"Biscuit", "Dog"}},
        {"age without a type: neither", pet("Biscuit", "", "3 years"), {"Biscuit"}},
        {"two words in mixed case", pet("Biscuit", "guinea PIG", ""), {"Biscuit", "Guinea Pig"}},
        {"a hyphen starts a word", pet("Biscuit", "jack-russell", ""), {"Biscuit", "Jack-Russell"}},
        {"the breed is never shown", withBreed, {"Biscuit", "Dog", "•", "3 years"}},
        {"the locale changes nothing", petLocale, {"Biscuit", "Dog", "•", "2"}},
        {"an empty name", pet("", "cat", "1"), {"No Pet", "Cat", "•", "1"}},
        {"a name that reads like a key is shown as it is", pet("Add a pet to get started", "", ""),
         {"Add a pet to get started"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewTree tree(SmallWidgetView{c.data});
        auto texts = tree.texts();
        // The texts are truncated to the expected header, so the badge and anything after it do
        // not affect these cases.
        ASSERT_GE(texts.size(), c.header.size());
        texts.resize(c.header.size());
        EXPECT_EQ(texts, c.header);
    }
}

// The name is bold 14 and cut to one line. The type, separator and age are 10 in the secondary
// colour with no limit.
TEST_F(SmallWidget, HeaderFontsAndColoursFollowTheScheme) {
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        const WidgetColors palette{scheme};
        ViewTree tree(SmallWidgetView{pet("A name far too long to stand on one line of the small widget")},
                      environment(scheme));
        const auto& name = tree.text("A name far too long to stand on one line of the small widget");
        EXPECT_EQ(name.font, Font::system(14, Font::Weight::bold));
        EXPECT_EQ(name.color, palette.primaryText());
        EXPECT_EQ(name.lineLimit, 1);
        for (const char* s : {"Dog", "•", "3 years"}) {
            SCOPED_TRACE(s);
            EXPECT_EQ(tree.text(s).font, Font::system(10));
            EXPECT_EQ(tree.text(s).color, palette.secondaryText());
            EXPECT_EQ(tree.text(s).lineLimit, std::nullopt);
        }
    }
}

// The badge shows events plus tasks, singular at one: 2 events and 1 task give "3 items today". At
// zero there is no capsule at all. Each count is checked with both a named pet and an empty name.
TEST_F(SmallWidget, TheBadgeCountsEventsAndTasks) {
    struct Case {
        int events, tasks;
        std::optional<std::string> badge;
    };
    for (const Case& c : {Case{1, 0, "1 item today"}, Case{0, 1, "1 item today"}, Case{2, 1, "3 items today"},
                          Case{0, 0, std::nullopt}, Case{5, 3, "8 items today"}}) {
        SCOPED_TRACE(std::to_string(c.events) + " events, " + std::to_string(c.tasks) + " tasks");
        for (const WidgetData& base : {pet(), pet("")}) {
            ViewTree tree(SmallWidgetView{withItems(base, c.events, c.tasks)});
            const auto texts = tree.texts();
            const auto badges = tree.nodes([](const ui::ResolvedView& n) {
                auto* shape = std::get_if<ui::resolved::ShapeFill>(&n.kind);
                // Identifies the badge by its capsule fill, the only capsule in the tree.
                return shape && shape->shape.kind == ui::Shape::Kind::capsule;
            });
            if (!c.badge) {
                EXPECT_TRUE(badges.empty());
                continue;
            }
            ASSERT_EQ(badges.size(), 1u);
            EXPECT_EQ(texts.back(), *c.badge) << "the badge comes last";
        }
    }
}

// The text keeps its font and accent colour in both schemes. Only the capsule's tint changes, from
// 0.1 opacity in light to 0.15 in dark.
TEST_F(SmallWidget, TheBadgeLooksTheSameInBothSchemesButForItsColours) {
    for (auto [scheme, tint] : {std::pair{ColorScheme::light, 0.1}, std::pair{ColorScheme::dark, 0.15}}) {
        const WidgetColors palette{scheme};
        ViewTree tree(SmallWidgetView{withItems(pet(), 2, 0)}, environment(scheme));
        const auto& badge = tree.text("2 items today");
        EXPECT_EQ(badge.font, Font::system(9, Font::Weight::medium));
        EXPECT_EQ(badge.color, palette.accent());
        const auto capsules = tree.nodes([](const ui::ResolvedView& n) {
            auto* shape = std::get_if<ui::resolved::ShapeFill>(&n.kind);
            return shape && shape->shape == ui::Shape::capsule(ui::RoundedCornerStyle::continuous);
        });
        ASSERT_EQ(capsules.size(), 1u);
        EXPECT_EQ(std::get<ui::resolved::ShapeFill>(capsules[0]->kind).color, palette.accent().opacityFactor(tint));
    }
}

}  // namespace
}  // namespace corvalo
