// The names a screen reader gives the controls without captions, and the frames read
// column by column: checked against the catalogues they point into.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "window/accessibility.h"
#include "window/frame.h"
#include "window/layout.h"

namespace panelsmith::window {
namespace {

using Key = std::pair<Kind, int>;

std::map<Key, CatalogueRow> everyRow() {
    std::map<Key, CatalogueRow> rows;
    for (const CatalogueRow& row : pageCatalogue()) rows.emplace(Key{row.kind, row.index}, row);
    for (const CatalogueRow& row : frameCatalogue()) rows.emplace(Key{row.kind, row.index}, row);
    return rows;
}

TEST(SpokenNamesTest, EverySliderAndCaptionlessButtonIsNamedByALabelOfItsOwnFrame) {
    const std::map<Key, CatalogueRow> rows = everyRow();
    std::set<Key> wanted;
    for (const auto& [key, row] : rows)
        if (row.kind == Kind::Slider || (row.kind == Kind::Command && row.caption.empty())) wanted.insert(key);

    std::set<Key> named;
    for (const SpokenName& name : spokenNames()) {
        const Key key{name.kind, name.index};
        EXPECT_TRUE(named.insert(key).second) << "named twice: " << name.index;
        ASSERT_TRUE(rows.contains(key)) << "no such control: " << name.index;
        if (name.label < 0) {
            EXPECT_FALSE(name.suffix.empty()) << name.index;
            continue;
        }
        const auto label = rows.find(Key{Kind::Label, name.label});
        ASSERT_NE(label, rows.end()) << "no label " << name.label;
        EXPECT_EQ(label->second.parent, rows.at(key).parent) << "label " << name.label << " stands in another frame";
        EXPECT_EQ(label->second.page, rows.at(key).page) << name.label;
        EXPECT_FALSE(label->second.caption.empty()) << name.label;
    }
    EXPECT_EQ(named, wanted);
}

TEST(SpokenNamesTest, NamesFollowTheRowsCaptionAsTheLayoutHasIt) {
    Form form;
    form.load(pageCatalogue());
    form.load(frameCatalogue());
    struct Case {
        Kind kind;
        int index;
        const char* name;
    };
    const Case cases[] = {
        {Kind::Command, names::ErrorRegionColour12.index, "Error region colour"},
        {Kind::Command, names::OkRegionColour34.index, "OK region colour"},
        {Kind::Slider, names::ErrorRegionLevel12.index, "Error region"},
        {Kind::Slider, names::StatusWindowX.index, "Horizontal"},
        {Kind::Slider, names::StatusWindowY.index, "Vertical"},
        {Kind::Slider, names::StatusLogPollRate.index, "Poll rate"},
        {Kind::Command, kInputAButton, "Input A"},
        {Kind::Command, kInputBButton, "Input B"},
        {Kind::Command, names::RestoreDefaultsButton.index, ""},  // its caption speaks for it
        {Kind::Check, names::StatusWindowVideoStatus.index, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(spokenName(form, c.kind, c.index), c.name) << controlName(c.kind, c.index);
    form.lbl(window::names::Headroom12Label).setCaption("Reference level");
    EXPECT_EQ(spokenName(form, Kind::Slider, names::Headroom12.index), "Reference level");
}

TEST(SpokenNamesTest, FramesReadByColumnExist) {
    const std::map<Key, CatalogueRow> rows = everyRow();
    for (int frame : framesReadByColumn()) {
        ASSERT_TRUE(rows.contains(Key{Kind::Frame, frame})) << frame;
        EXPECT_FALSE(rows.at(Key{Kind::Frame, frame}).borderless) << frame;
    }
}

}  // namespace
}  // namespace panelsmith::window
