#include "shell/model/StoredListsStream.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "shell/model/ListNodeJson.hpp"
#include "shell/store/Database.hpp"
#include "shell/store/ListsLoading.hpp"
#include "support/LossKinds.hpp"
#include "support/TempDir.hpp"
#include "support/VariedLists.hpp"

namespace quillet {
namespace {

struct Streamed {
    std::optional<std::vector<ListNodePtr>> lists;
    ReadLosses losses;
    bool asWritten = false;
    std::int64_t nextFreeId = 0;
};

// How the records are read: as they come, or by threads in batches of some bytes; copied, or,
// with the text's size told first, where they lie in the whole text.
struct Readers {
    unsigned workers = 0;
    std::size_t batchBytes = 1;
    bool told = false;
};
constexpr Readers kReaders[] = {{0, 1, false}, {3, 1, false}, {2, 700, false}, {0, 1, true}, {3, 1, true}};

// Hands `text` to the stream `size` bytes at a time, up to `upTo` of them.
void addPieces(StoredListsStream& stream, std::string_view text, std::size_t size, Readers readers,
               std::size_t upTo = std::string_view::npos) {
    if (readers.told) stream.expect(text.size());
    for (std::size_t at = 0; at < std::min(text.size(), upTo); at += size) {
        const std::string_view piece = text.substr(at, size);
        // Held whole, each piece is written where the stream says, as the store writes it.
        char* const room = stream.room(piece.size());
        if (at == 0) {
            EXPECT_EQ(room != nullptr, readers.told);
        }
        if (room) piece.copy(room, piece.size());
        stream.add(room ? std::string_view(room, piece.size()) : piece);
    }
}

Streamed streamInPieces(std::string_view text, std::size_t size, Readers readers = {}) {
    StoredListsStream stream(readers.workers, readers.batchBytes);
    addPieces(stream, text, size, readers);
    Streamed out;
    out.lists = stream.finish();
    out.losses = stream.losses();
    out.asWritten = stream.asWritten();
    out.nextFreeId = stream.nextFreeId();
    return out;
}

std::string stored(const std::vector<ListNodePtr>& lists) {
    return "{\"value\":" + nodesToJsonText(lists) + "}";
}

// Texts the writer lays out, with escapes and nesting of every kind, read at every cut.
std::vector<std::string> writersTexts() {
    // Runs of backslashes and quotes meet the ends of the scan's blocks at every offset.
    std::string slashes;
    for (int i = 0; i < 300; ++i) slashes += i % 3 ? "\\" : "\"";
    auto awkward = makeNode("awkward");
    for (int i = 0; i < 8; ++i) awkward->children().push_back(makeItem(slashes.substr(static_cast<std::size_t>(i))));
    // Lists nested deeper than the tree keeps, read on the reading threads' small stacks too.
    auto deep = makeNode("deep");
    ListNode* at = deep.get();
    for (int depth = 1; depth <= kMaxNodeDepth + 8; ++depth) {
        at->children().push_back(makeNode("level " + std::to_string(depth)));
        at = at->children().back().get();
    }
    return {
        stored(variedLists()),
        stored({deep}),
        stored({awkward, makeNode("x\\"), makeNode("}]\"{[")}),
        R"({"value":[]})",
        R"({"value":[{}]})",
        R"({"value":[{"text":"a\ud800"}]})",  // a lone half: read, and told
        R"({"value":[{"text":"first","text":"last"}]})",
        R"({"value":[{"color":"blue","tags":[1,{"a":"]"}]}]})",
        R"({"value":[{"text":"a","tags":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}]})",
        // Read whole, but not as the writer writes them: another order, an escape it does not
        // use, a number written longer.
        R"({"value":[{"type":"checkbox","text":"a"},{"text":"b"}]})",
        R"({"value":[{"text":"b"},{"text":"a"}]})",
        R"({"value":[{"text":"a","scroll":1.50}]})",
    };
}

TEST(StoredListsStream, ReadsTheWritersTextAsTheWholeTextIsRead) {
    for (const std::string& text : writersTexts()) {
        SCOPED_TRACE(text.substr(0, 60));
        ListsReading whole;
        const auto expected = readStoredLists(text, &whole);
        ASSERT_TRUE(expected);
        for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{63}, std::size_t{64},
                                       std::size_t{65}, std::size_t{4096}, text.size()}) {
            for (const Readers& readers : kReaders) {
                SCOPED_TRACE(testing::Message() << size << " bytes a piece, " << readers.workers << " threads"
                                                << (readers.told ? ", held whole" : ""));
                const Streamed s = streamInPieces(text, size, readers);
                ASSERT_TRUE(s.lists);
                EXPECT_EQ(stored(*s.lists), stored(*expected));
                EXPECT_EQ(lossKinds(s.losses), lossKinds(whole.losses));
                EXPECT_EQ(s.asWritten, text == stored(*expected));
                EXPECT_EQ(s.nextFreeId, nextFreeId(*expected));
            }
        }
    }
}

// Nobody waits for the reading threads to end, so a stream may go while they still run: given up
// halfway, or as soon as it has finished. None of them may read the text or a batch after that,
// and the lists finished are the caller's alone.
TEST(StoredListsStream, GoesWhileItsThreadsEndOnTheirOwn) {
    const std::string text = stored(variedLists());
    const std::string expected = stored(*readStoredLists(text));
    for (int round = 0; round < 30; ++round) {
        for (const Readers& readers : kReaders) {
            if (!readers.workers) continue;
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << readers.workers << " threads"
                                            << (readers.told ? ", held whole" : ""));
            const bool whole = round % 2 == 0;
            std::optional<std::vector<ListNodePtr>> lists;
            {
                StoredListsStream stream(readers.workers, readers.batchBytes);
                addPieces(stream, text, 97, readers, whole ? text.size() : text.size() / 2);
                if (whole) lists = stream.finish();
            }
            if (whole) {
                ASSERT_TRUE(lists);
                EXPECT_EQ(stored(*lists), expected);
            }
        }
    }
}

// Anything the writer does not write is left to the whole text's reader, which repairs and tells
// what it must.
TEST(StoredListsStream, RefusesTextsTheWriterDoesNotWrite) {
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"a byte order mark", "\xEF\xBB\xBF{\"value\":[]}"},
        {"a space in the opening", R"({ "value":[]})"},
        {"a space between records", R"({"value":[{}, {}]})"},
        {"another field", R"({"value":[],"note":1})"},
        {"another field first", R"({"note":1,"value":[]})"},
        {"an entry that is not a record", R"({"value":[{},1]})"},
        {"cut short in a record", R"({"value":[{"text":"a"})"},
        {"cut short in a text", R"({"value":[{"text":"a)"},
        {"cut short after the lists", R"({"value":[])"},
        {"bytes after the record", R"({"value":[]} )"},
        {"bad bytes in a record", "{\"value\":[{\"text\":\"a\xC3(b\"}]}"},
        {"a record that is not JSON", R"({"value":[{"text":}]})"},
        {"brackets that do not match", R"({"value":[{"a":[}]}]})"},
        {"a trailing comma", R"({"value":[{},]})"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        for (const std::size_t size : {std::size_t{1}, std::size_t{5}, std::max<std::size_t>(text.size(), 1)})
            for (const Readers& readers : kReaders)
                EXPECT_FALSE(streamInPieces(text, size, readers).lists)
                    << size << " " << readers.workers << " " << readers.told;
    }
    // A text longer than its size told is refused, not moved from under the threads reading it.
    const std::string text = stored(variedLists());
    for (const unsigned workers : {0u, 3u}) {
        StoredListsStream stream(workers, 1);
        stream.expect(text.size() - 1);
        EXPECT_FALSE(stream.room(text.size()));
        EXPECT_TRUE(stream.add(std::string_view(text).substr(0, 5000)));
        EXPECT_FALSE(stream.add(std::string_view(text).substr(5000)));
        EXPECT_FALSE(stream.finish());
    }
}

// At start the store is read in pieces when it can be and whole when it cannot: either way the
// same lists, the same digest of what is stored, and the text kept aside when anything was lost.
TEST(StoredListsStream, TheStartReadsTheSameEitherWay) {
    std::vector<std::string> texts = writersTexts();
    for (const char* odd : {"\xEF\xBB\xBF{\"value\":[{\"text\":\"a\"}]}", R"({ "value" : [ {"text":"a"} ] })",
                            "{\"value\":[{\"text\":\"a\xC3(b\"}]}", R"({"value":[{"text":"a"},7]})",
                            R"({"value":[{"text":"a"}]} x)"})
        texts.push_back(odd);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        TempDir dir;
        Database db;
        db.init(dir.str());
        ASSERT_TRUE(db.setText(ListsLoading::kKey, text));
        const ListsLoading::Read r = ListsLoading::readNow(db);
        ListsReading whole;
        const auto expected = readStoredLists(text, &whole);
        EXPECT_TRUE(r.present);
        ASSERT_EQ(r.lists.has_value(), expected.has_value());
        if (expected) {
            EXPECT_EQ(stored(*r.lists), stored(*expected));
            EXPECT_EQ(r.asLoaded, TextDigest::of(stored(*expected)));
            EXPECT_EQ(r.nextFreeId, nextFreeId(*expected));
        }
        EXPECT_EQ(lossKinds(r.reading.losses), lossKinds(whole.losses));
        EXPECT_EQ(r.stored, TextDigest::of(text));
        EXPECT_EQ(r.unreadText.has_value(), !expected || whole.losses.any());
        if (r.unreadText) {
            EXPECT_EQ(*r.unreadText, text);
        }
    }
}

TEST(StoredListsStream, TheStoreHandsOutTheLastRowInPieces) {
    TempDir dir;
    Database db;
    db.init(dir.str());
    const auto pieces = [&](const std::string& key, std::size_t size, std::string& out, std::size_t stopAfter = 0) {
        out.clear();
        std::size_t n = 0;
        std::optional<std::size_t> told;
        const auto outcome = db.readInPieces(key, size,
                                             {.piece =
                                                  [&](std::string_view piece) {
                                                      // told before the first piece
                                                      EXPECT_EQ(told, db.storedText(key)->size());
                                                      EXPECT_LE(piece.size(), size);
                                                      out += piece;
                                                      return ++n != stopAfter;
                                                  },
                                              .sized =
                                                  [&](std::size_t total) {
                                                      EXPECT_FALSE(told);
                                                      told = total;
                                                  },
                                              .room = {}});
        if (outcome == Database::PiecesRead::read) {
            EXPECT_EQ(told, out.size());
        }
        return outcome;
    };
    std::string got;
    EXPECT_EQ(pieces("lists", 4, got), Database::PiecesRead::absent);

    std::string text(10'000, 'x');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(db.setText("lists", text));
    EXPECT_EQ(pieces("lists", 999, got), Database::PiecesRead::read);
    EXPECT_EQ(got, text);
    EXPECT_EQ(pieces("lists", 1000, got, 3), Database::PiecesRead::stopped);
    EXPECT_EQ(got, text.substr(0, 3000));
    ASSERT_TRUE(db.setText("empty", ""));
    EXPECT_EQ(pieces("empty", 8, got), Database::PiecesRead::read);
    EXPECT_EQ(got, "");

    // Rows another program added: the last one for a key is read, as storedText reads it, and a
    // value that is not a text is left to storedText.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file(Database::kFileName).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "INSERT INTO settings (dataid, data) VALUES ('lists', 'newer');"
                           "INSERT INTO settings (dataid, data) VALUES ('bytes', X'7B7D');"
                           "INSERT INTO settings (dataid, data) VALUES ('nothing', NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(pieces("lists", 2, got), Database::PiecesRead::read);
    EXPECT_EQ(got, *db.storedText("lists"));
    EXPECT_EQ(got, "newer");
    EXPECT_EQ(pieces("bytes", 8, got), Database::PiecesRead::unread);
    EXPECT_EQ(pieces("nothing", 8, got), Database::PiecesRead::unread);
}

}  // namespace
}  // namespace quillet
