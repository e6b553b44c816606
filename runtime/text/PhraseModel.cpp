#include "runtime/text/PhraseModel.h"

#include <charconv>

#include "runtime/text/Utf8.h"

namespace rt {

namespace {

struct Feature {
    std::string_view name;
    int from;     // the first character it looks at, from the place (the character after it is 0)
    int length;
};

// The order of m_weights.
constexpr Feature kFeatures[] = {
    {"UW1", -3, 1}, {"UW2", -2, 1}, {"UW3", -1, 1}, {"UW4", 0, 1}, {"UW5", 1, 1}, {"UW6", 2, 1},
    {"BW1", -2, 2}, {"BW2", -1, 2}, {"BW3", 0, 2},
    {"TW1", -3, 3}, {"TW2", -2, 3}, {"TW3", -1, 3}, {"TW4", 0, 3},
};

std::u32string Decode(std::string_view utf8)
{
    std::u32string text;
    for (size_t offset = 0; offset < utf8.size();)
        text += DecodeUtf8(utf8, offset);
    return text;
}

} // namespace

Result<PhraseModel> PhraseModel::Parse(std::string_view text)
{
    PhraseModel model;
    double total = 0;
    int lineNumber = 0;
    for (size_t lineStart = 0; lineStart < text.size();) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const size_t firstTab = line.find('\t');
        const size_t secondTab = firstTab == std::string_view::npos ? firstTab : line.find('\t', firstTab + 1);
        auto refuse = [&](std::string_view why) {
            return Error{"line " + std::to_string(lineNumber) + ": " + std::string(why)};
        };
        if (secondTab == std::string_view::npos)
            return refuse("wants FEATURE, TEXT and WEIGHT separated by tabs");
        const std::string_view name = line.substr(0, firstTab);
        size_t feature = 0;
        while (feature < kFeatureCount && kFeatures[feature].name != name)
            ++feature;
        if (feature == kFeatureCount)
            return refuse("no feature is called \"" + std::string(name.substr(0, 16)) + "\"");
        const std::u32string characters = Decode(line.substr(firstTab + 1, secondTab - firstTab - 1));
        if (characters.size() != size_t(kFeatures[feature].length))
            return refuse(std::string(name) + " looks at " + std::to_string(kFeatures[feature].length) + " characters");
        const std::string_view digits = line.substr(secondTab + 1);
        int weight = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), weight);
        if (error != std::errc{} || end != digits.data() + digits.size())
            return refuse("the weight is not a whole number");
        model.m_weights[feature][characters] += weight;
        total += weight;
    }
    if (model.WeightCount() == 0)
        return Error{"the model has no weights"};
    // Each feature votes for a break where it is present and against one where it is absent:
    // the score of a place is the present weights less half of all of them.
    model.m_baseScore = -0.5 * total;
    return model;
}

std::vector<bool> PhraseModel::PhraseStarts(const std::u32string& text) const
{
    std::vector<bool> starts(text.size(), false);
    for (size_t place = 1; place < text.size(); ++place) {
        double score = m_baseScore;
        for (size_t feature = 0; feature < kFeatureCount; ++feature) {
            const auto& weights = m_weights[feature];
            if (weights.empty())
                continue;
            const long first = long(place) + kFeatures[feature].from;
            const long length = kFeatures[feature].length;
            if (first < 0 || first + length > long(text.size()))
                continue;
            if (auto found = weights.find(text.substr(size_t(first), size_t(length))); found != weights.end())
                score += found->second;
        }
        starts[place] = score > 0;
    }
    return starts;
}

size_t PhraseModel::WeightCount() const
{
    size_t count = 0;
    for (const auto& weights : m_weights)
        count += weights.size();
    return count;
}

} // namespace rt
