/*
 * Turns a list into plain text and passes it to a composer or the clipboard, according to the
 * button chosen. The labels and the handling of the answer both go through secondWay(), which
 * keeps a button and its action in step. A composer that reports failure leads to copyInstead().
 */
#include "list/ListSharing.hpp"

#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "platform/system/Clipboard.hpp"
#include "platform/system/System.hpp"
#include "utils/Utils.hpp"

namespace quillet {

std::string ListSharing::shareText(const ListNode& list) {
    std::string out;
    if (!list.data) return out;
    // Five spare bytes per child hold the space, the three-byte UTF-8 tick and the line feed: a
    // ticked "Milk" takes 4 + 5 = 9.
    std::size_t size = 0;
    for (const auto& child : *list.data) size += (child->text ? child->text->size() : 0) + 5;
    out.reserve(size);
    for (const auto& child : *list.data) {
        if (child->text) out += *child->text;
        if (child->isCompleted()) out += " \u2713";
        out += '\n';
    }
    return out;
}

std::string ListSharing::mailSubject(const ListNode& list) {
    return "I have shared the list \"" + list.text.value_or("") + "\"";
}

std::string ListSharing::mailBody(const std::string& shareText) {
    return shareText + "\n\n This list was created with Quillet.";
}

ListSharing::SecondWay ListSharing::secondWay() const {
    const DeviceInfo& device = _system.info();
    // On a Kindle the second button is "Cancel".
    if (Utils::isKindle(device)) return SecondWay::none;
    // A model still at its default value marks a desktop.
    return device.model == DeviceInfo{}.model ? SecondWay::copy : SecondWay::message;
}

std::vector<std::string> ListSharing::choices() const {
    switch (secondWay()) {
        case SecondWay::message:
            return {"Email", "Message", "Cancel"};
        case SecondWay::copy:
            return {"Email", "Copy", "Cancel"};
        case SecondWay::none:
            break;
    }
    // "Cancel" is answer 2 here, the same value as `second`, so share() must ask secondWay() again
    // before acting.
    return {"Email", "Cancel"};
}

void ListSharing::share(const ListNode& list, int value) {
    if (value == mail) {
        const std::string text = shareText(list);
        // The fallback copies the bare list, without the closing line that mailBody() adds.
        if (!_system.showMailComposer({}, mailSubject(list), mailBody(text))) copyInstead(text);
        return;
    }
    if (value != second) return;
    switch (secondWay()) {
        case SecondWay::message: {
            const std::string text = shareText(list);
            if (!_system.showMessageComposer(text)) copyInstead(text);
            return;
        }
        case SecondWay::copy:
            _clipboard.setText(shareText(list));
            return;
        case SecondWay::none:
            return;
    }
}

void ListSharing::copyInstead(const std::string& text) {
    _clipboard.setText(text);
    // Refused only while every button is in use; the text is on the clipboard all the same.
    (void)_alerts.show(kNotOpened, {"OK"});
}

}  // namespace quillet
