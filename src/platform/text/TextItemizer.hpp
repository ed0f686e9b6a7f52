#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Unicode.hpp"

namespace quillet {

class FaceChain;

// A stretch of one line drawn with one face, in one script and one direction.
struct TextRun {
    std::string utf8;  // logical order; HarfBuzz reverses right-to-left runs itself
    std::size_t face = 0;
    Script script = Script::Common;
    bool rtl = false;
    std::size_t start = 0;   // the logical index of its first character
    std::size_t length = 0;  // in characters
};

// Splits a line into runs — each character in the first face of the chain that has it, combining
// marks with their base, digits and punctuation kept with the face around them — and returns
// them in visual order (left to right) as the bidirectional algorithm places them.
std::vector<TextRun> itemizeLine(std::u32string_view text, FaceChain& faces);

}  // namespace quillet
