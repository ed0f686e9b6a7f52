// Sharing a list as text: by mail (no recipient, the title in the subject, a closing line), by
// text message, or on a desktop by the clipboard; an address no program takes leaves the text on
// the clipboard, and the user is told.
#include "alert/AlertWindow.hpp"
#include "alert/Alerts.hpp"
#include "list/ListSharing.hpp"
#include "list/ListTestSupport.hpp"
#include "platform/system/ComposerAddress.hpp"

namespace quillet::testing {
namespace {

// The ticks go on the items alone: the list's own completed count keeps what makeNode gave it, so
// the texts expected below rest on each item's completed field.
ListNodePtr listOf(const std::string& title, const std::vector<std::pair<std::string, bool>>& items) {
    auto list = makeNode(title);
    list->type = NodeKind::group;
    for (const auto& [text, ticked] : items) {
        auto item = makeItem(text);
        item->completed = ticked ? 1 : 0;
        list->children().push_back(item);
    }
    return list;
}

// Undoes percent encoding one byte at a time, so a UTF-8 character comes back from several
// escapes: "%E2%9C%93" gives the three bytes of the tick. A plus sign stays a plus sign, so a
// space written as "+" would show up as a mismatch.
std::string decoded(std::string_view encoded) {
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // An escape needs two characters after the percent sign: in "%41" i is 0 and 2 < 3 holds,
        // while a cut-off "%4" is copied as it stands. Digits that aren't hexadecimal make stoi
        // throw, which fails the test.
        if (encoded[i] == '%' && i + 2 < encoded.size()) {
            out.push_back(static_cast<char>(std::stoi(std::string(encoded.substr(i + 1, 2)), nullptr, 16)));
            // Steps over the two digits; the loop's own increment passes the percent sign.
            i += 2;
        } else {
            out.push_back(encoded[i]);
        }
    }
    return out;
}

// A mailto: address taken apart: recipients, subject, body; and whether it held nothing else.
struct Mail {
    std::string to, subject, body;
    // Stays false, with the three texts empty, when parseMailto gives up early.
    bool wellFormed = false;
};
// Cuts at the first "?" and the first "&". In "mailto:?subject=Hi&body=Yo" these are at 7 and 18,
// so the recipient is empty, the subject part is "subject=Hi" and the body part "body=Yo".
Mail parseMailto(const std::string& address) {
    Mail m;
    const std::string head = "mailto:";
    const auto q = address.find('?');
    const auto amp = address.find('&');
    if (address.rfind(head, 0) != 0 || q == std::string::npos || amp == std::string::npos) return m;
    m.to = address.substr(head.size(), q - head.size());
    const std::string subject = address.substr(q + 1, amp - q - 1);
    const std::string body = address.substr(amp + 1);
    // One question mark and one ampersand: nothing the text held became a part of its own.
    m.wellFormed = subject.rfind("subject=", 0) == 0 && body.rfind("body=", 0) == 0 &&
                   address.find('?', q + 1) == std::string::npos &&
                   address.find('&', amp + 1) == std::string::npos;
    // Decoding comes after the cutting, since an "&" or "?" from the list's text must still be an
    // escape while the separators are looked for. The 8 and the 5 below are the lengths of
    // "subject=" and "body=".
    m.subject = decoded(subject.substr(8));
    m.body = decoded(body.substr(5));
    return m;
}

// An item with no text still gets its line, an empty list gives no text at all, and quotes,
// ampersands and line breaks pass through unescaped: encoding belongs to the address.
TEST(ShareText, IsEachItemOnItsLineWithItsTick) {
    struct Case {
        std::vector<std::pair<std::string, bool>> items;
        std::string want;
    };
    const std::vector<Case> cases{
        {{{"Eggs", true}, {"Bread", false}}, "Eggs \u2713\nBread\n"},
        {{}, ""},
        {{{"", false}, {"", true}}, "\n \u2713\n"},
        {{{"Say \"hi\" & go", false}}, "Say \"hi\" & go\n"},
        {{{"two\nlines", true}}, "two\nlines \u2713\n"},
        {{{"\xD0\xBC\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE", false}, {"\xE7\x89\x9B\xE5\xA5\xB6", true}},
         "\xD0\xBC\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE\n\xE7\x89\x9B\xE5\xA5\xB6 \u2713\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(ListSharing::shareText(*listOf("L", c.items)), c.want);
}

TEST(ShareText, LeavesOutTheChildrenOfChildren) {
    auto list = listOf("L", {{"Outer", false}});
    list->children().front()->children().push_back(makeItem("Inner"));
    EXPECT_EQ(ListSharing::shareText(*list), "Outer\n");
}

// The sharing under test works on the harness's own system, clipboard and alerts, so the tests
// read its effects there. The base SetUp goes first because h.app is used to build it.
struct Share_ : ListFixture {
    std::unique_ptr<ListSharing> sharing;
    void SetUp() override {
        ListFixture::SetUp();
        sharing = std::make_unique<ListSharing>(h.platform->system, h.platform->clipboard, h.app->alerts());
    }
    const std::vector<std::string>& opened() { return h.platform->system.openedAddresses(); }
};

TEST_F(Share_, MailHasNoRecipientTheTitleAndTheClosingLine) {
    struct Case {
        std::string title;
        std::vector<std::pair<std::string, bool>> items;
    };
    // Titles and items hold the characters that separate the parts of an address, line breaks and
    // several scripts, so an unencoded one would break wellFormed or the comparison.
    const std::vector<Case> cases{
        {"Shopping list", {{"Eggs", true}, {"Bread", false}}},
        {"Empty", {}},
        {"\"Quoted\" & more?", {{"a&b=c", false}, {"x?y#z", true}}},
        {"Lines", {{"one\ntwo", false}, {"to=me@x.org&cc=you@y.org", false}}},
        {"\xE8\xB2\xB7\xE3\x81\x84\xE7\x89\xA9",
         {{"\xD7\x97\xD7\x9C\xD7\x91", true}, {"\xF0\x9F\x8D\x9E", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto list = listOf(c.title, c.items);
        // The opened addresses pile up over the cases, so each case checks for one more than
        // before.
        const std::size_t before = opened().size();
        sharing->share(*list, ListSharing::mail);
        // Stops here on failure, because back() on an empty vector is undefined.
        ASSERT_EQ(opened().size(), before + 1);
        const Mail m = parseMailto(opened().back());
        EXPECT_TRUE(m.wellFormed) << opened().back();
        EXPECT_EQ(m.to, "");
        EXPECT_EQ(m.subject, "I have shared the list \"" + c.title + "\"");
        EXPECT_EQ(m.body, ListSharing::shareText(*list) + "\n\n This list was created with Quillet.");
    }
    EXPECT_EQ(ListSharing::mailBody(""), "\n\n This list was created with Quillet.");
}

TEST_F(Share_, ChoicesOnAPhone) {
    const auto list = listOf("Shopping list", {{"Eggs", true}, {"Bread", false}});
    EXPECT_EQ(sharing->choices(), (std::vector<std::string>{"Email", "Message", "Cancel"}));
    sharing->share(*list, ListSharing::second);
    ASSERT_EQ(opened().size(), 1u);
    // A message carries the bare item lines, without the title or the closing line.
    EXPECT_EQ(opened().back(), smsAddress("Eggs \u2713\nBread\n"));
    // Choices count from 1, so 3 is the last of the three labels; neither it nor 0 may add an
    // address.
    sharing->share(*list, 3);  // Cancel
    sharing->share(*list, 0);
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(Share_, NoProgramForTheAddressLeavesTheTextOnTheClipboard) {
    const auto list = listOf("Shopping list", {{"Eggs", true}});
    // An opener that returns false plays a device with no program for the address; the refused
    // address isn't recorded as opened.
    h.platform->system.setUrlOpener([](const std::string&) { return false; });
    sharing->share(*list, ListSharing::mail);
    EXPECT_TRUE(opened().empty());
    // Though mail was chosen, the clipboard gets the plain item lines, without the mail's closing
    // line.
    EXPECT_EQ(h.platform->clipboard.text(), "Eggs \u2713\n");
    ASSERT_TRUE(h.app->alerts().active());
    EXPECT_EQ(h.app->alerts().describe()["message"], ListSharing::kNotOpened);
}

TEST_F(Share_, AnAddressTooLongIsNotOpened) {
    auto list = listOf("Long", {});
    // Each "&" becomes three bytes of the address.
    list->children().push_back(makeItem(std::string(System::kLongestAddress / 3, '&')));
    // The escaped ampersands alone come within two bytes of the limit, and the scheme and the
    // item's line break carry the address past it. The opener is left unchanged here, so the
    // length is what stops it.
    sharing->share(*list, ListSharing::second);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(h.platform->clipboard.text(), ListSharing::shareText(*list));
    EXPECT_TRUE(h.app->alerts().active());
}

// Holds just the directory, because each test starts its own harness on a different device. The
// harness is local to the test body, so it's gone before the directory is.
struct ShareOn_ : ::testing::Test {
    TempDir dir;
};

TEST_F(ShareOn_, AKindleHasNoSecondWay) {
    DeviceInfo kindle = phone();
    kindle.model = "Kindle Fire";
    AppHarness h{dir.str(), kindle};
    h.startAndSettle();
    ListSharing sharing{h.platform->system, h.platform->clipboard, h.app->alerts()};
    EXPECT_EQ(sharing.choices(), (std::vector<std::string>{"Email", "Cancel"}));
    // With two labels the second one is Cancel, so this choice must leave both the addresses and
    // the clipboard untouched.
    sharing.share(*listOf("L", {{"Eggs", false}}), ListSharing::second);
    EXPECT_TRUE(h.platform->system.openedAddresses().empty());
    EXPECT_EQ(h.platform->clipboard.text(), "");
}

TEST_F(ShareOn_, ADesktopCopiesInsteadOfAMessage) {
    AppHarness h{dir.str(), DeviceInfo{}};
    h.startAndSettle();
    ListSharing sharing{h.platform->system, h.platform->clipboard, h.app->alerts()};
    EXPECT_EQ(sharing.choices(), (std::vector<std::string>{"Email", "Copy", "Cancel"}));
    sharing.share(*listOf("L", {{"Eggs", false}, {"Milk", true}}), ListSharing::second);
    EXPECT_TRUE(h.platform->system.openedAddresses().empty());
    EXPECT_EQ(h.platform->clipboard.text(), "Eggs\nMilk \u2713\n");
    // The missing alert tells a chosen copy from the fallback after a failed opening, which fills
    // the clipboard too.
    EXPECT_FALSE(h.app->alerts().active());
}

}  // namespace
}  // namespace quillet::testing
