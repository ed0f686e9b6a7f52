#pragma once
#include <map>
#include <string>

namespace quillet {

// The font files fontconfig knows, by file name (e.g. "NotoSans-Bold.ttf") with their full
// paths; the first path when several folders hold the same name. Empty when fontconfig cannot
// start. Lets an installed program use the system's font packages instead of copies.
std::map<std::string, std::string> systemFontFiles();

}  // namespace quillet
