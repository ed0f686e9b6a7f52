#include "platform/text/TextItemizer.hpp"

#include <fribidi.h>

#include <numeric>

#include "platform/text/FaceChain.hpp"

namespace quillet {

namespace {

bool isCombining(char32_t cp) {
    // Non-spacing and enclosing marks, variation selectors, and the joiners that must stay in
    // the run of the letters they join.
    return cp == 0x200C || cp == 0x200D || fribidi_get_bidi_type(cp) == FRIBIDI_TYPE_NSM;
}

bool providesAll(FaceChain& faces, std::size_t face, std::u32string_view cluster) {
    for (char32_t cp : cluster)
        if (!faces.provides(face, cp)) return false;
    return true;
}

// The face for a base character and its marks: the first that has them all, else the first
// that has the base; Common characters stay in the face before them when it has them, except
// in the emoji face, whose digits and spaces are pictures.
std::size_t pickFace(FaceChain& faces, std::u32string_view cluster, long previous) {
    const bool common = scriptOf(cluster[0]) == Script::Common;
    if (common && previous >= 0 &&
        faces.role(static_cast<std::size_t>(previous)) != FaceChain::Role::ColourEmoji &&
        providesAll(faces, static_cast<std::size_t>(previous), cluster))
        return static_cast<std::size_t>(previous);
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (providesAll(faces, f, cluster)) return f;
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (faces.provides(f, cluster[0])) return f;
    return previous >= 0 ? static_cast<std::size_t>(previous) : 0;
}

// Common characters take the script of the text before them, or of the first letter at the start.
std::vector<Script> resolveScripts(std::u32string_view text) {
    const std::size_t n = text.size();
    std::vector<Script> scripts(n, Script::Common);
    Script last = Script::Common;
    std::size_t firstLetter = n;
    for (std::size_t i = 0; i < n; ++i) {
        const Script s = scriptOf(text[i]);
        if (s != Script::Common) {
            last = s;
            if (firstLetter == n) firstLetter = i;
        }
        scripts[i] = last;
    }
    for (std::size_t i = 0; i < firstLetter && firstLetter < n; ++i) scripts[i] = scripts[firstLetter];
    return scripts;
}

}  // namespace

std::vector<TextRun> itemizeLine(std::u32string_view text, FaceChain& faces) {
    std::vector<TextRun> visual;
    const std::size_t n = text.size();
    if (n == 0 || faces.size() == 0) return visual;
    const auto len = static_cast<FriBidiStrIndex>(n);
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());

    std::vector<std::size_t> face(n);
    long previous = -1;
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && isCombining(text[j])) ++j;
        const std::size_t f = pickFace(faces, text.substr(i, j - i), previous);
        for (std::size_t k = i; k < j; ++k) face[k] = f;
        previous = static_cast<long>(f);
        i = j;
    }
    const std::vector<Script> scripts = resolveScripts(text);

    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n, 0);
    std::vector<FriBidiStrIndex> map(n);
    std::iota(map.begin(), map.end(), 0);
    fribidi_get_bidi_types(chars, len, types.data());
    fribidi_get_bracket_types(chars, len, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0 ||
        fribidi_reorder_line(0, types.data(), len, 0, base, levels.data(), nullptr, map.data()) == 0) {
        std::fill(levels.begin(), levels.end(), 0);
        std::iota(map.begin(), map.end(), 0);
    }

    // Runs in logical order: a new one wherever face, script or level changes.
    std::vector<std::size_t> runOf(n);
    std::vector<TextRun> logical;
    for (std::size_t i = 0; i < n; ++i) {
        const bool rtl = (levels[i] & 1) != 0;
        if (i == 0 || face[i] != face[i - 1] || scripts[i] != scripts[i - 1] || levels[i] != levels[i - 1])
            logical.push_back(TextRun{{}, face[i], scripts[i], rtl, i});
        appendUtf8(logical.back().utf8, text[i]);
        ++logical.back().length;
        runOf[i] = logical.size() - 1;
    }

    // A run of one level is contiguous on screen too: emit each where its first character shows.
    std::vector<bool> emitted(logical.size(), false);
    visual.reserve(logical.size());
    for (std::size_t v = 0; v < n; ++v) {
        const std::size_t r = runOf[static_cast<std::size_t>(map[v])];
        if (emitted[r]) continue;
        emitted[r] = true;
        visual.push_back(std::move(logical[r]));
    }
    return visual;
}

}  // namespace quillet
