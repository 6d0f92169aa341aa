// Regions as y-x banded rectangle lists. Every combination cuts both areas
// into the bands between their distinct edges, combines the x spans of each
// band, and joins neighbouring bands whose spans are equal.

#include <algorithm>

#include "platform/gdi.h"

namespace platform::gdi {

namespace {

bool EmptyRect(const RECT& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

struct Span {
    LONG left;
    LONG right;
    bool operator==(const Span&) const = default;
};

// The x spans of `rects` in the band starting at y (bands never cut a rectangle).
std::vector<Span> SpansAt(const std::vector<RECT>& rects, LONG y)
{
    std::vector<Span> spans;
    for (const RECT& rect : rects)
        if (rect.top <= y && y < rect.bottom) spans.push_back(Span{rect.left, rect.right});
    return spans;
}

// Spans sorted and merged where they touch or overlap.
std::vector<Span> Normalise(std::vector<Span> spans)
{
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    std::vector<Span> merged;
    for (const Span& span : spans) {
        if (span.left >= span.right) continue;
        if (!merged.empty() && span.left <= merged.back().right)
            merged.back().right = std::max(merged.back().right, span.right);
        else
            merged.push_back(span);
    }
    return merged;
}

}  // namespace

Region::Region(const RECT& rect)
{
    if (!EmptyRect(rect)) m_rects.push_back(rect);
}

Region Region::FromRects(std::span<const RECT> rects)
{
    Region all;
    for (const RECT& rect : rects) all = all.Unite(Region(rect));
    return all;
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
    std::vector<LONG> ys;
    for (const auto* rects : {&a.m_rects, &b.m_rects})
        for (const RECT& rect : *rects) {
            ys.push_back(rect.top);
            ys.push_back(rect.bottom);
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region result;
    std::vector<Span> previous;
    LONG previousBottom = 0;
    size_t previousStart = 0;
    for (size_t band = 0; band + 1 < ys.size(); ++band) {
        LONG top = ys[band], bottom = ys[band + 1];
        std::vector<Span> inA = Normalise(SpansAt(a.m_rects, top));
        std::vector<Span> inB = Normalise(SpansAt(b.m_rects, top));
        // Walk the x edges of both span lists and keep what the operation keeps.
        std::vector<LONG> xs;
        for (const Span& span : inA) xs.insert(xs.end(), {span.left, span.right});
        for (const Span& span : inB) xs.insert(xs.end(), {span.left, span.right});
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        auto covered = [](const std::vector<Span>& spans, LONG x) {
            return std::any_of(spans.begin(), spans.end(), [&](const Span& s) { return s.left <= x && x < s.right; });
        };
        std::vector<Span> kept;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            bool inFirst = covered(inA, xs[i]), inSecond = covered(inB, xs[i]);
            bool keep = op == Op::And ? inFirst && inSecond
                        : op == Op::Or ? inFirst || inSecond
                        : op == Op::Xor ? inFirst != inSecond
                                        : inFirst && !inSecond;
            if (keep) kept.push_back(Span{xs[i], xs[i + 1]});
        }
        kept = Normalise(std::move(kept));
        if (kept.empty()) {
            previous.clear();
            continue;
        }
        if (kept == previous && previousBottom == top) {
            for (size_t i = previousStart; i < result.m_rects.size(); ++i) result.m_rects[i].bottom = bottom;
        } else {
            previousStart = result.m_rects.size();
            for (const Span& span : kept) result.m_rects.push_back(RECT{span.left, top, span.right, bottom});
        }
        previous = std::move(kept);
        previousBottom = bottom;
    }
    return result;
}

}  // namespace platform::gdi
