#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/CalculatorButton.hpp"
#include "foundation/InputCapture.hpp"
#include "platform/json/Json.hpp"
#include "utils/WholeNumber.hpp"

namespace quillet {

class CalculatorBubble;
class ListBrowser;
class ListView;
class ListViewButton;
class TextObject;

// What the calculator counts: the number as the text holds it, the change made so far, and the
// result, which never goes below 0. Exact for numbers of any length.
class CalculatorCount {
public:
    explicit CalculatorCount(std::string_view digits);

    // Adds a step; false when the result had to stop at 0, which then swallows the step.
    bool add(std::int64_t step);

    const WholeNumber& result() const { return _result; }
    // The change so far: -1, 0 or 1, and its size.
    int sign() const { return _sign; }
    const WholeNumber& change() const { return _change; }
    // Signed, as the dump shows it: "-3", "0", "12".
    std::string changeText() const;

private:
    WholeNumber _value, _result, _change;
    int _sign = 0;
};

// The calculator on a number of an item's row: the number lifts out of the text and grows,
// minus and plus buttons appear at the row's right end, and a bubble shows the change. It holds
// the screen while open; a touch that ends off the row, or two seconds without a change, closes
// it and writes the counted number into the item's text where the number stood.
class Calculator {
public:
    struct Services {
        ListBrowser& lists;  // the rows' geometry, font, colour and drawing services
        InputCapture& capture;
        CalculatorButton::Services buttons;
        std::function<void()> wrote;    // the item's text was written: a change to keep
        std::function<void()> removed;  // gone from the screen: the totals count again
    };
    static constexpr double kAutoCloseMs = 2000;

    explicit Calculator(Services services);
    ~Calculator();
    Calculator(const Calculator&) = delete;
    Calculator& operator=(const Calculator&) = delete;

    // A tap at screen point (x, y) on a row of the view: opens on the number under it, if the
    // row shows plates and no calculator is open; true when it opened.
    bool open(ListView& view, ListViewButton& row, double x, double y);
    // The view's calculator: open, and not yet closing.
    bool isOpen(const ListView& view) const;
    // A calculator is open and counting; closing ends it at once.
    bool isActive() const;
    // Closes as a touch off the row would; the text is written at once. Nothing when none is
    // open.
    void close();

    // What a dump shows: open or not, the number, the change and the result; the buttons.
    Json describe() const;

    // The open calculator's parts, for a look at them; none while none is open.
    const CalculatorCount* count() const;
    std::shared_ptr<CalculatorButton> minusButton() const;
    std::shared_ptr<CalculatorButton> plusButton() const;
    const TextObject* resultText() const;
    const CalculatorBubble* bubble() const;

private:
    struct Session;
    void click(const std::shared_ptr<Session>& s, const CalculatorButton& button);
    void onTouch(const std::shared_ptr<Session>& s, const TouchEvent& e);
    void armTimer(const std::shared_ptr<Session>& s);
    void close(const std::shared_ptr<Session>& s);
    void showResult(Session& s);
    void fadeAway(const std::shared_ptr<Session>& s);

    Services _services;
    std::shared_ptr<Session> _session;               // the open one, and closing
    std::vector<std::shared_ptr<Session>> _leaving;  // closed, fading away
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
