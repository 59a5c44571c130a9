#include "golden/line_diff.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace panelsmith::golden {

namespace {

/// Beyond this many changed lines the shortest edit is not searched for: the differing
/// middle is shown as removed and then added, which is still correct, only longer.
constexpr std::ptrdiff_t kMostEdits = 1000;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from) + "\n\\ no line break at the end");
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

enum class Op { Keep, Remove, Add };
struct Edit {
    Op op;
    std::size_t expected;  // line index in the golden text (Keep, Remove)
    std::size_t actual;    // line index in this run's text (Keep, Add)
};

/// Appends to `edits` the shortest edit script between the lines of `a` and `b` that lie
/// after the common `head` and before the common `tail` (Myers' greedy algorithm); false,
/// appending nothing, when that takes more than kMostEdits edits.
bool shortestEdits(const std::vector<std::string>& a, const std::vector<std::string>& b, std::size_t head,
                   std::size_t tail, std::vector<Edit>& edits) {
    const auto n = static_cast<std::ptrdiff_t>(a.size() - head - tail);
    const auto m = static_cast<std::ptrdiff_t>(b.size() - head - tail);
    const std::ptrdiff_t most = std::min(n + m, kMostEdits);
    // v[k + most]: the furthest x reached on diagonal k; one snapshot per round.
    std::vector<std::ptrdiff_t> v(2 * most + 2, 0);
    std::vector<std::vector<std::ptrdiff_t>> trace;
    const auto same = [&](std::ptrdiff_t x, std::ptrdiff_t y) {
        return a[head + static_cast<std::size_t>(x)] == b[head + static_cast<std::size_t>(y)];
    };
    const auto at = [&](const std::vector<std::ptrdiff_t>& row, std::ptrdiff_t k) -> std::ptrdiff_t {
        return row[static_cast<std::size_t>(k + most)];
    };
    for (std::ptrdiff_t d = 0; d <= most; ++d) {
        trace.push_back(v);
        for (std::ptrdiff_t k = -d; k <= d; k += 2) {
            std::ptrdiff_t x = (k == -d || (k != d && at(v, k - 1) < at(v, k + 1))) ? at(v, k + 1) : at(v, k - 1) + 1;
            std::ptrdiff_t y = x - k;
            while (x < n && y < m && same(x, y)) ++x, ++y;
            v[static_cast<std::size_t>(k + most)] = x;
            if (x < n || y < m) continue;
            // Walk back through the snapshots.
            std::vector<Edit> reversed;
            for (std::ptrdiff_t e = d; e >= 0; --e) {
                const std::vector<std::ptrdiff_t>& row = trace[static_cast<std::size_t>(e)];
                const std::ptrdiff_t kk = x - y;
                std::ptrdiff_t previousX = 0, previousY = 0;
                if (e > 0) {
                    const std::ptrdiff_t previousK =
                        (kk == -e || (kk != e && at(row, kk - 1) < at(row, kk + 1))) ? kk + 1 : kk - 1;
                    previousX = at(row, previousK);
                    previousY = previousX - previousK;
                }
                while (x > previousX && y > previousY) {
                    --x, --y;
                    reversed.push_back({Op::Keep, head + static_cast<std::size_t>(x), head + static_cast<std::size_t>(y)});
                }
                if (e == 0) break;
                if (x == previousX)
                    reversed.push_back({Op::Add, 0, head + static_cast<std::size_t>(previousY)});
                else
                    reversed.push_back({Op::Remove, head + static_cast<std::size_t>(previousX), 0});
                x = previousX;
                y = previousY;
            }
            edits.insert(edits.end(), reversed.rbegin(), reversed.rend());
            return true;
        }
    }
    return false;
}

std::vector<Edit> editsOf(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    std::vector<Edit> edits;
    for (std::size_t i = 0; i < head; ++i) edits.push_back({Op::Keep, i, i});
    if (!shortestEdits(a, b, head, tail, edits)) {
        for (std::size_t i = head; i < a.size() - tail; ++i) edits.push_back({Op::Remove, i, 0});
        for (std::size_t i = head; i < b.size() - tail; ++i) edits.push_back({Op::Add, 0, i});
    }
    for (std::size_t i = tail; i > 0; --i) edits.push_back({Op::Keep, a.size() - i, b.size() - i});
    return edits;
}

}  // namespace

std::string lineDiff(const std::string& expected, const std::string& actual, LineDiffOptions options) {
    const std::vector<std::string> a = linesOf(expected);
    const std::vector<std::string> b = linesOf(actual);
    const std::vector<Edit> edits = editsOf(a, b);

    std::ostringstream out;
    std::size_t shown = 0, hidden = 0;
    std::size_t i = 0;
    while (i < edits.size()) {
        if (edits[i].op == Op::Keep) {
            ++i;
            continue;
        }
        // A hunk: from `context` kept lines before this change to `context` after the
        // last change that lies within twice that of the one before it.
        const std::size_t begin = i >= options.context ? i - options.context : 0;
        std::size_t end = i;
        for (std::size_t kept = 0; end < edits.size(); ++end) {
            kept = edits[end].op == Op::Keep ? kept + 1 : 0;
            if (kept > 2 * options.context) break;
        }
        // Trailing kept lines beyond the context go to the next hunk or nowhere.
        std::size_t trailing = 0;
        while (end - 1 > i && edits[end - 1].op == Op::Keep) ++trailing, --end;
        end = std::min(edits.size(), end + std::min(trailing, options.context));

        std::size_t fromA = 0, fromB = 0, countA = 0, countB = 0;
        bool firstA = true, firstB = true;
        for (std::size_t j = begin; j < end; ++j) {
            if (edits[j].op != Op::Add) {
                if (firstA) fromA = edits[j].expected, firstA = false;
                ++countA;
            }
            if (edits[j].op != Op::Remove) {
                if (firstB) fromB = edits[j].actual, firstB = false;
                ++countB;
            }
        }
        // An empty side starts where the other side's line would go, as unified diffs write it.
        if (firstA) fromA = begin < edits.size() && begin > 0 ? edits[begin - 1].expected + 1 : 0;
        if (firstB) fromB = begin < edits.size() && begin > 0 ? edits[begin - 1].actual + 1 : 0;
        const std::size_t lines = end - begin + 1;
        if (shown + lines > options.mostLines) {
            for (std::size_t j = begin; j < end; ++j) hidden += edits[j].op != Op::Keep;
        } else {
            out << "@@ -" << (countA ? fromA + 1 : fromA) << ',' << countA << " +" << (countB ? fromB + 1 : fromB)
                << ',' << countB << " @@\n";
            for (std::size_t j = begin; j < end; ++j) {
                switch (edits[j].op) {
                    case Op::Keep: out << ' ' << a[edits[j].expected] << '\n'; break;
                    case Op::Remove: out << '-' << a[edits[j].expected] << '\n'; break;
                    case Op::Add: out << '+' << b[edits[j].actual] << '\n'; break;
                }
            }
            shown += lines;
        }
        i = end;
    }
    if (hidden > 0) out << "... and " << hidden << " more changed lines\n";
    return out.str();
}

}  // namespace panelsmith::golden
