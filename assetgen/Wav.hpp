#pragma once
#include <string>
#include <vector>

namespace assetgen {

// Writes samples in −1…1 as a 16-bit mono PCM WAV file. False when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<double>& samples, int sampleRate);

}  // namespace assetgen
