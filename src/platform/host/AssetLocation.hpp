#pragma once
#include <string>

namespace quillet {

// The folder with images/, sounds/ and fonts/ for a program in `programDir`: the installed
// share/quillet beside its bin/ folder when that holds the fonts, else `builtDir`, the folder
// the build wrote them to.
std::string locateAssets(const std::string& programDir, const std::string& builtDir);
// The same for this running program.
std::string locateAssets();

}  // namespace quillet
