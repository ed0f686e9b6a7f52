#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculator/CalculatorButton.hpp"
#include "foundation/Equations.hpp"
#include "list/ItemCreator.hpp"
#include "list/ListServices.hpp"
#include "platform/time/Timers.hpp"

namespace quillet {

class ListBrowser;
class ListView;
class ListViewButton;
class MonoKeyboard;
class RowRemoval;
class TouchGesture;
class System;

// What an edit asks of the components above the text entry: the tools bar's back button, the
// total sum bar, the colour picker.
class EditSurroundings {
public:
    virtual ~EditSurroundings() = default;
    virtual bool isToolsBarShown() const = 0;
    virtual void fadeBackButton(double opacity, double delay) = 0;
    virtual void hideTotalBar() = 0;
    virtual void showTotalBar(double delay) = 0;
    // The picker of a list's colour, shown while the list's name is edited.
    virtual void showColorPicker(int colorIndex, double delay, std::function<void(int)> onChosen) = 0;
    virtual void hideColorPicker() = 0;
    virtual bool isColorPickerShown() const = 0;
};

// Runs the editing of one row: brings the row to the top of the screen, dims the rest of the
// list, opens the on-screen keyboard on the row's text and offers an add button that starts the
// next item; when the keyboard goes, undoes all of it and hands a row left empty back to the list
// for removal. At most one row is edited at a time. There is no cancel: every key changes the
// node at once.
class KeyBoard : public RowEditing {
public:
    struct Parts {
        ListBrowser& lists;
        const ListServices& services;
        MonoKeyboard& keyboard;
        ItemCreator& creator;
        RowRemoval& removal;
        TouchGesture& gesture;
        System& system;
        EditSurroundings& surroundings;
        CalculatorButton::Services buttons;
    };

    explicit KeyBoard(Parts parts);
    ~KeyBoard() override;
    KeyBoard(const KeyBoard&) = delete;
    KeyBoard& operator=(const KeyBoard&) = delete;

    // Starts an edit of the row (remembering its text as `lastText` even while one runs).
    void expectFocus(double withinMs) override;
    void setFocus(ListViewButton& row, ListView& view, Easing easing = Easing::InOutExpo,
                  double delay = 0) override;
    // Ends the edit; the keyboard calls it every time it hides.
    void destroy();
    // The add button: the next blank item takes the top row, the one just typed moves down.
    void createNew();
    // After every key: the add button shows while the text is not empty.
    void updateAddButton();

    bool isActive() const { return active; }
    // An edit has ended and its list is still sliding back; the closing step follows.
    bool isClosing() const { return _closing.has_value(); }
    // The on-screen keyboard is up on an edit (rows scrolling into view are dimmed meanwhile).
    bool isKeyboardUp() const { return !destroyed; }
    const std::shared_ptr<ListViewButton>& editedRow() const { return button; }
    const std::shared_ptr<CalculatorButton>& addButton() const { return _addButton; }

    // The row's text when the last edit was asked for; the removal puts it back when the user
    // keeps a list whose name was erased.
    std::optional<std::string>& lastText() override { return _lastText; }

private:
    // Shows or hides the add button, which takes the place of the edited row's check box.
    void showAddButton(bool show, double delay = 0);
    void dim(ListView& view, ListViewButton& edited);
    void undim(const std::vector<std::shared_ptr<ListViewButton>>& rows, double delay);
    void animateBrightness(double to, double time, double delay);
    void closingStep();
    std::shared_ptr<ListBrowser> browserHandle() const;
    bool editsAllLists() const;
    // Hands the finished edit of the row to the undo history: a new node kept, a text or colour
    // changed, or a text erased (its removal follows).
    void recordEdit(ListViewButton& row, ListView& view);

    Parts _parts;
    std::optional<std::string> _lastText;
    // The edited node as the edit found it.
    std::string _textBefore;
    std::optional<int> _colorBefore;
    std::optional<std::vector<NumberEntry>> _numbersBefore;
    std::optional<bool> _listNumbersBefore;  // whether its list held numbers
    bool active = false;
    bool destroyed = true;
    std::weak_ptr<ListView> listView;
    std::shared_ptr<ListViewButton> button;
    std::optional<double> lastScroll;
    std::vector<std::shared_ptr<ListViewButton>> buttons;  // the rows the last dimming dimmed
    // What the closing step of an ended edit undoes, while it is due: the list edited, the list
    // on screen when the edit ended (sliding back), and the list that removes the emptied row.
    struct Closing {
        std::weak_ptr<ListView> edited, onScreen, remove;
    };
    std::optional<Closing> _closing;
    Timers::Id _closingTimer = 0;
    std::shared_ptr<CalculatorButton> _addButton;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
