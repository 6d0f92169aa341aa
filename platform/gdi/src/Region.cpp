// Regions as y-x banded rectangle lists: bands from the top, each of
// rectangles sharing its top and bottom, in x order, never touching. Every
// combination walks both regions' bands once from the top, combines the x
// spans where they lie over each other, and joins neighbouring bands whose
// spans are equal.

#include <algorithm>
#include <limits>
#include <span>
#include <utility>

#include "platform/gdi.h"

namespace platform::gdi {

namespace {

constexpr LONG kFarthest = std::numeric_limits<LONG>::max();

bool EmptyRect(const RECT& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

struct Span {
    LONG left;
    LONG right;
    bool operator==(const Span&) const = default;
};

// One band of a region: its rectangles share top and bottom, in x order.
std::span<const RECT> BandAt(std::span<const RECT> rects, size_t first)
{
    size_t end = first;
    while (end < rects.size() && rects[end].top == rects[first].top) ++end;
    return rects.subspan(first, end - first);
}

// Edge `index` of a band's spans in x order: the left and right of each.
LONG EdgeAt(std::span<const RECT> band, size_t index)
{
    return index % 2 ? band[index / 2].right : band[index / 2].left;
}

// The spans `op` keeps of two bands' spans, walking both edge lists once.
// Spans of a band never touch, so no edge of one list repeats.
template <class Keeps>
std::vector<Span> CombineSpans(std::span<const RECT> a, std::span<const RECT> b, Keeps keeps)
{
    std::vector<Span> kept;
    const size_t edgesA = a.size() * 2, edgesB = b.size() * 2;
    size_t i = 0, j = 0;
    bool inA = false, inB = false, keeping = false;
    LONG start = 0;
    while (i < edgesA || j < edgesB) {
        const LONG x = std::min(i < edgesA ? EdgeAt(a, i) : kFarthest, j < edgesB ? EdgeAt(b, j) : kFarthest);
        if (i < edgesA && EdgeAt(a, i) == x) {
            inA = !inA;
            ++i;
        }
        if (j < edgesB && EdgeAt(b, j) == x) {
            inB = !inB;
            ++j;
        }
        const bool keep = keeps(inA, inB);
        if (keep && !keeping) start = x;
        if (!keep && keeping) kept.push_back(Span{start, x});
        keeping = keep;
    }
    return kept;
}

}  // namespace

Region::Region(const RECT& rect)
{
    if (!EmptyRect(rect)) m_rects.push_back(rect);
}

Region Region::FromRects(std::span<const RECT> rects)
{
    // Rectangles in banded order already (a picture's rows, a region's own
    // data) are joined in one pass.
    if (IsBanded(rects)) return FromBands(rects);
    // Others: halves united, so that each rectangle takes part in a few
    // combinations only, however many there are.
    if (rects.size() <= 1) return rects.empty() ? Region() : Region(rects.front());
    const size_t half = rects.size() / 2;
    return FromRects(rects.first(half)).Unite(FromRects(rects.subspan(half)));
}

bool Region::IsBanded(std::span<const RECT> rects)
{
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& rect = rects[i];
        if (EmptyRect(rect)) return false;
        if (i == 0) continue;
        const RECT& before = rects[i - 1];
        const bool sameBand = rect.top == before.top && rect.bottom == before.bottom;
        if (sameBand ? rect.left <= before.right : rect.top < before.bottom) return false;
    }
    return true;
}

Region Region::FromBands(std::span<const RECT> rects)
{
    // A band joins the one above it when it touches it and has the same spans.
    Region result;
    size_t previousStart = 0, previousCount = 0;
    for (size_t first = 0; first < rects.size();) {
        std::span<const RECT> band = BandAt(rects, first);
        first += band.size();
        const bool joins = previousCount == band.size() && result.m_rects[previousStart].bottom == band.front().top &&
                           std::equal(band.begin(), band.end(), result.m_rects.begin() + previousStart,
                                      [](const RECT& a, const RECT& b) { return a.left == b.left && a.right == b.right; });
        if (joins) {
            for (size_t i = previousStart; i < result.m_rects.size(); ++i) result.m_rects[i].bottom = band.front().bottom;
            continue;
        }
        previousStart = result.m_rects.size();
        previousCount = band.size();
        result.m_rects.insert(result.m_rects.end(), band.begin(), band.end());
    }
    return result;
}

RECT Region::Box() const
{
    if (m_rects.empty()) return RECT{};
    RECT box = m_rects.front();
    for (const RECT& rect : m_rects) {
        box.left = std::min(box.left, rect.left);
        box.top = std::min(box.top, rect.top);
        box.right = std::max(box.right, rect.right);
        box.bottom = std::max(box.bottom, rect.bottom);
    }
    return box;
}

int Region::Complexity() const
{
    return m_rects.empty() ? NULLREGION : m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::Contains(int x, int y) const
{
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const RECT& rect) {
        return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
    });
}

bool Region::Touches(const RECT& other) const
{
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const RECT& rect) {
        return std::max(rect.left, other.left) < std::min(rect.right, other.right) &&
               std::max(rect.top, other.top) < std::min(rect.bottom, other.bottom);
    });
}

Region Region::Intersect(const Region& other) const { return Combine(*this, other, Op::And); }
Region Region::Unite(const Region& other) const { return Combine(*this, other, Op::Or); }
Region Region::Xor(const Region& other) const { return Combine(*this, other, Op::Xor); }
Region Region::Subtract(const Region& other) const { return Combine(*this, other, Op::Diff); }

void Region::Offset(int dx, int dy)
{
    for (RECT& rect : m_rects) {
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
    }
}

bool Region::operator==(const Region& other) const
{
    return std::equal(m_rects.begin(), m_rects.end(), other.m_rects.begin(), other.m_rects.end(),
                      [](const RECT& a, const RECT& b) {
                          return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
                      });
}

Region Region::Combine(const Region& a, const Region& b, Op op)
{
    auto keeps = [op](bool inA, bool inB) {
        switch (op) {
        case Op::And: return inA && inB;
        case Op::Or: return inA || inB;
        case Op::Xor: return inA != inB;
        case Op::Diff: return inA && !inB;
        }
        return false;
    };
    // One sweep down both regions' bands at once: between two consecutive
    // edges of either, each region has one band or none there.
    Region result;
    size_t nextA = 0, nextB = 0;  // the first rectangle of each region's current band
    std::span<const RECT> bandA, bandB;
    std::vector<Span> previous;
    LONG previousBottom = 0;
    size_t previousStart = 0;
    LONG y = std::numeric_limits<LONG>::min();
    for (;;) {
        if (bandA.empty() && nextA < a.m_rects.size()) bandA = BandAt(a.m_rects, nextA);
        if (bandB.empty() && nextB < b.m_rects.size()) bandB = BandAt(b.m_rects, nextB);
        if (bandA.empty() && bandB.empty()) break;
        // Where the next piece starts and ends.
        LONG top = kFarthest, bottom = kFarthest;
        for (std::span<const RECT> band : {bandA, bandB}) {
            if (band.empty()) continue;
            top = std::min(top, std::max(y, band.front().top));
        }
        for (std::span<const RECT> band : {bandA, bandB}) {
            if (band.empty()) continue;
            bottom = std::min(bottom, band.front().top > top ? band.front().top : band.front().bottom);
        }
        auto inside = [&](std::span<const RECT> band) {
            return band.empty() || band.front().top > top ? std::span<const RECT>() : band;
        };
        std::vector<Span> kept = CombineSpans(inside(bandA), inside(bandB), keeps);
        if (kept.empty()) {
            previous.clear();
        } else if (kept == previous && previousBottom == top) {
            for (size_t i = previousStart; i < result.m_rects.size(); ++i) result.m_rects[i].bottom = bottom;
            previousBottom = bottom;
        } else {
            previousStart = result.m_rects.size();
            for (const Span& span : kept) result.m_rects.push_back(RECT{span.left, top, span.right, bottom});
            previous = std::move(kept);
            previousBottom = bottom;
        }
        y = bottom;
        for (auto [band, next] : {std::pair{&bandA, &nextA}, std::pair{&bandB, &nextB}}) {
            if (band->empty() || band->front().bottom > y) continue;
            *next += band->size();
            *band = {};
        }
    }
    return result;
}

}  // namespace platform::gdi
