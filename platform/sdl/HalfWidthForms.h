#pragma once

// The blanks beside punctuation marks as each face's half-width forms (OpenType `halt`) leave
// them out: the mark shaped with HarfBuzz with the feature and without it, once per face and
// mark. SDL_ttf shapes with HarfBuzz as well but turns no feature on, so the layout takes the
// blanks out itself (PunctuationSpacing.h) and draws the full-width mark shifted into its half.
// A face without the feature gives none, and its marks are set whole.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "runtime/text/TextLanguage.h"
#include "runtime/text/TextLayout.h"

namespace sdl {

class TtfFontCache;

class HalfWidthForms {
public:
    explicit HalfWidthForms(TtfFontCache& fonts);
    ~HalfWidthForms();
    HalfWidthForms(const HalfWidthForms&) = delete;
    HalfWidthForms& operator=(const HalfWidthForms&) = delete;

    // In ems of the face the language is drawn with in that style.
    rt::PunctuationBlanks BlanksInEms(rt::TextLanguage language, bool bold, char32_t codePoint);
    // How much narrower the face's contextual half-width spacing (`chws`) sets the two marks side
    // by side than without it, in ems; none for a face without the feature.
    std::optional<float> PairCompressionInEms(rt::TextLanguage language, bool bold, char32_t first, char32_t second);
    // Lets go of every face and what was read from it: the font files have been written anew.
    void Forget();

private:
    struct Face;
    Face* FaceFor(rt::TextLanguage language, bool bold);
    uint64_t FaceKey(rt::TextLanguage language, bool bold) const;

    TtfFontCache& m_fonts;
    std::map<std::pair<std::string, int>, std::unique_ptr<Face>> m_faces;   // by file and index
    std::unordered_map<uint64_t, rt::PunctuationBlanks> m_blanks;            // by face, style and mark
    std::map<std::tuple<uint64_t, char32_t, char32_t>, std::optional<float>> m_pairs;   // by face and style, marks
};

} // namespace sdl
