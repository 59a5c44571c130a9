// Every control a field of an image stands for is one the window's name list knows, so
// the field tables can write their controls by name and the records of a run show the
// name rather than an array and an index.

#include <gtest/gtest.h>

#include <string>

#include "formats/image_fields.h"
#include "window/control_names.h"

namespace panelsmith::setup {
namespace {

using testing::Image;
using window::Kind;
using window::nameOf;

class FieldControlNamesTest : public ::testing::TestWithParam<Image> {};

TEST_P(FieldControlNamesTest, EveryControlAFieldStandsForHasAName) {
    for (const auto& f : GetParam().fields) {
        const std::string field(f.refusal.field);
        EXPECT_FALSE(nameOf(f.kind, f.control).empty()) << field << ": control " << f.control;
        // A loss-of-audio box's partner is its channel list; any other partner is an option.
        const Kind otherKind = f.kind == Kind::Check ? Kind::Combo : Kind::Option;
        if (f.other >= 0) EXPECT_FALSE(nameOf(otherKind, f.other).empty()) << field << ": other " << f.other;
        if (f.slider >= 0) EXPECT_FALSE(nameOf(Kind::Slider, f.slider).empty()) << field << ": slider " << f.slider;
    }
}

INSTANTIATE_TEST_SUITE_P(Images, FieldControlNamesTest, ::testing::ValuesIn(testing::images()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panelsmith::setup
