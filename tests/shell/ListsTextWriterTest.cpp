/*
 * Writes the same lists twice, in slices through ListsTextWriter and whole through
 * nodesToJsonText, and requires equal bytes whatever the slice size. write() is called until it
 * returns true, with done() and written() checked on the way, and take() then hands over the text.
 * The second test covers an empty list and a take() before the end.
 */
#include "shell/model/ListsTextWriter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "shell/model/ListNodeJson.hpp"
#include "support/VariedLists.hpp"

namespace quillet {
namespace {

// A null entry still counts as one node; the count goes down only into entries that have data.
std::size_t countNodes(const std::vector<ListNodePtr>& nodes) {
    std::size_t n = 0;
    for (const auto& c : nodes) n += 1 + (c && c->data ? countNodes(*c->data) : 0);
    return n;
}


TEST(ListsTextWriter, EverySliceSizeGivesTheBytesOfTheWholeWriter) {
    const auto lists = variedLists();
    const std::string whole = "{\"value\":" + nodesToJsonText(lists) + "}";
    const std::size_t nodes = countNodes(lists);
    ASSERT_GT(nodes, 1000u);
    for (const std::size_t slice : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, nodes,
                                    std::numeric_limits<std::size_t>::max()}) {
        SCOPED_TRACE(slice);
        ListsTextWriter writer(lists);
        std::size_t slices = 0;
        while (!writer.write(slice)) {
            ++slices;
            EXPECT_FALSE(writer.done());
            EXPECT_EQ(writer.written(), slices * slice);
        }
        EXPECT_TRUE(writer.done());
        EXPECT_EQ(writer.written(), nodes);
        // Rounds nodes / slice up without adding the two first, which would overflow at the
        // largest slice. The finishing call is not in slices, hence the + 1.
        EXPECT_EQ(slices + 1, (nodes - 1) / slice + 1);
        EXPECT_TRUE(writer.write(slice));  // nothing more to write
        EXPECT_EQ(writer.take(), whole);
    }
}

TEST(ListsTextWriter, NoListsAndAnUnfinishedTake) {
    const std::vector<ListNodePtr> noLists;
    ListsTextWriter none(noLists);
    EXPECT_TRUE(none.write(1));
    EXPECT_EQ(none.written(), 0u);
    EXPECT_EQ(none.take(), "{\"value\":[]}");

    // Taken early, the text is finished first rather than cut short.
    const auto lists = variedLists();
    ListsTextWriter early(lists);
    EXPECT_FALSE(early.write(3));
    EXPECT_EQ(early.take(), "{\"value\":" + nodesToJsonText(lists) + "}");
}

}  // namespace
}  // namespace quillet
