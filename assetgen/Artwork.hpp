#pragma once
#include <memory>
#include <string>

#include "Canvas.hpp"

namespace assetgen {

// Draws the picture that the application loads from `path` (relative to the asset folder, such
// as "images/icons/close@480.png") at the size that path calls for. Null for a name we have no
// artwork for.
std::unique_ptr<Canvas> drawImage(const std::string& path);

}  // namespace assetgen
