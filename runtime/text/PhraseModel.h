#pragma once

// Where a Japanese or Chinese text breaks best: between its phrases (文節, "わたしは / 作文の /
// ノートを"; "行李箱 / 轮子"), which a small boosted model of each language finds from the
// characters around each place. Neither writes spaces, so any two characters may part; a line
// that ends inside a phrase ("くも / り。", "轮 / 子") is legal but reads badly. The model's file has a line a weight: FEATURE, TEXT and WEIGHT
// separated by tabs (the features name the one, two or three characters before, across or after
// the place), # starting a comment; tools/make_phrase_model.py writes it.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Result.h"

namespace rt {

class PhraseModel {
public:
    static Result<PhraseModel> Parse(std::string_view text);

    // For each character of the text, whether a phrase starts there; the first never does.
    std::vector<bool> PhraseStarts(const std::u32string& text) const;
    size_t WeightCount() const;

private:
    // UW1..UW6, BW1..BW3, TW1..TW4: by where the characters they look at begin, from the place.
    static constexpr size_t kFeatureCount = 13;
    std::array<std::unordered_map<std::u32string, int>, kFeatureCount> m_weights;
    double m_baseScore = 0;
};

} // namespace rt
