/*
 * Tests how the host finds its module provider class by name, registers app-delegate subscribers
 * from it, builds one module per listed type around a shared context, and decodes code-sign
 * entitlements into app groups. CountingProvider lists three modules, two subscribers, one handler
 * and entitlements with three groups, and it counts how often its entitlements are asked for. The
 * base ModuleProvider lists nothing and is what a lookup falls back to.
 */
#include <gtest/gtest.h>

#include "Recording.h"
#include "foundation/AppGroup.h"
#include "foundation/Console.h"
#include "scripthost/ModuleRegistry.h"
#include "scripthost/Modules.h"
#include "scripthost/Subscribers.h"

using namespace scripthost;

namespace {

// A function-local static, so the subscribers, which take the log by reference, share one log that
// outlives all of them; tests clear it before use.
std::vector<std::string>& sharedLog() {
    static std::vector<std::string> log;
    return log;
}

// Handles only didRegister, so registration writes its did-register line; SecondSubscriber handles
// only openURL and writes none.
struct FirstSubscriber : scripthost_test::RecordingSubscriber {
    static constexpr std::string_view typeName = "First";
    FirstSubscriber() : RecordingSubscriber("First", {SubscriberEvent::didRegister}, sharedLog()) {}
};
struct SecondSubscriber : scripthost_test::RecordingSubscriber {
    static constexpr std::string_view typeName = "Second";
    SecondSubscriber() : RecordingSubscriber("Second", {SubscriberEvent::openURL}, sharedLog()) {}
};

struct CountingProvider : ModuleProvider {
    std::vector<ModuleType> moduleTypes() const override {
        return {moduleType<FetchModule>(), moduleType<FileSystemModule>(), moduleType<LinkingModule>()};
    }
    std::vector<SubscriberType> appDelegateSubscriberTypes() const override {
        return {subscriberType<FirstSubscriber>(), subscriberType<SecondSubscriber>()};
    }
    // The registration test compares this pair as given, so the registry must pass it through
    // unchanged.
    std::vector<HostDelegateHandler> hostDelegateHandlers() const override { return {{"handler", typeid(int)}}; }
    // Each call bumps the static counter, and the build test expects one call per registry.
    // 'bad/group' is kept in the context but gets no container because it cannot name a folder.
    Entitlements codeSignEntitlements() const override {
        ++entitlementsAsked;
        return decodeEntitlements(R"({"appGroups":["group.one","bad/group","group.two"]})");
    }
    static inline int entitlementsAsked = 0;
};
struct PrefixedProvider : CountingProvider {};
// Added under the prefixed name to show that a class which is not a ModuleProvider is skipped.
struct NotAProvider : foundation::Object {};


}  // namespace

TEST(ModuleProviderLookup, PrefixedNameFirstThenBareOnlyProvidersCountElseTheBase) {
    foundation::ClassRegistry classes;
    // Lookup tries '<prefix>.ModuleListProvider' first, then the bare 'ModuleListProvider',
    // keeping only classes derived from ModuleProvider; otherwise it returns a plain
    // ModuleProvider.
    EXPECT_EQ(typeid(*findModuleProvider(classes, "Corvalo")), typeid(ModuleProvider)) << "no class: the base";

    classes.add<NotAProvider>("Corvalo.ModuleListProvider");
    EXPECT_EQ(typeid(*findModuleProvider(classes, "Corvalo")), typeid(ModuleProvider))
        << "a class that is no provider does not count";

    classes.add<CountingProvider>("ModuleListProvider");
    EXPECT_EQ(typeid(*findModuleProvider(classes, "Corvalo")), typeid(CountingProvider)) << "bare name";

    foundation::ClassRegistry prefixed;
    prefixed.add<CountingProvider>("ModuleListProvider");
    prefixed.add<PrefixedProvider>("Corvalo.ModuleListProvider");
    EXPECT_EQ(typeid(*findModuleProvider(prefixed, "Corvalo")), typeid(PrefixedProvider)) << "prefixed first";
    // 'Other.ModuleListProvider' is absent, so the bare name wins and CountingProvider comes back.
    EXPECT_EQ(typeid(*findModuleProvider(prefixed, "Other")), typeid(CountingProvider));
    // Each call builds a new object, so two lookups give different pointers.
    EXPECT_NE(findModuleProvider(prefixed, "Corvalo"), findModuleProvider(prefixed, "Corvalo")) << "a new instance";
}

TEST(ModuleProviderLookup, BaseProviderHasNothing) {
    ModuleProvider base;
    EXPECT_TRUE(base.moduleTypes().empty());
    EXPECT_TRUE(base.appDelegateSubscriberTypes().empty());
    EXPECT_TRUE(base.hostDelegateHandlers().empty());
    EXPECT_EQ(base.codeSignEntitlements(), Entitlements{});
}

TEST(SubscriberRegistration, InternalSubscriberFirstThenTheProvidersInOrderWithDidRegister) {
    sharedLog().clear();
    SubscriberRegistry registry;
    // The host's own subscriber goes first, then the provider's types in their listed order;
    // subscriberDidRegister runs only for those that handle didRegister, which here is First
    // alone.
    registerAppDelegateSubscribers(registry, CountingProvider());
    const auto subscribers = registry.subscribers();
    ASSERT_EQ(subscribers.size(), 3u);
    EXPECT_EQ(subscribers[0]->name(), "HostInternalSubscriber");
    EXPECT_EQ(subscribers[1]->name(), "First");
    EXPECT_EQ(subscribers[2]->name(), "Second");
    EXPECT_EQ(sharedLog(), (std::vector<std::string>{"First did-register"}));
    EXPECT_EQ(registry.hostDelegateHandlers(), (std::vector<HostDelegateHandler>{{"handler", typeid(int)}}));

    SubscriberRegistry fallback;
    registerAppDelegateSubscribers(fallback, ModuleProvider());
    ASSERT_EQ(fallback.subscribers().size(), 1u) << "without a provider only the host's own subscriber";
    EXPECT_EQ(fallback.subscribers()[0]->name(), "HostInternalSubscriber");
    EXPECT_TRUE(fallback.hostDelegateHandlers().empty());
}

TEST(ModuleRegistryBuild, OneModulePerTypeInOrderBoundToOneContextThatAsksOnce) {
    // Containers resolve under this root, so group.one maps to /data/containers/group.one.
    foundation::AppGroupContainersOverride root("/data/containers/");
    foundation::ConsoleCapture console;
    // Reset because the counter is static and shared by every CountingProvider.
    CountingProvider::entitlementsAsked = 0;
    ModuleRegistry registry(std::make_shared<CountingProvider>());
    EXPECT_EQ(CountingProvider::entitlementsAsked, 1);
    ASSERT_EQ(registry.modules().size(), 3u);
    EXPECT_EQ(registry.modules()[0]->name(), "FetchModule");
    EXPECT_EQ(registry.modules()[1]->name(), "FileSystemModule");
    EXPECT_EQ(registry.modules()[2]->name(), "LinkingModule");
    // Each module refers to the registry's single context, compared by address rather than by
    // value.
    for (const auto& module : registry.modules()) EXPECT_EQ(&module->context(), &registry.context());
    EXPECT_EQ(registry.context().appGroups(), (std::vector<std::string>{"group.one", "bad/group", "group.two"}));
    // module<T>() fetches the module by its type; the ASSERT guards the dereference below.
    const auto* files = registry.module<FileSystemModule>();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->appGroupContainers(),
              (std::vector<std::pair<std::string, std::string>>{{"group.one", "/data/containers/group.one"},
                                                                {"group.two", "/data/containers/group.two"}}))
        << "a group that cannot name a folder has no container";

    // With the base provider the registry has no modules and its context no app groups.
    ModuleRegistry fallback(std::make_shared<ModuleProvider>());
    EXPECT_TRUE(fallback.modules().empty());
    EXPECT_TRUE(fallback.context().appGroups().empty());
}

TEST(Entitlements, DecodeOrLogAndHaveNoAppGroups) {
    struct Case {
        const char* name;
        std::string json;
        std::optional<std::vector<std::string>> groups;
        bool logged;
    };
    // Only a missing or null appGroups member gives nullopt silently, and an empty list stays an
    // empty list; text that is not JSON, not an object, not a list of strings or not UTF-8 gives
    // nullopt with one error.
    const Case cases[] = {
        {"two groups", R"({"appGroups":["group.com.corvalo.widget","group.com.corvalo.onesignal"]})",
         std::vector<std::string>{"group.com.corvalo.widget", "group.com.corvalo.onesignal"}, false},
        {"empty list", R"({"appGroups":[]})", std::vector<std::string>{}, false},
        {"no member", R"({"other":1})", std::nullopt, false},
        {"null member", R"({"appGroups":null})", std::nullopt, false},
        {"not JSON", R"({"appGroups":[)", std::nullopt, true},
        {"empty text", "", std::nullopt, true},
        {"not an object", R"(["group.a"])", std::nullopt, true},
        {"not a list", R"({"appGroups":"group.a"})", std::nullopt, true},
        {"not texts", R"({"appGroups":["group.a",7]})", std::nullopt, true},
        {"not UTF-8", "{\"appGroups\":[\"group.\xff\"]}", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        foundation::ConsoleCapture console;
        EXPECT_EQ(decodeEntitlements(c.json).appGroups, c.groups);
        EXPECT_EQ(console.errors().size(), c.logged ? 1u : 0u);
        // Guarded so a missing error fails only the count check above instead of indexing an empty
        // list.
        if (c.logged && !console.errors().empty()) {
            EXPECT_NE(console.errors()[0].find("running without app groups"), std::string::npos);
        }
    }
}
