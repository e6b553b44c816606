#pragma once

// How much room a text needs. The front end measures with the real font; unit tests use the
// fixed-width measurer, whose numbers are easy to reason about.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "runtime/text/PhraseModel.h"
#include "runtime/text/TextLanguage.h"
#include "runtime/text/TextLayout.h"

namespace rt {

// Japanese and Simplified Chinese books compress their punctuation, Taiwan's mostly only where
// brackets meet, and Latin text has none to compress (PunctuationSpacing.h).
constexpr PunctuationCompression PunctuationCompressionOf(TextLanguage language)
{
    switch (language) {
    case TextLanguage::Japanese:
    case TextLanguage::SimplifiedChinese: return PunctuationCompression::ConsecutiveAndLineEdges;
    case TextLanguage::TraditionalChinese: return PunctuationCompression::Consecutive;
    case TextLanguage::English: return PunctuationCompression::None;
    }
    return PunctuationCompression::None;
}

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual GlyphMetrics& Metrics() = 0;

    // Lays out with the phrases and the punctuation compression of the current language, unless
    // the options name their own.
    TextLayoutResult Layout(std::string_view text, const TextStyle& style, float width, LayoutOptions options = {})
    {
        if (options.phrases == nullptr)
            options.phrases = PhrasesOf(CurrentLanguage());
        if (!options.punctuation)
            options.punctuation = PunctuationCompressionOf(CurrentLanguage());
        return LayoutText(text, style, width, Metrics(), options);
    }
    float PreferredHeight(std::string_view text, const TextStyle& style, float width, const LayoutOptions& options = {})
    {
        return Layout(text, style, width, options).height;
    }

    // --- The language of the texts
    // The screen shows one language at a time. Whoever chooses it names a source that is asked
    // at every measurement, so a change of language reaches every text at once, however the
    // choice was changed. A later follower replaces an earlier one; StopFollowing lets go of
    // the source only when it is still the follower's own (a tool may build a new screen before
    // the old one is torn down).
    using LanguageSource = std::function<TextLanguage()>;
    void FollowLanguage(const void* follower, LanguageSource source)
    {
        m_follower = follower;
        m_source = std::move(source);
    }
    void StopFollowing(const void* follower)
    {
        if (m_follower != follower)
            return;
        m_follower = nullptr;
        m_source = nullptr;
    }
    // Without a source: the language set last, Simplified Chinese at first.
    void SetLanguage(TextLanguage language) { m_language = language; }
    TextLanguage CurrentLanguage() const { return m_source ? m_source() : m_language; }

    // --- Where each language's texts break best (PhraseModel.h); none for most.
    void SetPhrases(TextLanguage language, std::shared_ptr<const PhraseModel> phrases)
    {
        m_phrases[size_t(language)] = std::move(phrases);
    }
    const PhraseModel* PhrasesOf(TextLanguage language) const { return m_phrases[size_t(language)].get(); }

private:
    std::array<std::shared_ptr<const PhraseModel>, std::size(kTextLanguages)> m_phrases;
    const void* m_follower = nullptr;
    LanguageSource m_source;
    TextLanguage m_language = TextLanguage::SimplifiedChinese;
};

// Every character of the Basic Latin and Latin-1 ranges is half the font size wide, every other
// character the full font size; a line is 1.2 times the font size high.
class FixedWidthTextMeasurer final : public TextMeasurer, private GlyphMetrics {
public:
    GlyphMetrics& Metrics() override { return *this; }
    // How many pieces of text have been measured so far: measuring costs little here and much
    // with a real font, and what does not change should not be measured again.
    size_t MeasuredCount() const { return m_measured; }

private:
    float Advance(std::string_view utf8, float fontSize, bool bold, bool italic) override;
    float LineHeight(float fontSize) override { return fontSize * 1.2f; }
    float Ascent(float fontSize) override { return fontSize; }

    size_t m_measured = 0;
};

} // namespace rt
