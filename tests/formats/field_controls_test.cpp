// Each field of each format stands for the control the window shows under the field's
// name (app/setting_names.h): found from the window's own captions and places, not from
// the field tables. Two fields of one kind with their controls swapped fail here, not
// only in the golden records, since no two fields of one image share a name.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/setting_names.h"
#include "fakes/program_fixture.h"
#include "formats/image_fields.h"
#include "window/form.h"

namespace panelsmith::setup {
namespace {

using testing::Image;
using testing::ImageField;
using window::Control;
using window::Form;
using window::Kind;

// A control's place in twips on its page.
struct Place {
    int left, top, right, bottom;
};

Place placeOf(const Form& form, const Control& c) {
    Place place{c.geometry().left, c.geometry().top, 0, 0};
    for (int parent = c.parent(); parent >= 0; parent = form.fra(parent).parent()) {
        place.left += form.fra(parent).geometry().left;
        place.top += form.fra(parent).geometry().top;
    }
    place.right = place.left + c.geometry().width;
    place.bottom = place.top + c.geometry().height;
    return place;
}

// The nearest frame with a caption, or the page.
std::string shownFrame(const Form& form, const Control& c) {
    int parent = c.parent();
    while (parent >= 0 && form.fra(parent).caption().empty()) parent = form.fra(parent).parent();
    return parent >= 0 ? form.fra(parent).caption() : form.pageCaption(c.page());
}

// Controls of one row come first, then the closest: the gap between the two places.
long long distance(const Place& a, const Place& b) {
    const bool sameRow = a.top < b.bottom && b.top < a.bottom;
    const int dx = std::max({0, a.left - b.right, b.left - a.right});
    const int dy = std::max({0, a.top - b.bottom, b.top - a.bottom});
    return (sameRow ? 0LL : 1LL << 32) + dx + dy;
}

class Window {
public:
    explicit Window(CardType cardType) {
        if (m_fixture.showDefaults(cardType) != ImageResult::Ok) throw std::logic_error("defaults refused");
    }
    const Form& form() { return m_fixture.form(); }

    // The label or check box in `frame` whose caption is the longest start of `caption`.
    const Control* captionFor(std::string_view caption, const std::string& frame) {
        const Control* best = nullptr;
        for (Kind kind : {Kind::Label, Kind::Check})
            for (int index : form().indexes(kind)) {
                const Control& c = form().control(kind, index);
                if (c.caption().empty() || !caption.starts_with(c.caption()) || shownFrame(form(), c) != frame) continue;
                if (best == nullptr || c.caption().size() > best->caption().size()) best = &c;
            }
        return best;
    }

    // The control of `kind` in the anchor's frame nearest to it; of two in one place the
    // shown one (a layout hides what it does not use where the other now stands).
    int nearest(Kind kind, const Control& anchor) {
        const std::string frame = shownFrame(form(), anchor);
        const Place at = placeOf(form(), anchor);
        int best = -1;
        std::pair<long long, bool> bestDistance{LLONG_MAX, true};
        for (int index : form().indexes(kind)) {
            const Control& c = form().control(kind, index);
            if (&c == &anchor || c.page() != anchor.page() || shownFrame(form(), c) != frame) continue;
            const std::pair<long long, bool> d{distance(at, placeOf(form(), c)), !c.visible()};
            if (d < bestDistance) bestDistance = d, best = index;
        }
        return best;
    }

private:
    fakes::ProgramFixture m_fixture;
};

// The fields of `image` whose controls are not the ones the window shows under their
// names, each with what differs.
std::vector<std::string> misplaced(Window& window, const Image& image) {
    std::vector<std::string> wrong;
    auto expect = [&](const ImageField& f, bool same, std::string_view what) {
        if (!same) wrong.push_back(app::settingName(f.refusal) + ": " + std::string(what));
    };
    for (const ImageField& f : image.fields) {
        const app::SettingName* name = app::findSettingName(f.refusal.field);
        if (name == nullptr) {
            expect(f, false, "no name");
            continue;
        }
        const std::string frame(name->frameFor(image.cardType));
        const Control* anchor = window.captionFor(name->captionFor(image.cardType), frame);
        if (anchor == nullptr) {
            expect(f, false, "no caption in " + frame);
            continue;
        }
        if (f.kind == Kind::Check) {
            expect(f, anchor->kind() == Kind::Check && anchor->index() == f.control, "check box");
            // A loss-of-audio box chooses its channels in the list beside it.
            if (f.other >= 0) expect(f, window.nearest(Kind::Combo, *anchor) == f.other, "channel list");
            continue;
        }
        const int control = window.nearest(f.kind, *anchor);
        if (f.kind != Kind::Option) {
            expect(f, control == f.control, "control");
            continue;
        }
        // An option pair: the nearer option and its partner, either way round.
        const int partner = control >= 0 ? window.form().opt(control).partner() : -1;
        expect(f, std::minmax(control, partner) == std::minmax(f.control, f.other), "option pair");
        // A latch counts on the slider of its row.
        if (f.slider >= 0) expect(f, window.nearest(Kind::Slider, *anchor) == f.slider, "slider");
    }
    return wrong;
}

class FieldControlsTest : public ::testing::TestWithParam<Image> {};

TEST_P(FieldControlsTest, EveryFieldStandsForTheControlShownUnderItsName) {
    Window window(GetParam().cardType);
    EXPECT_EQ(misplaced(window, GetParam()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Formats, FieldControlsTest, ::testing::ValuesIn(testing::images()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panelsmith::setup
