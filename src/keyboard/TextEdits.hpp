#pragma once
#include <string>
#include <string_view>

namespace quillet {

class Utf8;

// The text changes of typing, counted in characters. Indexes are cursor places: the number of
// characters before the place, 0 to the text's length.
namespace TextEdits {

struct Edit {
    std::string text;
    int cursor = 0;
};

// Text from outside (the system's typed text, the clipboard) as the keyboard accepts it: whole
// characters only, so a byte that begins or belongs to no complete character is dropped; line
// breaks (a CR LF pair counts once), tabs and every other control character become spaces.
std::string cleanText(std::string_view raw);

// The insertion at the cursor (clamped to the text), the result cut to at most `limit`
// characters, before the first cluster that would not fit whole (a flag, joined emoji, a letter
// and its marks are never split); the cursor goes after what was inserted, never beyond the
// text. A character inserted into a full text pushes the last cluster out; one typed at the end
// of it is lost, as is one that would join the cluster before it past the limit.
Edit insertAt(Utf8& utf8, std::string_view text, int cursor, std::string_view insertion, int limit);
// The characters from index `start` to index `end` taken out; the cursor at `start`.
Edit removeRange(Utf8& utf8, std::string_view text, int start, int end);

}  // namespace TextEdits
}  // namespace quillet
