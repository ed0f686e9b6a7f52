// The history of steps itself: newest first, a new step ends what could be redone, the oldest go
// beyond its size, an item left blank is no step, a name erased by its edit comes back with the
// removal's undo, and a step that no longer fits takes the older ones with it.
#include <gtest/gtest.h>

#include "list/UndoHistory.hpp"

namespace quillet::testing {
namespace {

NodeFields textOf(const char* text) {
    NodeFields f;
    f.text = text;
    return f;
}

struct Applied {
    std::vector<std::pair<StepKind, bool>> calls;
    bool fits = true;
    UndoHistory::Apply fn() {
        return [this](TreeStep& s, bool forward) {
            calls.emplace_back(s.kind, forward);
            return fits;
        };
    }
};

TEST(UndoHistory, UndoesNewestFirstAndRedoesUntilANewStep) {
    UndoHistory history;
    auto list = makeNode("List");
    auto a = makeItem("A"), b = makeItem("B");
    history.recordInsert(StepKind::create, list, 0, a);
    history.recordMove(list, 0, 1, b);
    history.recordChange(StepKind::edit, list, a, textOf("A"), textOf("AA"));
    ASSERT_EQ(history.undoable(), 3u);
    EXPECT_EQ(history.newest()->kind, StepKind::edit);

    Applied applied;
    EXPECT_TRUE(history.undo(applied.fn()));
    EXPECT_TRUE(history.undo(applied.fn()));
    EXPECT_EQ(history.undoable(), 1u);
    EXPECT_EQ(history.redoable(), 2u);
    EXPECT_TRUE(history.redo(applied.fn()));
    using P = std::pair<StepKind, bool>;
    EXPECT_EQ(applied.calls,
              (std::vector<P>{{StepKind::edit, false}, {StepKind::move, false}, {StepKind::move, true}}));

    NodeFields ticked;
    ticked.completed = 1;
    history.recordChange(StepKind::tick, list, b, {}, ticked);
    EXPECT_EQ(history.redoable(), 0u);
    EXPECT_FALSE(history.redo(applied.fn()));
    // A move that ends where it began changed nothing.
    history.recordMove(list, 2, 2, b);
    EXPECT_EQ(history.newest()->kind, StepKind::tick);
}

TEST(UndoHistory, KeepsTheNewestSteps) {
    UndoHistory history;
    auto list = makeNode("List");
    for (std::size_t i = 0; i < UndoHistory::kKept + 20; ++i)
        history.recordInsert(StepKind::create, list, i, makeItem("Item " + std::to_string(i)));
    EXPECT_EQ(history.undoable(), UndoHistory::kKept);
    EXPECT_EQ(history.newest()->node->text, "Item " + std::to_string(UndoHistory::kKept + 19));
}

TEST(UndoHistory, ABlankItemIsNoStepAndAnErasedNameComesBack) {
    UndoHistory history;
    auto list = makeNode("My lists");
    auto blank = makeItem("");
    history.recordRemoval(list, 0, blank, {});
    EXPECT_EQ(history.undoable(), 0u);

    auto erased = makeItem("");
    history.noteErased(erased, "Groceries");
    history.recordRemoval(list, 3, erased, {});
    ASSERT_EQ(history.undoable(), 1u);
    EXPECT_EQ(history.newest()->before.text, "Groceries");
    EXPECT_EQ(history.newest()->from, 3u);
    // The note is for that node only, and once.
    history.recordRemoval(list, 0, erased, {});
    EXPECT_EQ(history.undoable(), 1u);
}

TEST(UndoHistory, AStepThatNoLongerFitsEndsTheHistory) {
    UndoHistory history;
    auto list = makeNode("List");
    for (int i = 0; i < 3; ++i) history.recordInsert(StepKind::create, list, 0, makeItem("x"));
    Applied applied;
    EXPECT_TRUE(history.undo(applied.fn()));
    applied.fits = false;
    EXPECT_FALSE(history.undo(applied.fn()));
    EXPECT_EQ(history.undoable(), 0u);
    EXPECT_EQ(history.redoable(), 0u);
}

}  // namespace
}  // namespace quillet::testing
