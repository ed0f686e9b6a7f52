#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Percent-encodes every byte outside the unreserved set (A–Z a–z 0–9 - . _ ~), so that no text
// can add a recipient, a header or an argument to an address.
std::string percentEncode(std::string_view text);

// mailto:<to1>,<to2>?subject=…&body=…  with each recipient, the subject and the body encoded.
std::string mailtoAddress(const std::vector<std::string>& to, std::string_view subject,
                          std::string_view body);
// sms:?body=…
std::string smsAddress(std::string_view body);

}  // namespace quillet
