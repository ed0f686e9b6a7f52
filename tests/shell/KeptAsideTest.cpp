/*
 * Checks how a value is put aside in a file next to the store. keep builds the name from the
 * store's path, the key and the given time, writes the bytes and returns either the path or an
 * error. The fixed time makes the names predictable.
 */
#include "shell/store/KeptAside.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.hpp"

namespace quillet {
namespace {

const LocalDateTime kWhen{2026, 12, 23, 22, 15, 0};

TEST(KeptAside, NamedAfterTheKeyAndTheDateHoldingTheBytesExactly) {
    TempDir dir;
    // The explicit length carries the string past its zero byte; built as a plain C string it
    // would end after the 11 bytes before it.
    const std::string bytes("{\"value\":[\xff\0\"cut", 15);
    const auto r = KeptAside(dir.file("database.db")).keep("lists", bytes, kWhen);
    ASSERT_TRUE(r.path) << r.error;
    EXPECT_EQ(*r.path, dir.file("database.db.lists-2026-12-23T221500.json"));
    EXPECT_EQ(TempDir::read(*r.path), bytes);
}

TEST(KeptAside, NeverReplacesACopyAndDoesNotRepeatOne) {
    TempDir dir;
    const KeptAside aside(dir.file("database.db"));
    const auto first = aside.keep("lists", "one", kWhen);
    const auto second = aside.keep("lists", "two", kWhen);
    // The same bytes at a later date give back the first path, so a copy is recognised by its
    // content, whereas different bytes under a taken name get the suffix -2.
    const auto again = aside.keep("lists", "one", LocalDateTime{2027, 1, 1, 0, 0, 0});
    ASSERT_TRUE(first.path && second.path && again.path);
    EXPECT_EQ(*second.path, dir.file("database.db.lists-2026-12-23T221500-2.json"));
    EXPECT_EQ(TempDir::read(*first.path), "one");
    EXPECT_EQ(TempDir::read(*second.path), "two");
    EXPECT_EQ(*again.path, *first.path);
}

TEST(KeptAside, AKeyCannotLeadOutOfTheFolder) {
    TempDir dir;
    for (const char* key : {"../../etc/passwd", "a/b", "", "key with spaces", "..", "lists\n"}) {
        SCOPED_TRACE(key);
        const auto r = KeptAside(dir.file("database.db")).keep(key, key, kWhen);
        ASSERT_TRUE(r.path) << r.error;
        EXPECT_EQ(std::filesystem::path(*r.path).parent_path(), dir.path());
        EXPECT_EQ(std::filesystem::path(*r.path).filename().string().rfind("database.db.", 0), 0u);
    }
    // Both dots, the slash and the space each become an underscore, so no path separator is left;
    // long keys are cut to 40 characters.
    EXPECT_EQ(KeptAside::safeKey("../x y"), "___x_y");
    EXPECT_EQ(KeptAside::safeKey(std::string(100, 'k')).size(), 40u);
}

TEST(KeptAside, AFolderThatIsNotThereGivesTheReason) {
    TempDir dir;
    // The folder is not created on the way: keep reports the failure through error.
    const auto r = KeptAside(dir.file("absent/database.db")).keep("lists", "x", kWhen);
    EXPECT_FALSE(r.path);
    EXPECT_FALSE(r.error.empty());
}

}  // namespace
}  // namespace quillet
