#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/ComposerAddress.hpp"
#include "platform/system/System.hpp"

namespace quillet {
namespace {

// Undoes percent-encoding; fails the test on anything but %XX and unreserved characters.
std::string decode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '%') {
            // Both hex digits must lie inside the string: in "%2" the last valid index is 1 and i
            // + 2 is 2, so the check fails.
            EXPECT_LE(i + 2, s.size() - 1) << s;
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            // With the loop's own step this passes all three characters of %XX.
            i += 2;
        } else {
            EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
                        c == '~')
                << "raw '" << c << "' in " << s;
            out += c;
        }
    }
    return out;
}

// Empty parts are kept, so "a,,b" gives three and an empty string gives one. The mail test relies
// on this to find an empty first recipient. The loop runs one past the end to push the last part.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == sep) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Texts that would add a recipient, a header or an argument if they went in raw.
const std::vector<std::string> kHostile{
    "plain",
    "",
    "milk & eggs",
    "why?",
    "a=b",
    "#1 priority",
    "1+1 = 2",
    "100% sure",
    "line one\nline two\r\nthree",
    "\"quoted\" 'single'",
    "x@example.com,y@example.com",
    "?cc=boss@example.com&bcc=all@example.com",
    "Grüße aus Köln — ✓ 日本語 עברית",
    "tab\there; semi;colon / slash \\ back",
};

TEST(ComposerAddress, EncodesEveryByteOutsideTheUnreservedSet) {
    EXPECT_EQ(percentEncode("aZ09-._~"), "aZ09-._~");
    EXPECT_EQ(percentEncode(" &?#=+%\n"), "%20%26%3F%23%3D%2B%25%0A");
    // Encoding works on UTF-8 bytes, not characters: ü is two bytes and the tick three.
    EXPECT_EQ(percentEncode("ü✓"), "%C3%BC%E2%9C%93");
    for (const auto& text : kHostile) EXPECT_EQ(decode(percentEncode(text)), text);
}

TEST(ComposerAddress, MailKeepsRecipientsSubjectAndBodyApart) {
    for (const auto& text : kHostile) {
        SCOPED_TRACE(text);
        const std::string address = mailtoAddress({text, "b@example.com"}, text, text);
        ASSERT_EQ(address.rfind("mailto:", 0), 0u);
        // 7 is the length of "mailto:"; below, 8 and 5 skip "subject=" and "body=". Cutting comes
        // before decoding, since a decoded text may hold separators of its own.
        const auto parts = split(address.substr(7), '?');
        ASSERT_EQ(parts.size(), 2u) << address;
        const auto recipients = split(parts[0], ',');
        ASSERT_EQ(recipients.size(), 2u) << address;
        EXPECT_EQ(decode(recipients[0]), text);
        EXPECT_EQ(decode(recipients[1]), "b@example.com");
        const auto fields = split(parts[1], '&');
        ASSERT_EQ(fields.size(), 2u) << address;
        ASSERT_EQ(fields[0].rfind("subject=", 0), 0u);
        ASSERT_EQ(fields[1].rfind("body=", 0), 0u);
        EXPECT_EQ(decode(fields[0].substr(8)), text);
        EXPECT_EQ(decode(fields[1].substr(5)), text);
    }
}

TEST(ComposerAddress, MessageHasOnlyItsBody) {
    for (const auto& text : kHostile) {
        const std::string address = smsAddress(text);
        ASSERT_EQ(address.rfind("sms:?body=", 0), 0u);
        const std::string rest = address.substr(10);
        // Nothing after "body=" may start another field or a fragment.
        EXPECT_EQ(rest.find_first_of("?&=#"), std::string::npos) << address;
        EXPECT_EQ(decode(rest), text);
    }
}

TEST(ComposerAddress, MailWithoutRecipients) {
    // The question mark stays even with no recipient before it.
    EXPECT_EQ(mailtoAddress({}, "Shopping", "milk\neggs"), "mailto:?subject=Shopping&body=milk%0Aeggs");
}

TEST(ComposerAddress, SystemOpensTheComposersAsAddresses) {
    System system(DeviceInfo{});
    std::vector<std::string> handed;
    system.setUrlOpener([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    system.showMailComposer({"a@b.c"}, "Lists & more", "1. milk\n2. eggs?");
    system.showMessageComposer("hi #1");
    // The @ inside a recipient is encoded too, as %40.
    const std::vector<std::string> want{
        "mailto:a%40b.c?subject=Lists%20%26%20more&body=1.%20milk%0A2.%20eggs%3F", "sms:?body=hi%20%231"};
    EXPECT_EQ(system.openedAddresses(), want);
    EXPECT_EQ(handed, want);
}

TEST(ComposerAddress, AnAddressNotOpenedIsReportedAndNotRecorded) {
    System system(DeviceInfo{});
    bool accept = true;
    int handed = 0;
    system.setUrlOpener([&](const std::string&) {
        ++handed;
        return accept;
    });
    EXPECT_TRUE(system.showMessageComposer("milk"));
    accept = false;  // no program for the address
    EXPECT_FALSE(system.showMailComposer({}, "s", "b"));
    accept = true;
    // Too long for a handler's command line: not even handed on.
    EXPECT_TRUE(system.openURL(std::string(System::kLongestAddress, 'x')));
    EXPECT_FALSE(system.openURL(std::string(System::kLongestAddress + 1, 'x')));
    // The message, the refused mail and the address of exactly the longest length reached the
    // opener; the one a character longer did not. Only the two accepted ones are recorded.
    EXPECT_EQ(handed, 3);
    ASSERT_EQ(system.openedAddresses().size(), 2u);
    EXPECT_EQ(system.openedAddresses()[0], "sms:?body=milk");
}

}  // namespace
}  // namespace quillet
