#include "platform/sdl/HalfWidthForms.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/sdl/TtfFontCache.h"

namespace sdl {

struct HalfWidthForms::Face {
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    float unitsPerEm = 1000;
    bool hasContextualSpacing = false;

    ~Face()
    {
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }

    // The first mark's offset and the marks' advances together, in font units.
    std::pair<int, int> Shape(std::u32string_view marks, const hb_feature_t* features, unsigned featureCount) const
    {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(marks.data()), int(marks.size()), 0,
                            int(marks.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, features, featureCount);
        unsigned count = 0;
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        std::pair<int, int> shaped{0, 0};
        if (count == marks.size()) {
            shaped.first = positions[0].x_offset;
            for (unsigned index = 0; index < count; ++index)
                shaped.second += positions[index].x_advance;
        }
        hb_buffer_destroy(buffer);
        return shaped;
    }
};

HalfWidthForms::HalfWidthForms(TtfFontCache& fonts) : m_fonts(fonts) {}

uint64_t HalfWidthForms::FaceKey(rt::TextLanguage language, bool bold) const
{
    return (uint64_t(m_fonts.FaceSlot(language)) << 33) | (uint64_t(bold) << 32);
}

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
    hb_tag_t tags[256];
    unsigned count = std::size(tags);
    for (unsigned start = 0; count == std::size(tags); start += count) {
        count = std::size(tags);
        hb_ot_layout_table_get_feature_tags(face->face, HB_OT_TAG_GPOS, start, &count, tags);
        face->hasContextualSpacing =
            face->hasContextualSpacing || std::find(tags, tags + count, HB_TAG('c', 'h', 'w', 's')) != tags + count;
    }
    return m_faces.emplace(std::move(key), std::move(face)).first->second.get();
}

rt::PunctuationBlanks HalfWidthForms::BlanksInEms(rt::TextLanguage language, bool bold, char32_t codePoint)
{
    const uint64_t key = FaceKey(language, bold) | uint64_t(codePoint);
    if (auto found = m_blanks.find(key); found != m_blanks.end())
        return found->second;
    const Face* face = FaceFor(language, bold);
    hb_feature_t halfWidth{HB_TAG('h', 'a', 'l', 't'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    const std::u32string_view mark(&codePoint, 1);
    const auto [fullOffset, fullAdvance] = face->Shape(mark, nullptr, 0);
    const auto [halfOffset, halfAdvance] = face->Shape(mark, &halfWidth, 1);
    // The half-width form moves the ink back by the blank before it and takes both blanks out of
    // the advance.
    const int before = std::max(0, fullOffset - halfOffset);
    const int after = std::max(0, fullAdvance - halfAdvance - before);
    const rt::PunctuationBlanks blanks{float(before) / face->unitsPerEm, float(after) / face->unitsPerEm};
    return m_blanks.emplace(key, blanks).first->second;
}

std::optional<float> HalfWidthForms::PairCompressionInEms(rt::TextLanguage language, bool bold, char32_t first,
                                                         char32_t second)
{
    const auto key = std::tuple{FaceKey(language, bold), first, second};
    if (auto found = m_pairs.find(key); found != m_pairs.end())
        return found->second;
    const Face* face = FaceFor(language, bold);
    std::optional<float> compression;
    if (face->hasContextualSpacing) {
        hb_feature_t contextual{HB_TAG('c', 'h', 'w', 's'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
        const char32_t marks[] = {first, second};
        const int whole = face->Shape({marks, 2}, nullptr, 0).second;
        const int spaced = face->Shape({marks, 2}, &contextual, 1).second;
        compression = float(std::max(0, whole - spaced)) / face->unitsPerEm;
    }
    return m_pairs.emplace(key, compression).first->second;
}

void HalfWidthForms::Forget()
{
    m_pairs.clear();
    m_blanks.clear();
    m_faces.clear();
}

} // namespace sdl
