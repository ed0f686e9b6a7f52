#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "keyboard/EditableText.hpp"
#include "list/GestureEvent.hpp"
#include "platform/display/Group.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/time/Timers.hpp"
#include "shell/model/ListNode.hpp"

namespace quillet {

class ListBrowser;
class ListViewButtonGraphics;
class MonoKeyboard;
class ToolsButton;

// The search field of the tools bar: the query, typed with the on-screen keyboard, shows at the
// left of the bar, and the open list is filtered to the items whose text holds it while it is
// typed. The first keystroke after a quiet while starts a filtering pass 200 ms later; passes then
// follow back to back until the list shows the query on screen, a loading icon turning in the
// search button's place meanwhile. Enter sends the keyboard away and keeps the filtered list; a
// touch on the field brings the keyboard back.
class SearchField : public EditableText, public std::enable_shared_from_this<SearchField> {
public:
    static constexpr double kWaitMs = 200;     // from a first keystroke to the first pass
    static constexpr double kTurnMs = 900;     // one turn of the loading icon
    static constexpr double kFadeInMs = 200;   // the field's fade in, after as long a wait
    static constexpr double kLoadingMs = 200;  // the loading icon's coming and going

    struct Parts {
        ListBrowser& lists;
        MonoKeyboard& keyboard;
        ToolsButton& button;                              // the search button: the cancel button meanwhile
        std::shared_ptr<ListViewButtonGraphics> display;  // the query display, one for the whole run
        GroupPtr bar;
        RectShapePtr barBackground;     // what the query is read on
        double screenHeight;            // picks the size of the loading icon's image
        std::function<void()> runPass;  // a pass reading `query()`; it ends in `passEnded`
        std::function<void()> close;    // the bar back to its start view
    };

    // The touch area lies at x, y in the bar, `width` by `height`.
    SearchField(Parts parts, double x, double y, double width, double height);
    ~SearchField() override;
    SearchField(const SearchField&) = delete;
    SearchField& operator=(const SearchField&) = delete;

    // Starts with the open list's last query, the keyboard on it when asked.
    void open(bool withKeyboard);
    // The filter stays on the list.
    void removeSelf();

    // The query filtering reads: empty from Enter until the field is touched again.
    std::string query() const { return _query.value_or(""); }
    const std::string& shownQuery() const { return *_data->text; }
    // The query of the latest pass.
    const std::string& lastFiltered() const { return _lastFiltered; }
    // A pass that filtered with `passQuery` has ended: the next follows at once while the list
    // is behind the query shown.
    void passEnded(const std::string& passQuery);
    bool isLoadingShown() const { return _loadingShown; }
    bool isCycling() const { return _cycling; }
    // The keyboard is up on the field.
    bool isTyping() const;
    const ImageObjectPtr& loadingIcon() const { return _loadingIcon; }

    // What the keyboard edits: the query, drawn in the query display.
    std::string& text() override { return *_data->text; }
    void updateData() override;
    TextObject* drawnText() override;
    BandShades bandBehindText() const override;
    void showEditing(bool editing) override;
    void keepInView(double from, double to) override;

private:
    void onChange();
    void onSubmitted();
    void eventTouch(const GestureEvent& e);
    void focusKeyboard();
    void showLoading();
    void hideLoading();
    void spinLoadingIcon();

    Parts _parts;
    ListNodePtr _data;                  // its text is the query the keyboard edits
    std::optional<std::string> _query;  // what filtering reads, from opening until Enter
    bool _dropQueryAtEnd = false;       // Enter came while the list was behind the query
    std::string _lastFiltered;
    double _width;
    RectShapePtr _touchArea;
    ImageObjectPtr _loadingIcon;
    bool _loadingShown = false;
    bool _cycling = false;  // from a first keystroke until the list shows the query
    Timers::Id _wait = 0;   // the 200 ms before a cycle's first pass
    bool _touchBegan = false;
    bool _removed = false;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
