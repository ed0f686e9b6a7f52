/*
 * Builds mailto: and sms: addresses: the separators are written here, while each part from the
 * caller passes through percentEncode, so a comma or ampersand in it stays text.
 */
#include "platform/system/ComposerAddress.hpp"

namespace quillet {

std::string percentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The worst case is three output bytes for one input byte, so the loop never reallocates.
    out.reserve(text.size() * 3);
    // Unsigned, so that bytes from 0x80 up stay positive and c >> 4 is a valid index: 0xC3 becomes
    // "%C3".
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string mailtoAddress(const std::vector<std::string>& to, std::string_view subject,
                          std::string_view body) {
    std::string out = "mailto:";
    for (std::size_t i = 0; i < to.size(); ++i) {
        if (i) out += ',';
        out += percentEncode(to[i]);
    }
    out += "?subject=" + percentEncode(subject) + "&body=" + percentEncode(body);
    return out;
}

std::string smsAddress(std::string_view body) {
    return "sms:?body=" + percentEncode(body);
}

}  // namespace quillet
