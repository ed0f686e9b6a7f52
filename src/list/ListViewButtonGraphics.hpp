#pragma once
#include <functional>
#include <memory>
#include <string>

#include "calculator/CalculatorPlate.hpp"
#include "colour/TextContrast.hpp"
#include "keyboard/EditableText.hpp"
#include "list/ListServices.hpp"
#include "platform/display/Group.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"
#include "shell/model/ListNode.hpp"

namespace quillet {

class ListLayout;

// One drawn row: a band of the row height shaded from its list's colour, the text on the left
// and a check box (items) or a count (lists) on the right. Built at start-up and lent to rows
// while they are on screen; redraws only the layers whose input changed.
class ListViewButtonGraphics : public Group {
public:
    // Drawn in `font` to the layout's row size and screen width.
    ListViewButtonGraphics(const ListLayout& layout, const std::string& font, const ListServices& services,
                           const ListNodePtr& node);

    void updateData(const ListNodePtr& node);
    void setText(const std::string& text);
    // While edited (a window ending at `windowEnd` in the row's space, or a quarter row before
    // a list's count) the text keeps its full size and shows only inside the window, from a
    // quarter row in, scrolled sideways; none draws it as at rest again, shrunk to fit.
    void showEditing(std::optional<double> windowEnd);
    // Scrolls as little as needed to bring the span from `from` to `to`, measured from the
    // drawn text's left edge, into the window; nothing at rest.
    void keepInView(double from, double to);
    void update();
    void animateToValue(double value, std::function<void()> handler = {});
    void mouseOver(double delay = 0);
    // A button standing over the check box (the text entry's add button) hides it meanwhile.
    void setChecksCovered(bool covered);
    void endMouseOver();
    // The band as it is seen now, the overlay over the base band, at the row's top and bottom.
    BandShades band() const;

    // The layers, for readers.
    const TextObjectPtr& text() const { return _text; }
    // Holds the text (and the selection's highlight behind it): what the edit's window clips
    // and scrolls.
    const GroupPtr& textField() const { return _textField; }
    // How far the edited text is scrolled to the left; 0 at rest.
    double textScroll() const { return _textScroll; }
    const RectShapePtr& background() const { return _background; }
    const RectShapePtr& overlay() const { return _overlay; }
    const TextObjectPtr& information() const { return _information; }
    const ImageObjectPtr& emptyCheck() const { return _emptyCheck; }
    const ImageObjectPtr& filledCheck() const { return _filledCheck; }
    // The plates behind the numbers of the text; none without numbers or with the setting off.
    const CalculatorPlate* calculator() const { return _calculator.get(); }

    // The fold the row has reached and the completion it shows; `update` draws them.
    void foldTo(double scale) { _scale = scale; }
    void showCompleted(double completed) { _completed = completed; }
    // The text shows again after a flip's first half hid the row.
    void showText() { _text->isVisible = true; }

private:
    void fillGradients(int colorIndex);
    // Picks the text colours that read on the bands this row shows, open and done.
    void chooseLooks();
    void showTextLook(bool done, double fade);
    void placeInformation();
    void updateNumbers();
    // Keeps the scroll inside the text, and moves the field and its window to it.
    void placeTextField();
    // The edited text's window, from the text's left edge: up to the end given, and a quarter
    // row short of a list's count.
    double windowWidth() const;
    std::weak_ptr<ListViewButtonGraphics> weakSelf();

    ListNodePtr _data;
    std::optional<NodeKind> _type;  // of the node shown; none for a plain node
    double _scale = 1;              // fold, set by the row
    double _completed = 0;          // completion passed by the row
    double _mouseOverAlpha = 0;
    bool _isAnimating = false;
    RectShapePtr _flash, _background, _overlay, _shade, _lowerLine, _upperLine;
    TextObjectPtr _text, _information;
    GroupPtr _textField;
    std::optional<double> _windowEnd;  // while edited
    double _textScroll = 0;
    double _keptTo = 0;  // where the span last kept in view ends
    ImageObjectPtr _emptyCheck, _filledCheck;
    std::unique_ptr<CalculatorPlate> _calculator;

    const ListLayout& _layout;
    const ListServices& _services;
    std::function<void()> _handler;
    double _checkScale = 1;
    bool _checksForNode = false;
    bool _checksCovered = false;
    TextLook _openLook, _doneLook;
    double _doneAlpha = 0.5;  // the text's opacity once done
    // What the layers show now; NaN marks a value stale.
    double _drawnScale, _drawnFlash, _drawnCompleted;
};

using ListViewButtonGraphicsPtr = std::shared_ptr<ListViewButtonGraphics>;

}  // namespace quillet
