/*
 * Exercises Bundle lookups against a fresh mkdtemp folder holding main.jsbundle, an extensionless
 * README and a folder named assets.jsbundle. It also checks that Bundle::main() reports the test
 * program's bin folder except while a MainOverride is alive.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/Bundle.h"

namespace {

class BundleFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the trailing XXXXXX in place, so it needs this writable copy of the
        // pattern.
        std::string pattern = (std::filesystem::temp_directory_path() / "bundle-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::ofstream(dir / "main.jsbundle") << "// bundle\n";
        std::ofstream(dir / "README") << "no extension\n";
        // A folder with a resource-like name, so the test can show that folders are not returned.
        std::filesystem::create_directory(dir / "assets.jsbundle");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(BundleFolder, FindsResourcesThatExistAndNothingElse) {
    foundation::Bundle bundle(dir.string(), "Corvalo");
    auto url = bundle.URLForResource("main", "jsbundle");
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->isFileURL());
    EXPECT_EQ(url->path(), (dir / "main.jsbundle").string());
    EXPECT_TRUE(bundle.URLForResource("README", ""));

    EXPECT_FALSE(bundle.URLForResource("other", "jsbundle")) << "missing";
    EXPECT_FALSE(bundle.URLForResource("assets", "jsbundle")) << "a folder";
    // Empty names, dot entries, slashes in either part and an embedded NUL must all find nothing,
    // even where a file would otherwise match.
    for (auto [name, ext] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
             {"", "jsbundle"}, {".", ""}, {"..", ""}, {"../main", "jsbundle"}, {"sub/main", "jsbundle"},
             {"main", "jsbundle/x"}, {std::string_view("main\0x", 6), "jsbundle"}})
        EXPECT_FALSE(bundle.URLForResource(name, ext)) << name << " . " << ext;
}

TEST_F(BundleFolder, MainBundleIsTheProgramsFolderUnlessOverridden) {
    auto program = foundation::Bundle::main();
    EXPECT_EQ(program.name(), "foundation_tests");
    EXPECT_EQ(std::filesystem::path(program.bundlePath()), std::filesystem::path(CORVALO_BINARY_DIR) / "bin");
    {
        // The override holds only for its scope; once the scope ends, main() names the test
        // program again.
        foundation::Bundle::MainOverride override(dir.string(), "Corvalo");
        EXPECT_EQ(foundation::Bundle::main().name(), "Corvalo");
        EXPECT_TRUE(foundation::Bundle::main().URLForResource("main", "jsbundle"));
    }
    EXPECT_EQ(foundation::Bundle::main().name(), "foundation_tests");
}
