/*
 * Tests a private ClassRegistry, which makes a new instance by exact name only when the registered
 * class derives from the asked type. It refuses empty or taken names and maps types back to names.
 * Also tests the program-wide runtime registry, which FOUNDATION_REGISTER_CLASS fills during
 * static initialisation before load hooks run; hooks added later run at once.
 */
#include <gtest/gtest.h>

#include "foundation/ClassRegistry.h"

namespace {

struct Animal : foundation::Object {
    virtual std::string sound() const { return "..."; }
};
struct Dog : Animal {
    std::string sound() const override { return "woof"; }
};
struct Stone : foundation::Object {};

struct LoadedSample : foundation::Object {};

// Queued or run during the program's static initialisation: either way it must see the class
// that this file registers, because registrations come first.
bool hookSawRegisteredClass = false;
// An immediately invoked lambda, so the hook is added while this file's statics are initialised
// rather than from a test.
const bool hookAdded = [] {
    foundation::addLoadHook(
        [] { hookSawRegisteredClass = foundation::ClassRegistry::runtime().find("FoundationTests.LoadedSample").has_value(); });
    return true;
}();

}  // namespace

FOUNDATION_REGISTER_CLASS(LoadedSample, "FoundationTests.LoadedSample")

TEST(ClassRegistry, CreatesByNameOnlyWhenTheClassIsOfTheAskedKind) {
    foundation::ClassRegistry registry;
    ASSERT_TRUE(registry.add<Dog>("Zoo.Dog"));
    ASSERT_TRUE(registry.add<Stone>("Zoo.Stone"));

    auto dog = registry.create<Animal>("Zoo.Dog");
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->sound(), "woof");
    EXPECT_NE(registry.create<Animal>("Zoo.Dog"), dog) << "each creation is a new instance";
    EXPECT_EQ(registry.create<Animal>("Zoo.Stone"), nullptr);
    EXPECT_EQ(registry.create<Animal>("Zoo.Cat"), nullptr);
    EXPECT_EQ(registry.create<Animal>("Dog"), nullptr) << "names are exact";
    // isKindOf takes what find returns and asks whether that registered class derives from the
    // given type.
    EXPECT_TRUE(foundation::ClassRegistry::isKindOf<foundation::Object>(*registry.find("Zoo.Stone")));
    EXPECT_FALSE(foundation::ClassRegistry::isKindOf<Dog>(*registry.find("Zoo.Stone")));
}

TEST(ClassRegistry, RefusesEmptyAndTakenNamesAndKeepsTheFirst) {
    foundation::ClassRegistry registry;
    EXPECT_FALSE(registry.add<Dog>(""));
    EXPECT_TRUE(registry.add<Stone>("Thing"));
    // The name stays with Stone, so creating an Animal from it fails because Stone is no Animal.
    EXPECT_FALSE(registry.add<Dog>("Thing"));
    EXPECT_EQ(registry.create<Animal>("Thing"), nullptr);
    EXPECT_EQ(registry.nameOf(typeid(Stone)), "Thing");
    EXPECT_EQ(registry.nameOf(typeid(Dog)), std::nullopt);
}

TEST(ClassRegistry, ProgramClassesAreRegisteredAndLoadHooksRunBeforeMain) {
    EXPECT_EQ(foundation::stringFromClass<LoadedSample>(), "FoundationTests.LoadedSample");
    // An unregistered class gives an empty name rather than a failure.
    EXPECT_EQ(foundation::stringFromClass<Stone>(), "");
    EXPECT_TRUE(foundation::loadHooksRanBeforeMain());
    EXPECT_TRUE(hookAdded && hookSawRegisteredClass);

    bool ranAtOnce = false;
    foundation::addLoadHook([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce) << "a hook added after the load runs at once";
}
