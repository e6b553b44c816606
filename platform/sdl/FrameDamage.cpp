#include "platform/sdl/FrameDamage.h"

#include <algorithm>
#include <limits>

namespace sdl {

namespace {

// Past this many items added or taken away the frames are too unlike to be worth comparing:
// the search costs grow with the square of it, and such a frame redraws most of the screen.
constexpr int kMostEdits = 256;
// Each rectangle is a pass over the draw list; a few larger ones are cheaper than many small.
constexpr size_t kMostRectangles = 12;
// Rectangles this close are drawn as one: the gap costs less than the pass.
constexpr int kJoiningGap = 16;
// Past this share of the screen one full pass is cheaper than clearing and clipping the parts.
constexpr double kMostShareRedrawnInParts = 0.6;

// Marks, in each sequence, the items that belong to a longest common subsequence of the two
// (Myers' O(ND) difference). False when more than kMostEdits edits separate them.
bool MarkCommon(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b, std::vector<bool>& commonA,
                std::vector<bool>& commonB)
{
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    const int most = std::min(n + m, kMostEdits);
    const int offset = most + 1;
    std::vector<int> furthest(2 * static_cast<size_t>(most) + 3, 0);
    std::vector<std::vector<int>> trace;
    int edits = -1;
    for (int d = 0; d <= most && edits < 0; ++d) {
        trace.push_back(furthest);
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && furthest[offset + k - 1] < furthest[offset + k + 1]))
                        ? furthest[offset + k + 1]
                        : furthest[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            furthest[offset + k] = x;
            if (x >= n && y >= m) {
                edits = d;
                break;
            }
        }
    }
    if (edits < 0)
        return false;
    int x = n, y = m;
    for (int d = edits; d > 0; --d) {
        const std::vector<int>& before = trace[d];
        const int k = x - y;
        const bool down = k == -d || (k != d && before[offset + k - 1] < before[offset + k + 1]);
        const int previousK = down ? k + 1 : k - 1;
        const int previousX = before[offset + previousK];
        const int previousY = previousX - previousK;
        // The snake after the edit: items the two share.
        while (x > previousX + (down ? 0 : 1) && y > previousY + (down ? 1 : 0)) {
            commonA[--x] = true;
            commonB[--y] = true;
        }
        x = previousX;
        y = previousY;
    }
    while (x > 0 && y > 0) {
        commonA[--x] = true;
        commonB[--y] = true;
    }
    return true;
}

void JoinNear(std::vector<PixelRect>& rects)
{
    auto near = [](const PixelRect& one, const PixelRect& other) {
        PixelRect grown{one.x - kJoiningGap, one.y - kJoiningGap, one.width + 2 * kJoiningGap,
                        one.height + 2 * kJoiningGap};
        return grown.Overlaps(other);
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects.size() && !joined; ++j)
                if (near(rects[i], rects[j])) {
                    rects[i] = rects[i].Union(rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
    }
}

// Joins the two whose union adds the least area, until few enough are left; the unions may then
// reach others, which are joined too.
void JoinDownTo(std::vector<PixelRect>& rects, size_t most)
{
    while (rects.size() > most) {
        size_t bestI = 0, bestJ = 1;
        long long bestGrowth = std::numeric_limits<long long>::max();
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                long long growth = rects[i].Union(rects[j]).Area() - rects[i].Area() - rects[j].Area();
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestI = i;
                    bestJ = j;
                }
            }
        rects[bestI] = rects[bestI].Union(rects[bestJ]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
        JoinNear(rects);
    }
}

} // namespace

PixelRect PixelRect::Intersection(const PixelRect& other) const
{
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    const int right = std::min(Right(), other.Right());
    const int bottom = std::min(Bottom(), other.Bottom());
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

PixelRect PixelRect::Union(const PixelRect& other) const
{
    if (IsEmpty())
        return other;
    if (other.IsEmpty())
        return *this;
    const int left = std::min(x, other.x);
    const int top = std::min(y, other.y);
    return {left, top, std::max(Right(), other.Right()) - left, std::max(Bottom(), other.Bottom()) - top};
}

std::optional<std::vector<PixelRect>> ChangedAreas(const std::vector<DrawnItem>& before,
                                                   const std::vector<DrawnItem>& after, const PixelRect& screen)
{
    // An item that touches no pixel changes none, wherever it is in the order.
    std::vector<const DrawnItem*> a, b;
    for (const DrawnItem& item : before)
        if (!item.bounds.Intersection(screen).IsEmpty())
            a.push_back(&item);
    for (const DrawnItem& item : after)
        if (!item.bounds.Intersection(screen).IsEmpty())
            b.push_back(&item);

    // Most frames change a few items in the middle: the shared start and end are set aside first.
    size_t start = 0;
    while (start < a.size() && start < b.size() && a[start]->key == b[start]->key &&
           a[start]->bounds == b[start]->bounds)
        ++start;
    size_t end = 0;
    while (end < a.size() - start && end < b.size() - start && a[a.size() - 1 - end]->key == b[b.size() - 1 - end]->key &&
           a[a.size() - 1 - end]->bounds == b[b.size() - 1 - end]->bounds)
        ++end;
    std::vector<uint64_t> keysA, keysB;
    for (size_t index = start; index < a.size() - end; ++index)
        keysA.push_back(a[index]->key);
    for (size_t index = start; index < b.size() - end; ++index)
        keysB.push_back(b[index]->key);
    std::vector<bool> commonA(keysA.size(), false), commonB(keysB.size(), false);
    if (!MarkCommon(keysA, keysB, commonA, commonB))
        return std::nullopt;

    std::vector<PixelRect> rects;
    for (size_t index = 0; index < keysA.size(); ++index)
        if (!commonA[index])
            rects.push_back(a[start + index]->bounds.Intersection(screen));
    for (size_t index = 0; index < keysB.size(); ++index)
        if (!commonB[index])
            rects.push_back(b[start + index]->bounds.Intersection(screen));
    JoinNear(rects);
    JoinDownTo(rects, kMostRectangles);
    // Joined rectangles stay on the screen, but a gap's margin may not.
    long long area = 0;
    for (PixelRect& rect : rects) {
        rect = rect.Intersection(screen);
        area += rect.Area();
    }
    if (static_cast<double>(area) > kMostShareRedrawnInParts * static_cast<double>(screen.Area()))
        return std::nullopt;
    return rects;
}

} // namespace sdl
