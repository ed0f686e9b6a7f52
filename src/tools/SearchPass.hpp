#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/model/ListNode.hpp"

namespace quillet {

class ListBrowser;
class ListView;
class ListViewButton;

// One filtering pass of the search over a list view: the view then shows, in list order, the
// items whose text holds the query. Each slot of the screen turns over from what it showed to
// what it shows now, 40 ms after the slot above; a slot left without a row turns to nothing on a
// stand-in row that goes once turned. The view refuses input until the last slot has turned.
class SearchPass {
public:
    static constexpr double kTurnStep = 40;  // ms between the turns of neighbouring slots

    explicit SearchPass(ListBrowser& lists);
    ~SearchPass();
    SearchPass(const SearchPass&) = delete;
    SearchPass& operator=(const SearchPass&) = delete;

    // Filters the view by the query and turns its slots; `onEnd` follows the turn of the last
    // one (a pass run meanwhile takes its place and its end).
    void run(ListView& view, const std::string& query, std::function<void()> onEnd);
    bool isRunning() const { return static_cast<bool>(_onEnd); }

    // Whether the text holds the query as plain text, both upper-cased by the case tables; an
    // empty query is in every text. The query comes upper-cased, `scratch` is a reused buffer.
    static bool holds(std::string_view text, std::string_view upperQuery, std::string& scratch);
    // The view's filter for a query: each item's text is upper-cased once per pass.
    static std::function<bool(const ListNode&)> matcher(std::string_view query);

    // Stand-in rows still turning, for dumps and checks.
    std::size_t standIns() const { return _standIns.size(); }

private:
    void finish(std::uint64_t pass, const std::weak_ptr<ListView>& view);
    void dropStandIn(const ListViewButton& row);

    ListBrowser& _lists;
    std::vector<std::shared_ptr<ListViewButton>> _standIns;
    std::function<void()> _onEnd;
    std::uint64_t _pass = 0;
    std::uint64_t _endTimer = 0;
    std::shared_ptr<char> _alive = std::make_shared<char>();
};

}  // namespace quillet
