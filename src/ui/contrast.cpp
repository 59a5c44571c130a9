/*
 * Reckons contrast between two colours from their relative luminance, and finds the nearest colour
 * that reaches a required contrast against every background. It searches by bisection along the
 * straight line from one colour to another. edgeColour applies this to a palette's window text and
 * background.
 */
#include "ui/contrast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QPalette>

namespace panelsmith::ui {

namespace {

// A colour's relative luminance, its sRGB channels made linear.
double luminance(const QColor& colour) {
    constexpr double kLinearBelow = 0.03928;
    constexpr double kLinearSlope = 12.92;
    constexpr double kOffset = 0.055;
    constexpr double kGamma = 2.4;
    const auto linear = [](double value) {
        // Values at or below the threshold are scaled linearly and the rest are raised to the
        // gamma; the weights then sum the channels, green counting most.
        return value <= kLinearBelow ? value / kLinearSlope : std::pow((value + kOffset) / (1 + kOffset), kGamma);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

QColor between(const QColor& from, const QColor& to, double share) {
    // A share of 0 gives from and 1 gives to; channels 0 and 255 at 0.5 give 127.5, rounded to
    // 128.
    const auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())};
}

double leastContrast(const QColor& colour, std::span<const QColor> backgrounds) {
    // With no backgrounds, the result is the largest double, so any colour passes.
    double least = std::numeric_limits<double>::max();
    for (const QColor& background : backgrounds) least = std::min(least, contrast(colour, background));
    return least;
}

}  // namespace

double contrast(const QColor& a, const QColor& b) {
    constexpr double kFlare = 0.05;
    const double la = luminance(a);
    const double lb = luminance(b);
    // The flare is added to both luminances: white on black gives (1+0.05)/(0+0.05) = 21.
    return (std::max(la, lb) + kFlare) / (std::min(la, lb) + kFlare);
}

QColor standingOut(const QColor& from, const QColor& towards, std::span<const QColor> backgrounds, double least) {
    if (leastContrast(from, backgrounds) >= least) return from;
    if (leastContrast(towards, backgrounds) < least) return towards;
    // The share of the way that is just enough; a 256th of the way is less than a step of
    // any channel.
    constexpr int kSteps = 8;
    double enough = 1;
    double tooLittle = 0;
    // enough starts at 1, which passes. Each step halves the gap while keeping enough a passing
    // share, so eight steps leave it within 1/256 of the least share tried that passes.
    for (int step = 0; step < kSteps; ++step) {
        const double share = (enough + tooLittle) / 2;
        (leastContrast(between(from, towards, share), backgrounds) >= least ? enough : tooLittle) = share;
    }
    return between(from, towards, enough);
}

QColor edgeColour(const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    return standingOut(between(text, window, 0.5), text, {&window, 1}, kLeastEdgeContrast);
}

}  // namespace panelsmith::ui
