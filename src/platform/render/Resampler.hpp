#pragma once

struct SDL_Surface;

namespace quillet {

// A copy of `src` resized to `width` × `height` with a tent filter as wide as the scale (an area
// average when shrinking, bilinear when enlarging), on premultiplied colour so that transparent
// edges do not darken. ARGB8888; the caller frees it; nullptr when it cannot be made.
SDL_Surface* resampleSurface(SDL_Surface* src, int width, int height);

}  // namespace quillet
