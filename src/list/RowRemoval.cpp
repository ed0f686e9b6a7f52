#include "list/RowRemoval.hpp"

#include "foundation/DisplayPool.hpp"
#include "list/ItemCreator.hpp"
#include "list/ListBrowser.hpp"
#include "list/ListView.hpp"
#include "list/ListViewButton.hpp"
#include "list/ListViewButtonGraphics.hpp"
#include "platform/time/Timers.hpp"
#include "sound/SoundManager.hpp"
#include "timer/MonoTimer.hpp"

namespace quillet {

RowRemoval::RowRemoval(ListBrowser& browser, const ListServices& services, AskUser ask, RowEditing& editing)
    : browser_(browser), services_(services), ask_(std::move(ask)), editing_(editing) {}

RowRemoval::~RowRemoval() = default;

bool RowRemoval::isRemoving(const ListView& view) const {
    return removal_ && removal_->view.lock().get() == &view;
}

void RowRemoval::removeTouchedRow(ListView& view) {
    browser_.functionGraphics2->isVisible = false;
    const auto& row = view.touchedRow();
    if (!row || removal_) return;
    removal_ = Removal{view.weak_from_this(), row};
    view.setAnimating(true);
    const ListNode& node = *row->_data;
    if (node.isCheckbox() || node.childCount() == 0) {
        finishRemoval();
        return;
    }
    std::weak_ptr<char> alive = alive_;
    ask_(
        "The list contains " + std::to_string(node.childCount()) + " items. Do you want to delete this list?",
        {"Yes", "No"}, [this, alive](int choice) {
            if (!alive.expired()) answered(choice);
        });
}

void RowRemoval::answered(int choice) {
    if (!removal_) return;
    if (choice == 1) {
        finishRemoval();
        return;
    }
    const auto& row = removal_->row;
    std::optional<std::string>& lastText = editing_.lastText();
    if (row->_data->text.value_or("").empty() && lastText) {
        row->_data->text = *lastText;
        lastText.reset();
        row->updateData();
    }
    slideBack();
}

void RowRemoval::slideBack() {
    auto view = removal_->view.lock();
    const auto row = removal_->row;
    if (view) view->setActive(false);
    TweenSettings back{.time = 200, .transition = Easing::OutExpo};
    std::weak_ptr<ListViewButton> weakRow = row;
    back.onUpdate = [weakRow] {
        if (auto r = weakRow.lock()) r->updatePosition();
    };
    std::weak_ptr<ListView> weakView = view;
    back.owner = alive_;
    back.onComplete = [weakView] {
        if (auto v = weakView.lock()) v->setActive(true);
    };
    services_.timeWarp.to(row, {{&ListViewButton::x, 0}}, std::move(back));
    if (view) view->setAnimating(false);
    removal_.reset();
}

void RowRemoval::finishRemoval() {
    auto view = removal_->view.lock();
    if (!view) {
        removal_.reset();
        return;
    }
    const auto& row = removal_->row;
    const double S = browser_.size, W = browser_.W;
    TimeWarp& tw = services_.timeWarp;
    view->setActive(false);
    ListViewButtonGraphics& next = *browser_.functionGraphics;
    next.isVisible = false;
    services_.sounds.playSound(SoundName::remove);

    if (browser_.removeIcon && browser_.removeIcon->isVisible)
        tw.to(browser_.removeIcon, {{&DisplayObject::alpha, 0}}, TweenSettings{.time = 200});

    // The next row waits below the window to slide in as the removed row folds.
    const auto& rows = view->windowRows();
    const std::size_t q = rows.empty() ? 0 : static_cast<std::size_t>(rows.back()->position);  // 0-based of q
    ListEntries& entries = view->entries();
    if (q < entries.size() && entries.size() > static_cast<std::size_t>(browser_.rows)) {
        ListNode& upcoming = *entries[q].node;
        if (!upcoming.color) upcoming.color = view->node()->color;
        next.updateData(entries[q].node);
        next.scale = 1;
        next.alpha = 1;
        next.x = 0;
        next.update();
        next.isVisible = false;  // shown by the fold step once it is on screen
        removal_->previewsNext = true;
    }
    TweenSettings out{.time = 160, .transition = Easing::InExpo};
    out.owner = alive_;
    out.onUpdate = [this] { stepRemoval(); };
    out.onComplete = [this] {
        if (!removal_) return;
        auto& r = removal_->row;
        services_.timeWarp.removeTweens(*r);
        TweenSettings fold{.time = 180, .transition = Easing::InExpo};
        fold.owner = alive_;
        fold.onUpdate = [this] { stepRemoval(); };
        fold.onComplete = [this] {
            services_.timers.after(
                5, [this] { completeRemoval(); }, alive_);
        };
        services_.timeWarp.to(r, {{&ListViewButton::scale, 0}}, std::move(fold));
    };
    tw.to(row, {{&ListViewButton::x, -W - S}}, std::move(out));
}

void RowRemoval::stepRemoval() {
    if (!removal_) return;
    auto view = removal_->view.lock();
    if (!view) return;
    view->onAnimate();
    const auto& rows = view->windowRows();
    if (!removal_->previewsNext || rows.empty()) return;
    // The preview stands directly below the last row and shows once its top is on screen.
    ListViewButtonGraphics& next = *browser_.functionGraphics;
    const auto& last = rows.back();
    next.y = last->y + last->getContentHeight();
    const double top = next.y + browser_.toolsOffset() + browser_.editOffset();
    next.isVisible = top > browser_.Hs - browser_.size;
}

void RowRemoval::completeRemoval() {
    if (!removal_) return;
    Removal removal = std::move(*removal_);
    removal_.reset();
    auto view = removal.view.lock();
    browser_.functionGraphics->isVisible = false;
    if (!view) return;
    ListEntries& entries = view->entries();
    const std::size_t index = entries.indexOf(*removal.row->_data);
    if (index == ListEntries::npos) return;
    const bool wasLast = index + 1 == entries.size();
    const ListNode& node = *removal.row->_data;
    if (node.timer && node.id) services_.itemTimers.removeTimer(*node.id);
    removal.row->showGraphics(false);
    entries.remove(index);
    removal.row->updateParentNumber();
    view->setAnimating(false);
    if (!wasLast) services_.sounds.playSound(SoundName::item_clank, {.pitch = 6});
    view->setTouchedRow(nullptr);
    view->setActive(true);
    view->releaseWindow();
    view->update();
}

}  // namespace quillet
