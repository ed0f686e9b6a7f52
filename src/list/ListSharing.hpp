#pragma once
#include <string>
#include <vector>

#include "shell/model/ListNode.hpp"

namespace quillet {

class Alerts;
class Clipboard;
class System;

// Sending a list to someone as plain text: by mail, by text message, or, on a desktop, which has
// no message composer, by copying it. The composers run on their own; the user addresses the
// message there. When no program takes the address the text goes to the clipboard, and the user
// is told so.
class ListSharing {
public:
    // The question of the share window, and its answers' values (1-based).
    static constexpr const char* kQuestion = "Choose how you want to share this list.";
    enum Choice { mail = 1, second = 2 };  // `second`: the message, or the copy on a desktop
    static constexpr const char* kNotOpened =
        "No program could take the list to send it. It has been copied: paste it where you want it.";

    ListSharing(System& system, Clipboard& clipboard, Alerts& alerts)
        : _system(system), _clipboard(clipboard), _alerts(alerts) {}

    // Each direct child's text, " ✓" for a ticked one, and a line feed after every one.
    static std::string shareText(const ListNode& list);
    static std::string mailSubject(const ListNode& list);
    static std::string mailBody(const std::string& shareText);

    // The labels of the share window: "Email", the second way when the device has one, "Cancel".
    std::vector<std::string> choices() const;
    // `value` is the share window's answer; "Cancel" does nothing.
    void share(const ListNode& list, int value);

private:
    enum class SecondWay { message, copy, none };
    SecondWay secondWay() const;
    void copyInstead(const std::string& text);

    System& _system;
    Clipboard& _clipboard;
    Alerts& _alerts;
};

}  // namespace quillet
