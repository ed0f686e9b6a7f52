#pragma once
#include <memory>
#include <string>

#include "Canvas.hpp"

namespace assetgen {

// The application's icon at `size` × `size` pixels: three list bands in palette colours on a
// dark rounded square, the top one ticked.
std::unique_ptr<Canvas> drawAppIcon(int size);

// The icon for an output path "icons/hicolor/NxN/apps/quillet.png" (a desktop theme's sizes).
// Null for any other path.
std::unique_ptr<Canvas> drawAppIconFor(const std::string& path);

}  // namespace assetgen
