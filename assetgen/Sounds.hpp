#pragma once
#include <string>

#include "Synth.hpp"

namespace assetgen {

// Synthesizes the sound the application loads from `path` (relative to the asset folder, such
// as "sounds/flip.wav"). False for a name we have no design for.
bool synthesize(const std::string& path, Signal& out);

}  // namespace assetgen
