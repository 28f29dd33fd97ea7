/*
 * Tests UserDefaults, a store of text values for an app-group suite kept as a binary property list
 * at <root>/<group>/Library/Preferences/<group>.plist. It also tests how the containers root is
 * found and how utf8Data encodes text. The fixture points the root at a temporary folder. Tests
 * plant raw bytes built with BinaryPlistBuilder, then read through stringForKey, which has an
 * optional problem out-parameter, and write through setString and removeObject, which report
 * through lastError. Throughout, a file the store cannot read reads as empty, and a refused write
 * leaves its bytes exactly as they were.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <vector>

#include "../../FileState.h"
#include "../../TemporaryFolder.h"
#include "BinaryPlistBuilder.h"
#include "foundation/AppGroup.h"
#include "foundation/BinaryPlistCheck.h"
#include "foundation/StringEncoding.h"
#include "foundation/UserDefaults.h"

using foundation::UserDefaults;
namespace fs = std::filesystem;

namespace {

// Members are built in declaration order, so folder exists before the override takes its path. The
// override is destroyed first, which ends it before the folder goes.
class UserDefaultsTest : public testing::Test {
protected:
    TemporaryFolder folder;
    foundation::AppGroupContainersOverride containers{folder.path};

    // The result is dereferenced unchecked, so this helper is only for names the test expects to
    // be accepted.
    UserDefaults suite(std::string_view name = "group.test") { return *UserDefaults::suite(name); }
    // Builds the expected path independently of the store. Tests use it to compare with path() and
    // to plant or inspect the file's bytes.
    fs::path file(std::string_view name = "group.test") {
        std::string group(name);
        return folder.path / group / "Library" / "Preferences" / (group + ".plist");
    }
};

TEST_F(UserDefaultsTest, NamesThatCannotNameAContainerOpenNothing) {
    // Each name is empty, holds a "/" or a "..", or is "." itself, and none opens a suite.
    for (std::string_view name : {"", "a/b", "/abs", "..", "a..b", ".", "x/"})
        EXPECT_FALSE(UserDefaults::suite(name)) << '"' << name << '"';
    EXPECT_FALSE(UserDefaults::suite(std::string_view("a\0b", 3)));
    // The store's path for a valid name matches the layout file() computes.
    EXPECT_EQ(suite("group.com.corvalo.widget").path(), file("group.com.corvalo.widget"));
}

TEST(AppGroupContainers, RootComesFromOverrideThenVariableThenDataFolder) {
    // The order checked is: an active override, then APP_GROUP_CONTAINERS, then XDG_DATA_HOME plus
    // "app-group-containers", then HOME plus ".local/share/app-group-containers".
    const char* saved[] = {getenv("APP_GROUP_CONTAINERS"), getenv("XDG_DATA_HOME"), getenv("HOME")};
    // The values are copied now because a later setenv or unsetenv may invalidate the pointers
    // getenv returned.
    const std::string keep[] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
    unsetenv("APP_GROUP_CONTAINERS");
    setenv("XDG_DATA_HOME", "/data", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(foundation::appGroupContainersRoot(), fs::path("/data/app-group-containers"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(foundation::appGroupContainersRoot(), fs::path("/home/someone/.local/share/app-group-containers"));
    setenv("APP_GROUP_CONTAINERS", "/groups", 1);
    EXPECT_EQ(foundation::appGroupContainer("g"), fs::path("/groups/g"));
    {
        // The override lasts only for this block. Once it ends, the root falls back to the
        // variable.
        foundation::AppGroupContainersOverride override("/elsewhere");
        EXPECT_EQ(foundation::appGroupContainersRoot(), fs::path("/elsewhere"));
    }
    EXPECT_EQ(foundation::appGroupContainersRoot(), fs::path("/groups"));
    unsetenv("APP_GROUP_CONTAINERS");
    unsetenv("HOME");
    // With no variable and no HOME there is no root, so no suite can be opened.
    EXPECT_FALSE(foundation::appGroupContainersRoot());
    EXPECT_FALSE(UserDefaults::suite("g"));
    const char* names[] = {"APP_GROUP_CONTAINERS", "XDG_DATA_HOME", "HOME"};
    // Puts each variable back as it was, unsetting those that were absent. The checks above are
    // all EXPECTs, so this line is always reached.
    for (int i = 0; i < 3; ++i) saved[i] ? setenv(names[i], keep[i].c_str(), 1) : unsetenv(names[i]);
}

TEST_F(UserDefaultsTest, MissingFileIsAnEmptySuite) {
    auto defaults = suite();
    // The problem string is pre-filled to show that a missing file counts as no problem and clears
    // it.
    std::string problem = "stale";
    EXPECT_FALSE(defaults.stringForKey("widgetData", problem));
    EXPECT_EQ(problem, "");
    // Removing a key from a suite with no file succeeds without creating the container folder.
    EXPECT_TRUE(defaults.removeObject("widgetData"));
    EXPECT_FALSE(fs::exists(folder.path / "group.test"));
}

TEST_F(UserDefaultsTest, WritesReplaceOneKeyAndKeepTheOthers) {
    auto defaults = suite();
    ASSERT_TRUE(defaults.setString("widgetData", "{\"a\": 1}"));
    ASSERT_TRUE(defaults.setString("petPhotoBase64", "aGk="));
    ASSERT_TRUE(defaults.setString("widgetData", "Grüße 🐶"));
    // An empty text is stored as a value, so it reads back as "" rather than as absent.
    ASSERT_TRUE(defaults.setString("empty", ""));
    auto again = suite();  // another handle reads the same file
    EXPECT_EQ(again.stringForKey("widgetData"), "Grüße 🐶");
    EXPECT_EQ(again.stringForKey("petPhotoBase64"), "aGk=");
    EXPECT_EQ(again.stringForKey("empty"), "");
    ASSERT_TRUE(defaults.removeObject("widgetData"));
    EXPECT_FALSE(again.stringForKey("widgetData"));
    EXPECT_EQ(again.stringForKey("petPhotoBase64"), "aGk=");
    // Nothing but the suite's file is left behind in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), fs::directory_iterator()), 1);
    struct stat status {};
    ASSERT_EQ(::stat(file().c_str(), &status), 0);
    // Only the owner's read and write bits may be set on the suite file.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(UserDefaultsTest, OtherValueTypesAreNoTextAndSurviveWrites) {
    BinaryPlistBuilder plist;
    writeBytes(file(), plist.build(plist.dictionary({{plist.ascii("count"), plist.integer(7)},
                                                     {plist.ascii("name"), plist.ascii("Biscuit")}})));
    auto defaults = suite();
    // A non-text value such as an integer is not handed out as text.
    EXPECT_FALSE(defaults.stringForKey("count"));
    EXPECT_EQ(defaults.stringForKey("name"), "Biscuit");
    // A write to another key must carry the integer over unchanged. libplist reads the file back
    // directly to confirm this.
    ASSERT_TRUE(defaults.setString("other", "x"));
    const auto bytes = readBytes(file());
    plist_t root = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    // plist_from_bin leaves root null if it cannot parse the bytes, so the ASSERT guards the
    // lookups below.
    ASSERT_NE(root, nullptr);
    uint64_t count = 0;
    plist_get_uint_val(plist_dict_get_item(root, "count"), &count);
    EXPECT_EQ(count, 7u);
    plist_free(root);
}

TEST_F(UserDefaultsTest, WritesRefuseTextsTheStoreCannotKeep) {
    auto defaults = suite();
    ASSERT_TRUE(defaults.setString("k", "kept"));
    const auto before = readBytes(file());
    // A NUL is refused here even though utf8Data accepts it (see the StringEncoding cases). Bytes
    // that are not UTF-8 are refused in a value and in a key alike.
    EXPECT_FALSE(defaults.setString("k", std::string_view("a\0b", 3)));
    EXPECT_NE(defaults.lastError().find("NUL"), std::string::npos) << defaults.lastError();
    EXPECT_FALSE(defaults.setString("k", "\xED\xA0\x80"));
    EXPECT_FALSE(defaults.setString("\xFF", "v"));
    // None of the refused writes touched the file.
    EXPECT_EQ(readBytes(file()), before);
}

// Files that are not a suite the store can read: readers see no values and leave them alone,
// writers refuse to replace them.
TEST_F(UserDefaultsTest, UnreadableFilesReadAsEmptyAndAreNeverReplaced) {
    BinaryPlistBuilder chain;
    // Reserves 100001 arrays, each holding the next. Building from object 0 gives nesting that
    // deep.
    auto link = chain.reserve();
    for (int i = 0; i < 100000; ++i) {
        auto next = chain.reserve();
        chain.arrayOf({next}, link);
        link = next;
    }
    chain.arrayOf({}, link);
    BinaryPlistBuilder diamond;  // 40 levels, each referring twice to the next: 2^40 values once expanded
    auto bottom = diamond.array({});
    // The file holds only 41 arrays, each referring twice to the one below it, so the count is
    // only large once references are followed.
    for (int i = 0; i < 40; ++i) bottom = diamond.array({bottom, bottom});
    BinaryPlistBuilder cycle;
    auto self = cycle.reserve();
    // The array's only element is the array itself.
    cycle.arrayOf({self}, self);
    BinaryPlistBuilder array;
    BinaryPlistBuilder twice;
    // The same key object is used for two entries of one dictionary.
    auto key = twice.ascii("widgetData");
    BinaryPlistBuilder nestedKey;  // a dictionary inside whose key is a number
    auto inner = nestedKey.dictionary({{nestedKey.integer(1), nestedKey.ascii("x")}});
    BinaryPlistBuilder unknownKind;  // a value of a kind libplist does not read (marker 0x70)
    auto unknown = unknownKind.raw(std::string("\x70", 1));
    BinaryPlistBuilder emptyUTF16;
    auto noUnits = emptyUTF16.utf16({});
    // Trimming the last five bytes of this valid file produces the "truncated" case.
    const std::string valid = [] {
        BinaryPlistBuilder p;
        return p.build(p.dictionary({{p.ascii("widgetData"), p.ascii("{}")}}));
    }();

    // Each top value in the deep nesting, shared objects and cycle cases is an array, yet the
    // problem reported is the depth, the count or the cycle rather than "does not hold a
    // dictionary". Those checks therefore come before the top-level type check.
    const struct {
        const char* name;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"text", "{\"widgetData\": 1}", "is not a binary property list"},
        {"xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>widgetData</key><string>x</string></dict></plist>",
         "is not a binary property list"},
        {"truncated", valid.substr(0, valid.size() - 5), "broken trailer"},
        {"empty file", "", "is not a binary property list"},
        {"top level array", array.build(array.array({array.ascii("widgetData")})), "does not hold a dictionary"},
        {"deep nesting", chain.build(0), "nests values too deeply"},
        {"shared objects", diamond.build(bottom), "holds too many values"},
        {"cycle", cycle.build(self), "contains itself"},
        {"key twice", twice.build(twice.dictionary({{key, twice.ascii("a")}, {key, twice.ascii("b")}})), "has a key twice"},
        {"nested key not a text", nestedKey.build(nestedKey.dictionary({{nestedKey.ascii("widgetData"), inner}})),
         "has a key that is not a text"},
        {"unknown kind of value", unknownKind.build(unknownKind.dictionary({{unknownKind.ascii("other"), unknown}})),
         "has a value that cannot be read"},
        {"empty UTF-16 text", emptyUTF16.build(emptyUTF16.dictionary({{emptyUTF16.ascii("widgetData"), noUnits}})),
         "has a value that cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the previous file and opens a fresh handle, so nothing carries over
        // between rows.
        writeBytes(file(), c.bytes);
        auto defaults = suite();
        std::string problem;
        EXPECT_FALSE(defaults.stringForKey("widgetData", problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // The writers read the whole file with libplist, and refuse it for the same reason.
        EXPECT_FALSE(defaults.setString("widgetData", "{}"));
        EXPECT_NE(defaults.lastError().find(c.problem), std::string::npos) << defaults.lastError();
        // The writer's message gives the reader's reason and adds that the file is left as it is.
        EXPECT_NE(defaults.lastError().find("left as it is"), std::string::npos) << defaults.lastError();
        EXPECT_FALSE(defaults.removeObject("widgetData"));
        EXPECT_EQ(readBytes(file()), c.bytes);
    }
}

TEST_F(UserDefaultsTest, AFolderInPlaceOfTheFileReadsAsEmpty) {
    // Creates a folder at the exact path of the suite file.
    fs::create_directories(file());
    auto defaults = suite();
    std::string problem;
    EXPECT_FALSE(defaults.stringForKey("widgetData", problem));
    EXPECT_NE(problem.find("is a folder"), std::string::npos) << problem;
    EXPECT_FALSE(defaults.setString("widgetData", "{}"));
    // The refused write neither removes nor replaces the folder.
    EXPECT_TRUE(fs::is_directory(file()));
}

// libplist drops an unpaired surrogate when it reads a UTF-16 text and cuts a text at a NUL when
// it writes one: the store hands such texts out exactly and never rewrites the file.
TEST_F(UserDefaultsTest, TextsLibplistWouldChangeComeBackExactlyAndBlockRewrites) {
    BinaryPlistBuilder plist;
    // The 0xD800 unit has no low unit after it, while the pair in "paired" does.
    const auto lone = plist.utf16({'{', '"', 0xD800, '"', '}'});
    const auto paired = plist.utf16({'A', 0xD83D, 0xDE00});
    const auto nul = plist.utf16({'A', 0, 'B'});
    const auto bytes = plist.build(plist.dictionary(
        {{plist.ascii("lone"), lone}, {plist.ascii("paired"), paired}, {plist.ascii("nul"), nul}}));
    writeBytes(file(), bytes);
    auto defaults = suite();
    const auto loneText = defaults.stringForKey("lone");
    ASSERT_TRUE(loneText);
    // The lone unit comes back as bytes that utf8Data refuses. Callers see what the file holds,
    // but they could not write that text back through setString.
    EXPECT_EQ(*loneText, "{\"\xED\xA0\x80\"}");
    EXPECT_FALSE(foundation::utf8Data(*loneText));
    EXPECT_EQ(defaults.stringForKey("paired"), "A\xF0\x9F\x98\x80");
    EXPECT_EQ(defaults.stringForKey("nul"), std::string("A\0B", 3));
    // Writing any key would rewrite the whole file through libplist and alter these texts, so
    // every write is refused.
    EXPECT_FALSE(defaults.setString("other", "x"));
    EXPECT_EQ(readBytes(file()), bytes);
}

// A key holding a NUL or an unpaired surrogate reads, through libplist, as another key and could
// shadow it: the suite reads as hostile, and only writing or deleting the key it reads as
// repairs it.
TEST_F(UserDefaultsTest, KeysLibplistWouldFoldMakeTheSuiteHostileUntilDeleted) {
    const struct {
        const char* name;
        std::vector<std::uint16_t> key;  // UTF-16 units; stored as ASCII when all are below 128
    } cases[] = {
        {"NUL in an ASCII key", {'w', 'i', 'd', 'g', 'e', 't', 'D', 'a', 't', 'a', 0, 'x'}},
        {"NUL in a UTF-16 key", {'w', 'i', 'd', 'g', 'e', 't', 'D', 'a', 't', 'a', 0, 0xE9}},
        {"unpaired surrogate", {'w', 'i', 'd', 'g', 'e', 't', 0xD800, 'D', 'a', 't', 'a'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryPlistBuilder plist;
        // Keys whose units are all below 128 are stored as ASCII objects, and the others as
        // UTF-16.
        const bool ascii = std::all_of(c.key.begin(), c.key.end(), [](std::uint16_t u) { return u < 128; });
        const auto folded = ascii ? plist.ascii(std::string(c.key.begin(), c.key.end())) : plist.utf16(c.key);
        // The suite holds the real widgetData, a key that folds into it, and an unrelated key.
        const auto bytes = plist.build(plist.dictionary({{plist.ascii("widgetData"), plist.ascii("{}")},
                                                         {folded, plist.ascii("{\"petName\": \"Shadow\"}")},
                                                         {plist.ascii("petPhotoBase64"), plist.ascii("aGk=")}}));
        writeBytes(file(), bytes);
        auto defaults = suite();
        std::string problem;
        EXPECT_FALSE(defaults.stringForKey("widgetData", problem));
        // The whole suite reads as hostile, so even the unrelated key is withheld.
        EXPECT_FALSE(defaults.stringForKey("petPhotoBase64"));
        EXPECT_NE(problem.find("holds a NUL or an unpaired surrogate"), std::string::npos) << problem;
        EXPECT_NE(problem.find("reads as \"widgetData\""), std::string::npos) << problem;
        EXPECT_FALSE(defaults.setString("other", "x"));
        // Writing a different key and removing the unrelated one are both refused.
        EXPECT_FALSE(defaults.removeObject("petPhotoBase64"));
        EXPECT_EQ(readBytes(file()), bytes);

        // Removing widgetData, the key the folded one reads as, is the one write allowed.
        // Afterwards the suite reads cleanly again.
        ASSERT_TRUE(defaults.removeObject("widgetData")) << defaults.lastError();
        EXPECT_FALSE(defaults.stringForKey("widgetData", problem));
        EXPECT_EQ(problem, "");
        EXPECT_EQ(defaults.stringForKey("petPhotoBase64"), "aGk=");
    }
}

// A write whose result the readers would refuse fails and leaves the file as it was: here one more
// key takes the suite past the number of values a reader reads.
TEST_F(UserDefaultsTest, WritesThatReadersWouldRefuseFail) {
    BinaryPlistBuilder plist;
    // One integer object is referred to by every element, and each reference counts toward the
    // limit, as the "shared objects" case also shows.
    const auto one = plist.integer(1);
    // The dictionary, its key, the array and its elements: exactly as many values as readers read.
    const std::vector<BinaryPlistBuilder::Ref> elements(foundation::binaryPlistMaxValues - 3, one);
    const auto bytes = plist.build(plist.dictionary({{plist.ascii("many"), plist.array(elements)}}));
    writeBytes(file(), bytes);
    auto defaults = suite();
    std::string problem;
    EXPECT_FALSE(defaults.stringForKey("many", problem));
    // The file is exactly at the limit, so it reads without a problem. "many" holds an array, not
    // a text, so no string comes back.
    EXPECT_EQ(problem, "");
    // Adding a key and its value would take the file past the limit, so the write fails before
    // replacing the file.
    EXPECT_FALSE(defaults.setString("widgetData", "{}"));
    EXPECT_NE(defaults.lastError().find("would be refused by its readers: it holds too many values"), std::string::npos)
        << defaults.lastError();
    EXPECT_EQ(readBytes(file()), bytes);
}

// Below the containers root no link is followed, by readers or writers: nothing is read from or
// written to the folder or file a link points at.
TEST_F(UserDefaultsTest, SymbolicLinksBelowTheRootAreRefused) {
    TemporaryFolder elsewhere;
    const auto outside = elsewhere.path / "target";
    // Each case swaps one component of the suite's path for a link to the same outside target.
    const struct {
        const char* name;
        fs::path link;  // replaced by a link to `outside`
        bool toFile;
    } cases[] = {
        {"container", folder.path / "group.test", false},
        {"Library", folder.path / "group.test/Library", false},
        {"Preferences", file().parent_path(), false},
        {"suite file", file(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder.path / "group.test");
        fs::remove_all(outside);
        if (c.toFile) {
            BinaryPlistBuilder plist;
            // The outside file is a valid suite whose value must never be handed out through the
            // link.
            writeBytes(outside, plist.build(plist.dictionary({{plist.ascii("widgetData"), plist.ascii("secret")}})));
        } else {
            fs::create_directories(outside / "Library/Preferences");
            // Both layouts are created, so whichever level the link replaces, the path through it
            // exists. Only the link check can then cause the refusals.
            fs::create_directories(outside / "Preferences");
        }
        fs::create_directories(c.link.parent_path());
        fs::create_symlink(outside, c.link);
        const auto before = FileState::of(outside);

        auto defaults = suite();
        std::string problem;
        EXPECT_FALSE(defaults.stringForKey("widgetData", problem));
        EXPECT_NE(problem.find("is a symbolic link, which the store does not follow"), std::string::npos) << problem;
        EXPECT_FALSE(defaults.setString("widgetData", "{}"));
        EXPECT_NE(defaults.lastError().find("is a symbolic link"), std::string::npos) << defaults.lastError();
        EXPECT_FALSE(defaults.removeObject("widgetData"));
        EXPECT_EQ(FileState::of(outside), before);
        // With a file link, the outside folder holds only the target. With folder links, the
        // target holds Library, Library/Preferences and Preferences. Either way, the store created
        // nothing there.
        EXPECT_EQ(std::distance(fs::recursive_directory_iterator(c.toFile ? elsewhere.path : outside),
                                fs::recursive_directory_iterator()),
                  c.toFile ? 1 : 3);
    }
    // The root itself may be a link.
    fs::remove_all(folder.path / "group.test");
    fs::remove_all(outside);
    fs::create_directories(outside);
    fs::create_symlink(outside, elsewhere.path / "root");
    // This nested override points the root itself at a link, which the store follows.
    foundation::AppGroupContainersOverride linkedRoot(elsewhere.path / "root");
    ASSERT_TRUE(suite().setString("widgetData", "{}"));
    EXPECT_EQ(suite().stringForKey("widgetData"), "{}");
}

// Writers killed at any moment leave no file behind them once the next write is done, nor do the
// temporary files of older writers survive it.
TEST_F(UserDefaultsTest, KilledWritersLeaveNothingBehind) {
    ASSERT_TRUE(suite().setString("widgetData", "{}"));
    const auto preferences = file().parent_path();
    // These stand in for the leftovers of killed writers: one named like the suite's temporary
    // file, one with another dot name. The final check allows only the suite file, so both must be
    // gone.
    writeBytes(preferences / ".group.test.plist.Ab12Cd", "left by a writer killed before it renamed its file");
    writeBytes(preferences / ".writing", "the same");
    // A 4 MiB value makes each write long enough for the kill to land at different moments, after
    // 0, 2 and 20 ms.
    const std::string photo(4 << 20, 'A');
    for (int delayMicroseconds : {0, 2000, 20000}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child writes until it is killed and never returns to the test framework.
            for (;;) suite().setString("petPhotoBase64", photo);
        }
        ::usleep(delayMicroseconds);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    // The write after the kills must succeed and clear every file left behind.
    ASSERT_TRUE(suite().setString("widgetData", "{\"a\": 1}"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(preferences)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"group.test.plist"});
}

// The suite's file is "<group>.plist": a group name is as long as a file name allows, less six.
TEST_F(UserDefaultsTest, NamesUpToTheFileNameLimitCanBeWritten) {
    // A name of this length gives a file name exactly at the limit, and one character more is
    // refused.
    const std::string longest(foundation::maxAppGroupNameLength, 'g');
    ASSERT_TRUE(suite(longest).setString("widgetData", "{}"));
    EXPECT_EQ(suite(longest).stringForKey("widgetData"), "{}");
    EXPECT_FALSE(UserDefaults::suite(longest + "g"));
    // A write that fails leaves no folders behind.
    EXPECT_FALSE(suite("group.other").setString("widgetData", "\xFF"));
    EXPECT_FALSE(fs::exists(folder.path / "group.other"));
}

// utf8Data returns the bytes only for well-formed UTF-8, and a NUL counts as a character. The NUL
// refusal in setString is therefore a separate check.
TEST(StringEncoding, UTF8DataRefusesWhatIsNotUTF8) {
    const struct {
        const char* name;
        std::string text;
        bool encodes;
    } cases[] = {
        {"empty", "", true},
        {"ascii", "Biscuit", true},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\xB6", true},
        {"last code point", "\xF4\x8F\xBF\xBF", true},
        {"NUL is a character", std::string("a\0b", 3), true},
        {"high surrogate", "\xED\xA0\x80", false},
        {"low surrogate", "\xED\xB0\x80", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lone continuation", "\x80", false},
        {"cut short", "\xE2\x82", false},
        {"invalid byte", "\xFF", false},
    };
    for (const auto& c : cases) {
        const auto data = foundation::utf8Data(c.text);
        EXPECT_EQ(data.has_value(), c.encodes) << c.name;
        if (data) {
            // On success the data holds the same bytes as the input text.
            EXPECT_EQ(std::string(data->begin(), data->end()), c.text) << c.name;
        }
    }
}

}  // namespace
