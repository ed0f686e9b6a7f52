#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillet {

// Character-based text functions on UTF-8. Positions count characters from 1; a negative
// position counts from the end (-1 is the last character); ranges include both ends.
// A byte that cannot begin a character (0, 128–193, 245–255, or a lead byte whose sequence
// is cut short, broken or over-long) counts as a character of its own, so nothing reads past
// the text and every byte ends up in exactly one character.
// len, sub, upper, lower and split remember their results in a bounded memo.
class Utf8 {
public:
    using Pieces = std::shared_ptr<const std::vector<std::string>>;

    // Byte length of the character starting at byte position `pos` (from 1); 0 outside the text.
    static int byte(std::string_view text, int pos = 1);
    int len(std::string_view text);
    std::string sub(std::string_view text, int start, int end = -1);
    std::string upper(std::string_view text);
    std::string lower(std::string_view text);
    // The upper-cased text into `out` (its buffer reused), without the memo: for passes over many
    // texts that each come once.
    static void upperInto(std::string_view text, std::string& out);
    // The same list object for an equal call, for as long as the memo holds it; read-only.
    Pieces split(std::string_view text, std::string_view separator);
    static std::string join(const std::vector<std::string>& pieces, std::string_view separator);
    // Character position of the first literal occurrence, or -1; an empty search is found at 1.
    static int find(std::string_view text, std::string_view search);
    std::string replace(std::string_view text, std::string_view search, std::string_view replacement);
    static std::string reverse(std::string_view text);
    // Code points up to 65535; larger ones (and negative ones) give "".
    static std::string CodeToUTF8(long code);
    // The first character's code point; a lone bad byte gives its own value, "" gives -1.
    static long CodeFromUTF8(std::string_view text);

    // Entries each memo keeps before it starts afresh.
    static constexpr std::size_t kMemoLimit = 4096;
    std::size_t memoSize() const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using Memo = std::unordered_map<std::string, V, Hash, std::equal_to<>>;

    template <class V>
    static void remember(Memo<V>& memo, std::string key, V value);
    static void appendCase(std::string_view text, bool toUpper, std::string& out);

    Memo<int> _len;
    Memo<std::string> _sub, _upper, _lower;
    Memo<Pieces> _split;
    std::string _key;  // reused to build memo keys without allocating on a hit
};

// Characters 1 … first − 1, then the insertion, then characters last + 1 … end.
std::string utf8_replaceSelection(std::string_view text, int first, int last, std::string_view insertion);

}  // namespace quillet
