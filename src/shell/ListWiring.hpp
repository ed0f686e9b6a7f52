#pragma once
#include <functional>

#include "keyboard/entry/KeyBoard.hpp"
#include "list/ListHandOvers.hpp"
#include "list/ListSurroundings.hpp"

namespace quillet {

class ItemCreator;
class RowRemoval;
class RowReorder;
class RowSwipe;
class ColorPicker;
class ToolsMenu;
class Calculator;
class TotalSum;

// Answers the list browser's questions for the application, each from the component that owns it.
// The components that answer are connected once they exist, right after the browser; a question
// that reaches one before that is a wiring fault and throws.
class ListWiring final : public ListSurroundings,
                         public ListHandOvers,
                         public EditSurroundings,
                         public RowEditing {
public:
    struct Receivers {
        ItemCreator* creator = nullptr;
        RowRemoval* removal = nullptr;
        RowSwipe* swipe = nullptr;
        RowReorder* reorder = nullptr;
        KeyBoard* textEntry = nullptr;
        ColorPicker* picker = nullptr;
        ToolsMenu* tools = nullptr;
        Calculator* calculator = nullptr;
    };
    void connect(Receivers receivers) { _receivers = std::move(receivers); }
    // The total sum bar comes right after the list browser, which colours it from the start:
    // until then it is hidden, and takes no room.
    void connectTotals(TotalSum& totals) { _totals = &totals; }
    // The tools bar comes after the list browser, which colours it from the start: its colours
    // are kept until it is connected, and it is painted with them then.
    void connectTools(ToolsMenu& tools);

    bool isKeyboardUp() const override;

    // The text entry, for the creating and the removal of rows.
    void setFocus(ListViewButton& row, ListView& view, Easing easing, double delay) override;
    void expectFocus(double withinMs) override;
    std::optional<std::string>& lastText() override;

    // Creating and removing rows; the sideways swipe edits or removes one.
    void beginRemove(ListView& view, double dx) override;
    void endRemove(ListView& view) override;
    bool isRemoving(const ListView& view) const override;
    void animateThenCreate(ListView& view) override;
    void startFirstItem(ListView& view) override;
    void pinchInsertStarted(ListView& view, const GestureEvent& e) override;
    void pinchInsertChanged(ListView& view, const GestureEvent& e) override;
    void pinchInsertEnded(ListView& view, const GestureEvent& e) override;
    bool isInsertingByPinch(const ListView& view) const override;

    // Reordering by press and hold.
    void startReorder(ListView& view) override;
    void moveReorder(ListView& view, double fingerY) override;
    void dropReorder(ListView& view) override;
    bool isReordering(const ListView& view) const override;

    // The colour picker, shown while a list's name is edited.
    void showColorPicker(int colorIndex, double delay, std::function<void(int)> onChosen) override;
    void hideColorPicker() override;
    bool isColorPickerShown() const override;

    // The calculator on a tapped number of an open item.
    bool openCalculator(ListView& view, ListViewButton& row, double x, double y) override;
    bool isCalculatorOpen(const ListView& view) const override;

    // The total sum bar, for the lists and for the text entry.
    double totalBarShare() const override;
    void totalBarColor(Color c) override;
    void totalBarUpdate(bool animate) override;
    void totalBarIn(double delay) override;
    TweenPtr totalBarOut() override;
    void hideTotalBar() override;
    void showTotalBar(double delay) override;

    // The tools bar, and its search field.
    bool isSearchFieldOpen() const override;
    void toolsSetColor(int colorIndex) override;
    void toolsBackground(Color fill) override;
    void toolsGotoStart(bool keepKeyboard) override;
    void toolsUpdate() override;
    void toolsOpenSearchView() override;
    void toolsFlipBackSortMenu() override;
    void toolsFront() override;
    bool isToolsBarShown() const override;
    void fadeBackButton(double alpha, double delay) override;
    std::optional<Bounds> cornerButtonBounds() const override;

private:
    ItemCreator& creator() const;
    ColorPicker& picker() const;
    RowRemoval& removal() const;
    RowSwipe& swipe() const;
    RowReorder& reorder() const;
    KeyBoard& textEntry() const;
    ToolsMenu& tools() const;
    Calculator& calculator() const;
    TotalSum& totals() const;

    Receivers _receivers;
    TotalSum* _totals = nullptr;
    std::optional<Color> _toolsFill;  // until the bar is connected
};

}  // namespace quillet
