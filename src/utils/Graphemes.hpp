#pragma once
#include <cstddef>
#include <string_view>

namespace quillet {

// Where one user-perceived character (a grapheme cluster: a letter and its marks, a flag of two
// regional indicators, emoji joined by U+200D, a Hangul syllable of jamo) ends and the next
// begins, after Unicode's extended grapheme cluster rules, so a cut never leaves half of one.
// Characters are counted as Utf8 counts them: code points, a malformed byte one of its own.
namespace Graphemes {

// The length, in characters, of the longest start of `text` that holds at most `limit`
// characters and ends between two whole clusters (0 when even the first is longer).
int wholeWithin(std::string_view text, int limit);
// The length, in bytes, of the first cluster of `text` (0 for an empty text).
std::size_t firstBytes(std::string_view text);

}  // namespace Graphemes
}  // namespace quillet
