#include "platform/sdl/HalfWidthForms.h"

#include <hb.h>

#include <algorithm>

#include "platform/sdl/TtfFontCache.h"

namespace sdl {

struct HalfWidthForms::Face {
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    float unitsPerEm = 1000;

    ~Face()
    {
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }

    // The mark's offset and advance, in font units.
    std::pair<int, int> Shape(char32_t codePoint, const hb_feature_t* features, unsigned featureCount) const
    {
        hb_buffer_t* buffer = hb_buffer_create();
        const uint32_t text[] = {uint32_t(codePoint)};
        hb_buffer_add_utf32(buffer, text, 1, 0, 1);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, features, featureCount);
        unsigned count = 0;
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        std::pair<int, int> shaped = count == 1 ? std::pair{positions[0].x_offset, positions[0].x_advance} : std::pair{0, 0};
        hb_buffer_destroy(buffer);
        return shaped;
    }
};

HalfWidthForms::HalfWidthForms(TtfFontCache& fonts) : m_fonts(fonts) {}

HalfWidthForms::~HalfWidthForms() = default;

HalfWidthForms::Face* HalfWidthForms::FaceFor(rt::TextLanguage language, bool bold)
{
    const FontFace& fontFace = m_fonts.FaceOf(language, bold);
    auto key = std::pair{fontFace.file.string(), fontFace.index};
    if (auto found = m_faces.find(key); found != m_faces.end())
        return found->second.get();
    auto face = std::make_unique<Face>();
    // The bytes SDL_ttf reads the face from, mapped once; HarfBuzz reads only the tables it needs.
    const std::span<const std::byte> bytes = m_fonts.FileBytes(fontFace.file);
    face->blob = bytes.empty() ? hb_blob_create_from_file(fontFace.file.c_str())
                               : hb_blob_create(reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size()),
                                                HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    face->face = hb_face_create(face->blob, unsigned(std::max(0, fontFace.index)));
    face->font = hb_font_create(face->face);
    face->unitsPerEm = float(std::max(1u, hb_face_get_upem(face->face)));
    return m_faces.emplace(std::move(key), std::move(face)).first->second.get();
}

rt::PunctuationBlanks HalfWidthForms::BlanksInEms(rt::TextLanguage language, bool bold, char32_t codePoint)
{
    const uint64_t key = (uint64_t(m_fonts.FaceSlot(language)) << 33) | (uint64_t(bold) << 32) | uint64_t(codePoint);
    if (auto found = m_blanks.find(key); found != m_blanks.end())
        return found->second;
    const Face* face = FaceFor(language, bold);
    hb_feature_t halfWidth{HB_TAG('h', 'a', 'l', 't'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    const auto [fullOffset, fullAdvance] = face->Shape(codePoint, nullptr, 0);
    const auto [halfOffset, halfAdvance] = face->Shape(codePoint, &halfWidth, 1);
    // The half-width form moves the ink back by the blank before it and takes both blanks out of
    // the advance.
    const int before = std::max(0, fullOffset - halfOffset);
    const int after = std::max(0, fullAdvance - halfAdvance - before);
    const rt::PunctuationBlanks blanks{float(before) / face->unitsPerEm, float(after) / face->unitsPerEm};
    return m_blanks.emplace(key, blanks).first->second;
}

} // namespace sdl
