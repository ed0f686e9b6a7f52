/*
 * Turns the list browser's questions and hand-overs into calls on the components that answer them,
 * and keeps no list state of its own. Each private accessor checks one pointer and throws
 * std::logic_error while it is null; most public methods go through such an accessor. The room and
 * colour of the total sum bar and the colours of the tools bar test the pointer themselves,
 * because they may be asked before the bars are connected. The pointers are not owned. A connect()
 * after connectTools() replaces that pointer too, so the order matters unless its set carries the
 * tools bar as well.
 */
#include "shell/ListWiring.hpp"

#include <stdexcept>

#include "calculator/TotalSum.hpp"
#include "calculator/row/Calculator.hpp"
#include "colour/ColorPicker.hpp"
#include "list/ItemCreator.hpp"
#include "list/RowRemoval.hpp"
#include "list/RowReorder.hpp"
#include "list/RowSwipe.hpp"
#include "tools/ToolsMenu.hpp"

namespace quillet {

// Const, yet it gives a mutable reference: the constness covers the pointer held here and not the
// component behind it. The const questions below rely on this, as do the other accessors.
Calculator& ListWiring::calculator() const {
    if (!_receivers.calculator)
        throw std::logic_error("a calculator hand-over came before the calculator was connected");
    return *_receivers.calculator;
}

bool ListWiring::openCalculator(ListView& view, ListViewButton& row, double x, double y) {
    return calculator().open(view, row, x, y);
}

bool ListWiring::isCalculatorOpen(const ListView& view) const {
    return calculator().isOpen(view);
}

ItemCreator& ListWiring::creator() const {
    if (!_receivers.creator)
        throw std::logic_error("a create hand-over came before the item creator was connected");
    return *_receivers.creator;
}

RowRemoval& ListWiring::removal() const {
    if (!_receivers.removal)
        throw std::logic_error("a removal question came before the removal was connected");
    return *_receivers.removal;
}

RowSwipe& ListWiring::swipe() const {
    if (!_receivers.swipe) throw std::logic_error("a swipe came before the row swipe was connected");
    return *_receivers.swipe;
}

RowReorder& ListWiring::reorder() const {
    if (!_receivers.reorder) throw std::logic_error("a hold came before the row reorder was connected");
    return *_receivers.reorder;
}

KeyBoard& ListWiring::textEntry() const {
    if (!_receivers.textEntry) throw std::logic_error("the text entry was asked before it was connected");
    return *_receivers.textEntry;
}

ToolsMenu& ListWiring::tools() const {
    if (!_receivers.tools) throw std::logic_error("the tools bar was asked before it was connected");
    return *_receivers.tools;
}

TotalSum& ListWiring::totals() const {
    // This pointer lies outside the receivers and is set by connectTotals() alone, so a later
    // connect() leaves it as it is.
    if (!_totals) throw std::logic_error("the total sum bar was asked before it was connected");
    return *_totals;
}

double ListWiring::totalBarShare() const {
    // Tests the pointer directly, since totals() would throw for a layout that is worked out
    // before the bar is connected.
    return _totals ? _totals->share() : 0;
}

void ListWiring::totalBarColor(Color c) {
    // A colour that comes before the bar is dropped, not kept as the tools fill is.
    if (_totals) _totals->updateColor(c);
}

void ListWiring::totalBarUpdate(bool animate) {
    totals().updateValue(animate);
}

void ListWiring::totalBarIn(double delay) {
    totals().animateIn(delay);
}

// Hands the tween of the closing animation to the caller, who can wait on it or chain to it;
// hideTotalBar() starts the same animation and lets the tween go.
TweenPtr ListWiring::totalBarOut() {
    return totals().animateOut();
}

void ListWiring::hideTotalBar() {
    totals().animateOut();
}

void ListWiring::showTotalBar(double delay) {
    totals().animateIn(delay);
}

void ListWiring::connectTools(ToolsMenu& tools) {
    _receivers.tools = &tools;
    // Of several fills sent before the bar came, only the last is left: after red and then blue,
    // the bar is painted blue, once. With none kept, the bar's background is not touched.
    if (_toolsFill) tools.setBackground(*_toolsFill);
}

bool ListWiring::isSearchFieldOpen() const {
    return tools().isSearchFieldOpen();
}

void ListWiring::toolsSetColor(int colorIndex) {
    if (_receivers.tools) _receivers.tools->setColor(colorIndex);
}

void ListWiring::toolsBackground(Color fill) {
    // Once the bar is connected a fill goes straight to it, and the kept one is no longer updated.
    if (_receivers.tools)
        _receivers.tools->setBackground(fill);
    else
        _toolsFill = fill;
}

void ListWiring::toolsGotoStart(bool keepKeyboard) {
    tools().gotoStart(keepKeyboard);
}

void ListWiring::toolsUpdate() {
    tools().update();
}

void ListWiring::toolsOpenSearchView() {
    tools().openSearchView();
}

void ListWiring::toolsFlipBackSortMenu() {
    tools().flipBackSortMenu();
}

void ListWiring::toolsFront() {
    tools().toFront();
}

// Throws before the bar is connected instead of answering false, so it cannot be used to find out
// whether there is a bar.
bool ListWiring::isToolsBarShown() const {
    return tools().isVisible();
}

void ListWiring::fadeBackButton(double alpha, double delay) {
    tools().fadeBackButton(alpha, delay);
}

std::optional<Bounds> ListWiring::cornerButtonBounds() const {
    return tools().cornerButtonBounds();
}

ColorPicker& ListWiring::picker() const {
    if (!_receivers.picker) throw std::logic_error("the colour picker was asked before it was connected");
    return *_receivers.picker;
}

void ListWiring::showColorPicker(int colorIndex, double delay, std::function<void(int)> onChosen) {
    // The callback is this method's own copy and is given up here, so it must not be used after
    // this call.
    picker().animateIn(colorIndex, delay, std::move(onChosen));
}

void ListWiring::hideColorPicker() {
    picker().animateOut();
}

bool ListWiring::isColorPickerShown() const {
    return picker().isShown();
}

bool ListWiring::isKeyboardUp() const {
    return textEntry().isKeyboardUp();
}

void ListWiring::expectFocus(double withinMs) {
    textEntry().expectFocus(withinMs);
}

void ListWiring::setFocus(ListViewButton& row, ListView& view, Easing easing, double delay) {
    textEntry().setFocus(row, view, easing, delay);
}

// Gives a reference and not a copy: a caller that assigns or resets the text changes it for the
// text entry too, and must not hold on to it longer than that component lives.
std::optional<std::string>& ListWiring::lastText() {
    return textEntry().lastText();
}

// The swipe's steps go to RowSwipe, while isRemoving() is answered by RowRemoval, so a removal
// needs both connected.
void ListWiring::beginRemove(ListView& view, double dx) {
    swipe().follow(view, dx);
}

void ListWiring::endRemove(ListView& view) {
    swipe().release(view);
}

void ListWiring::startReorder(ListView& view) {
    reorder().lift(view);
}

void ListWiring::moveReorder(ListView& view, double fingerY) {
    reorder().follow(view, fingerY);
}

void ListWiring::dropReorder(ListView& view) {
    reorder().drop(view);
}

bool ListWiring::isReordering(const ListView& view) const {
    return reorder().isReordering(view);
}

bool ListWiring::isRemoving(const ListView& view) const {
    return removal().isRemoving(view);
}

void ListWiring::animateThenCreate(ListView& view) {
    creator().animateThenCreate(view);
}

void ListWiring::startFirstItem(ListView& view) {
    creator().startFirstItem(view);
}

void ListWiring::pinchInsertStarted(ListView& view, const GestureEvent& e) {
    creator().pinchStarted(view, e);
}

void ListWiring::pinchInsertChanged(ListView& view, const GestureEvent& e) {
    creator().pinchChanged(view, e);
}

void ListWiring::pinchInsertEnded(ListView& view, const GestureEvent& e) {
    creator().pinchEnded(view, e);
}

bool ListWiring::isInsertingByPinch(const ListView& view) const {
    return creator().isInsertingByPinch(view);
}

}  // namespace quillet
