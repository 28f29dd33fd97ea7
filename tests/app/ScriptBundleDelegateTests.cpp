/*
 * Checks where a ScriptBundleDelegate finds its script. bundleURL is the file URL of the temporary
 * main bundle's scriptBundle() when that bundle is made with true, and nothing when it is made
 * with false. sourceURL returns a bridge's own URL whenever the bridge has one, whatever the main
 * bundle holds. Otherwise it falls back to calling bundleURL, which a subclass can override.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/ScriptBundleDelegate.h"

using corvalo::ScriptBundleDelegate;
using corvalo_test::TemporaryMainBundle;

TEST(ScriptBundleDelegate, BundleURLIsMainJsbundleOfTheMainBundleOrNothing) {
    {
        // The inner block ends this bundle before the empty one below is made, so the two are
        // never alive at once.
        TemporaryMainBundle bundle(true);
        ScriptBundleDelegate delegate;
        EXPECT_EQ(delegate.bundleURL(), foundation::URL::fileURL(bundle.scriptBundle().string()));
        EXPECT_EQ(delegate.sourceURL(scripthost::Bridge()), delegate.bundleURL());
    }
    TemporaryMainBundle empty(false);
    ScriptBundleDelegate delegate;
    EXPECT_EQ(delegate.bundleURL(), std::nullopt);
    EXPECT_EQ(delegate.sourceURL(scripthost::Bridge()), std::nullopt);
}

TEST(ScriptBundleDelegate, ABridgeWithItsOwnURLWinsOverTheMainBundle) {
    const auto bridgeURL = foundation::URL::parse("file:///reloaded/main.jsbundle");
    for (bool withFile : {true, false}) {
        TemporaryMainBundle bundle(withFile);
        ScriptBundleDelegate delegate;
        EXPECT_EQ(delegate.sourceURL(scripthost::Bridge(bridgeURL)), bridgeURL);
    }
}

TEST(ScriptBundleDelegate, SourceURLAsksTheDelegatesOwnBundleURL) {
    struct Elsewhere : ScriptBundleDelegate {
        std::optional<foundation::URL> bundleURL() override { return foundation::URL::parse("file:///elsewhere.jsbundle"); }
    };
    TemporaryMainBundle bundle(true);
    Elsewhere delegate;
    EXPECT_EQ(delegate.sourceURL(scripthost::Bridge()), foundation::URL::parse("file:///elsewhere.jsbundle"));
}
