#pragma once
#include <functional>
#include <memory>
#include <string>

#include "foundation/TimeWarp.hpp"
#include "platform/display/Color.hpp"
#include "platform/display/Group.hpp"
#include "platform/display/ImageObject.hpp"
#include "platform/display/Shapes.hpp"
#include "platform/display/TextObject.hpp"
#include "platform/json/Json.hpp"
#include "shell/model/ListNode.hpp"
#include "utils/WholeNumber.hpp"

namespace quillet {

class Display;
class SettingsManager;

// The bar one row high that slides up from the bottom while the open list holds numbers: the
// sum of the numbers of its open items beside an empty box, of its ticked items beside a filled
// one. The list leaves room for the share of a row it takes. It never watches the list: the
// totals are recomputed when told.
class TotalSum {
public:
    struct Services {
        Display& display;
        TimeWarp& timeWarp;
        const SettingsManager& settings;  // the setting `calculator` lets the bar show
        double rowHeight;
        double screenWidth;
        double usableHeight;  // the bar's bottom edge
        double rowTextSize;   // the totals are drawn 1.4 times as large
        std::string font;
        double listAnimationMs;  // the list's fold time, which the slides follow
        // The list on screen; none before the first one opens.
        std::function<ListNodePtr()> openList;
    };

    // Made hidden below the screen, in `parent`.
    TotalSum(Services services, const GroupPtr& parent);
    ~TotalSum();
    TotalSum(const TotalSum&) = delete;
    TotalSum& operator=(const TotalSum&) = delete;

    // The totals of the open list's own items, counted again; shown at once, or moved to.
    void updateValue(bool animate = true);
    // The slide started, or none when there is nothing to start.
    TweenPtr animateIn(double delay = 0);
    TweenPtr animateOut(double delay = 0);
    // The background follows the list's colour while any of the bar shows.
    void updateColor(Color listColor);

    // How far the bar has slid in: the share of a row the list leaves for it.
    double share() const { return _motion->procent; }
    // Shown or sliding in.
    bool isShown() const { return _animated; }
    // The texts the bar shows now.
    const std::string& openText() const { return _open.text->text(); }
    const std::string& completedText() const { return _completed.text->text(); }
    // The sums at rest, exactly.
    const WholeNumber& openSum() const { return _open.sum; }
    const WholeNumber& completedSum() const { return _completed.sum; }
    const GroupPtr& group() const { return _group; }
    const GroupPtr& totalsGroup() const { return _totals; }
    Json describe() const;

private:
    // The values animated: the slide and the two totals on their way.
    struct Motion {
        double procent = 0;
        double open = 0, completed = 0;
    };
    // One total: its exact sum and the text that shows it, redrawn only when the shown whole
    // number changes.
    struct Total {
        WholeNumber sum;
        TextObjectPtr text;
        double shown = -1;  // the rounded value the text holds; -1 when it holds the exact sum
        void showExact();
        void showNear(double value);
    };

    bool enabled() const;
    void moveBar();
    // Places the pieces: at once, or half of the way left on each frame while the totals move.
    void layout(bool animate);
    void follow(TweenPtr& running, TweenPtr next);

    Services _services;
    const double _S, _W;
    std::shared_ptr<Motion> _motion = std::make_shared<Motion>();
    GroupPtr _group;   // the bar, at the bottom edge less the share slid in
    RectShapePtr _bg;  // the screen's width, one row high
    GroupPtr _totals;  // the boxes and the totals, right-aligned and shrunk to fit
    ImageObjectPtr _emptyBox, _filledBox;
    Total _open, _completed;
    bool _animated = false;
    TweenPtr _slide, _count, _settle;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
