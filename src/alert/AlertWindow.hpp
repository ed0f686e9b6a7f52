#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/EventDispatcher.hpp"
#include "foundation/InputCapture.hpp"
#include "foundation/TimeWarp.hpp"
#include "platform/display/Group.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/input/Input.hpp"
#include "platform/time/Timers.hpp"
#include "utils/MultilineText.hpp"

namespace quillet {

class AlertButton;
struct AlertShared;
struct TouchEvent;

enum class AlertEvent { onClick };

// The one dialog: a panel that drops in from the top with a message and a column of buttons,
// and announces the chosen button's 1-based index ("onClick": `value`, `length`) once it has
// slid away. While it is on screen it owns the input: it follows one finger itself, lights the
// button under it, and chooses the button the finger is lifted on.
class AlertWindow : public EventDispatcher<AlertEvent>, public std::enable_shared_from_this<AlertWindow> {
    struct Key {};  // windows are made through `create` only

public:
    // `refused` is a window's state until it is shown; `create` hands out none in it.
    enum class State { refused, entering, open, leaving, removed };

    // Creates and shows the window at once. The window is refused (nothing is made or shown)
    // when it asks for no button or for more buttons than the pool has free: its answers would
    // otherwise mean something else than the caller's labels. A refused window would never
    // announce, so its caller would wait for good; it has nothing to wait on instead.
    [[nodiscard]] static std::shared_ptr<AlertWindow> create(const std::shared_ptr<AlertShared>& shared,
                                                             std::string text,
                                                             std::vector<std::string> labels);
    AlertWindow(Key, const std::shared_ptr<AlertShared>& shared, std::string text,
                std::vector<std::string> labels);
    AlertWindow(const AlertWindow&) = delete;
    AlertWindow& operator=(const AlertWindow&) = delete;
    ~AlertWindow();

    // Choosing button i (1-based): the window slides up and announces i at the end. Only while
    // the window is entering or open.
    void dismiss(int i);

    State state() const { return _state; }
    bool isRefused() const { return _state == State::refused; }
    // Whether the window listens to the screen's touches (from 1 ms after creation until dismissal).
    bool isTracking() const { return _touchListener != 0; }
    // Whether the window holds the screen (from its creation until it has slid away), and whether
    // it is the owner in charge: none opened over it holds the screen.
    bool holdsScreen() const { return _claim.isHeld(); }
    bool isInCharge() const { return _claim.isInCharge(); }
    int length() const { return static_cast<int>(data.size()); }
    // M: the height of the laid-out message.
    double messageHeight() const { return _messageHeight; }
    double height() const { return _height; }

    std::string text;
    std::vector<std::string> data;  // the labels, in display order
    std::vector<std::shared_ptr<AlertButton>> _button;
    std::optional<int> value;
    std::optional<std::int64_t> currentId;  // the tracked touch

    GroupPtr group;
    RectShapePtr panel;
    MultilineTextPtr message;

private:
    void claim(AlertShared& s);
    void forgetTouch();
    void build(AlertShared& s);
    void enter(AlertShared& s);
    void startTracking();
    void stopTracking(AlertShared& s);
    void onTouch(const TouchEvent& e);
    void layoutButtons();
    void paint(AlertShared& s);
    void finish();

    std::weak_ptr<AlertShared> _shared;
    State _state = State::refused;
    double _messageHeight = 0;
    double _height = 0;
    Input::Id _touchListener = 0;
    Timers::Id _trackingTimer = 0;
    TweenPtr _entrance;
    InputCapture::Claim _claim;
};

}  // namespace quillet
