#pragma once

// A line-by-line diff of two texts, for a golden record that no longer matches its
// file: only the lines that changed, each with a few lines around it, in the unified
// form a reviewer reads (" " kept, "-" golden only, "+" this run only).

#include <cstddef>
#include <string>

namespace panelsmith::golden {

struct LineDiffOptions {
    /// Unchanged lines shown before and after each change; changes closer together than
    /// twice this share one hunk.
    std::size_t context = 3;
    /// At most this many lines of hunks; the rest is counted, not shown.
    std::size_t mostLines = 200;
};

/// The hunks that turn `expected` into `actual`, each headed "@@ -FROM,COUNT +FROM,COUNT @@"
/// (lines counted from 1). Empty when the texts are equal. A missing line break at the end
/// of either text is a difference of its own and says so.
std::string lineDiff(const std::string& expected, const std::string& actual, LineDiffOptions options = {});

}  // namespace panelsmith::golden
