#pragma once
#include <functional>

#include "keyboard/entry/KeyBoard.hpp"
#include "list/ListHandOvers.hpp"
#include "list/ListSurroundings.hpp"

namespace quillet {

class ItemCreator;
class RowRemoval;

// Answers the list browser's questions for the application: each answer comes from the component
// that owns it, and where that component is not part of the program yet the answer says so
// (no tools bar on screen, no total sum bar) and the hand-over of a gesture it would act on does
// nothing. The components that answer are connected once they exist, right after the browser;
// a question that reaches one before that is a wiring fault and throws.
class ListWiring : public ListSurroundings, public ListHandOvers, public EditSurroundings, public RowEditing {
public:
    struct Receivers {
        ItemCreator* creator = nullptr;
        RowRemoval* removal = nullptr;
        KeyBoard* textEntry = nullptr;
    };
    void connect(Receivers receivers) { receivers_ = std::move(receivers); }

    // Tools bar: not part of the program yet, so nothing is recoloured, raised or opened and no
    // corner belongs to its button.
    void toolsSetColor(int) override {}
    void toolsBackground(Color) override {}
    void toolsGotoStart(bool) override {}
    void toolsUpdate() override {}
    void toolsOpenSearchView() override {}
    void toolsFlipBackSortMenu() override {}
    void toolsFront() override {}
    bool isSearchFieldOpen() const override { return false; }
    std::optional<Bounds> cornerButtonBounds() const override { return std::nullopt; }

    // Total sum bar: not part of the program yet; it takes no share of the screen.
    double totalBarShare() const override { return 0; }
    void totalBarColor(Color) override {}

    bool isKeyboardUp() const override;

    // The text entry, for the creating and the removal of rows.
    void setFocus(ListViewButton& row, ListView& view, Easing easing, double delay) override;
    std::optional<std::string>& lastText() override;

    // What an edit asks of the tools bar, the total sum bar and the colour picker: none of them is
    // part of the program yet, so there is no back button to fade, no bar to hide or show, and a
    // list's name is edited without a picker (its colour stays as it is).
    bool isToolsBarShown() const override { return false; }
    void fadeBackButton(double, double) override {}
    void hideTotalBar() override {}
    void showTotalBar(double) override {}
    void showColorPicker(int, double, std::function<void(int)>) override {}
    void hideColorPicker() override {}
    bool isColorPickerShown() const override { return false; }

    // Reorder and the swipe act on their gestures once they are part of the program; until then
    // the gesture is recognised and nothing more happens. Creating and removing are answered by
    // their components.
    void startReorder(ListView&) override {}
    void moveReorder(ListView&, double) override {}
    void dropReorder(ListView&) override {}
    bool isReordering(const ListView&) const override { return false; }
    void beginRemove(ListView&, double) override {}
    void endRemove(ListView&) override {}
    bool isRemoving(const ListView& view) const override;
    void animateThenCreate(ListView& view) override;
    void startFirstItem(ListView& view) override;
    void pinchInsertStarted(ListView& view, const GestureEvent& e) override;
    void pinchInsertChanged(ListView& view, const GestureEvent& e) override;
    void pinchInsertEnded(ListView& view, const GestureEvent& e) override;
    bool isInsertingByPinch(const ListView& view) const override;
    // The calculator is not part of the program yet: a tap on a number ticks the item.
    bool openCalculator(ListView&, ListViewButton&, double, double) override { return false; }
    bool isCalculatorOpen(const ListView&) const override { return false; }

private:
    ItemCreator& creator() const;
    RowRemoval& removal() const;
    KeyBoard& textEntry() const;

    Receivers receivers_;
};

}  // namespace quillet
