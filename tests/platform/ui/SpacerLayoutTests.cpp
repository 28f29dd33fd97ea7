#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ui/Layout.h"
#include "ui/View.h"

using namespace ui;

// A spacer yields to the other children of its priority: a shortenable text beside it keeps its whole
// width when there is room for it, and is shortened only when there is not.
TEST(SpacerLayout, ATextBesideASpacerKeepsItsWidthWhereItFits) {
    const View title = Text::verbatim("Biscuit the Beagle").font(Font::system(14)).lineLimit(1);
    const double whole = sizeThatFits(resolve(title, {}), {}).width;
    struct Case {
        const char* name;
        double width;
        bool shortened;
    };
    for (const Case& c : {Case{"room to spare", whole + 40, false}, Case{"just room for the spacer's minimum", whole + 16, false},
                          Case{"too narrow", whole, true}}) {
        SCOPED_TRACE(c.name);
        LayoutNode root = layout(resolve(HStack({title, Spacer()}), {}), {c.width, 40});
        const LayoutNode& text = root.children.at(0);
        if (c.shortened)
            EXPECT_LT(text.frame.width, whole - 1) << toJSON(root).dump(1);
        else
            EXPECT_NEAR(text.frame.width, whole, 0.01) << toJSON(root).dump(1);
    }
}
