/*
 * Tests how slider positions become label text. numberText is checked against fixed vectors,
 * including under a comma-decimal locale. The lookup tables are checked by spot values and shape.
 * UpdateSliderLabels is run through the label table on a RelabellingProgram, whose missing sliders
 * and labels are stubbed in SetUp. The region-level pairs are tested for pushing their partner and
 * raising nested change events. sliderValueText is compared with the captions the labels show at
 * each slider's ends, and with positions past those ends.
 */
#include "window/slider_labels.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <locale>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/layout.h"
#include "pages_a_support.h"

namespace panelsmith::window {
namespace {

using testing::RelabellingProgram;

// --- Number texts -------------------------------------------------------------------

struct NumberCase {
    // The rule, the position given to it, and the text it must produce.
    NumberText rule;
    long value;
    std::string_view text;
};

// The rules by name, in the enumeration's order.
constexpr std::array<std::string_view, 8> kRuleNames = {"Whole",      "Doubled",      "Halves",      "Hundredths",
                                                        "Quarters",   "FreezeFrames", "BlackFrames", "FramesTable"};
// Keeps the name array exactly as long as FramesTable's value plus one, so ruleName's unchecked
// indexing stays in bounds for every rule up to FramesTable.
static_assert(static_cast<std::size_t>(NumberText::FramesTable) + 1 == kRuleNames.size());

// Indexes by the enumerator's value with no range check.
std::string_view ruleName(NumberText rule) { return kRuleNames[static_cast<std::size_t>(rule)]; }

// A number as a test name may spell it.
std::string spelled(long value) { return value < 0 ? "Minus" + std::to_string(-value) : std::to_string(value); }

// Lets gtest print a failing case as, for example, Halves 21 reads "10.5".
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << ruleName(c.rule) << " " << c.value << " reads \"" << c.text << "\"";
}

class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, Formats) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(numberText(c.rule, c.value), c.text);
}

// Halves 21 gives "10.5" and -3 gives "-1.5"; Hundredths 5 gives "0.05"; Quarters -23 gives
// "-5.75". Each case is named by its rule and spelled value, such as QuartersMinus23, so a
// rule/value pair may appear only once.
INSTANTIATE_TEST_SUITE_P(
    Vectors, NumberTextTest,
    ::testing::Values(NumberCase{NumberText::Whole, 0, "0"}, NumberCase{NumberText::Whole, -128, "-128"},
                      NumberCase{NumberText::Doubled, 90, "180"},
                      NumberCase{NumberText::Halves, 1, "0.5"}, NumberCase{NumberText::Halves, 2, "1.0"},
                      NumberCase{NumberText::Halves, 20, "10.0"}, NumberCase{NumberText::Halves, 21, "10.5"},
                      NumberCase{NumberText::Halves, 254, "127.0"}, NumberCase{NumberText::Halves, -3, "-1.5"},
                      NumberCase{NumberText::Hundredths, 20, "0.20"}, NumberCase{NumberText::Hundredths, 25, "0.25"},
                      NumberCase{NumberText::Hundredths, 50, "0.50"}, NumberCase{NumberText::Hundredths, 90, "0.90"},
                      NumberCase{NumberText::Hundredths, 95, "0.95"}, NumberCase{NumberText::Hundredths, 100, "1.00"},
                      NumberCase{NumberText::Hundredths, 5, "0.05"},
                      NumberCase{NumberText::Quarters, -24, "-6.00"}, NumberCase{NumberText::Quarters, -23, "-5.75"},
                      NumberCase{NumberText::Quarters, -22, "-5.50"}, NumberCase{NumberText::Quarters, -1, "-0.25"},
                      NumberCase{NumberText::Quarters, 0, "0.00"}, NumberCase{NumberText::Quarters, 64, "16.00"},
                      NumberCase{NumberText::Quarters, -161, "-40.25"}, NumberCase{NumberText::Quarters, 3, "0.75"},
                      NumberCase{NumberText::FreezeFrames, 75, "302"}, NumberCase{NumberText::BlackFrames, 22, "88"}),
    [](const auto& info) { return std::string(ruleName(info.param.rule)) + spelled(info.param.value); });

// A decimal comma in the C++ global locale and, where one is installed, in the C locale.
struct CommaPoint : std::numpunct<char> {
    // Installed in the global C++ locale so that any formatting which followed that locale would
    // print a comma.
    char do_decimal_point() const override { return ','; }
};

// The C locales are tried in turn and the first one that setlocale accepts stays set; if none is
// installed, only the C++ locale is exercised. The checks are EXPECTs, so the restoring lines
// still run when a check fails.
TEST(NumberText, UsesAPointWhateverTheLocale) {
    // std::locale::global returns the locale it replaces; it is kept for the restore at the end.
    const std::locale previousGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    // A null name only queries the current locale. The result is copied into a string because a
    // later setlocale call may overwrite the returned text.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
    EXPECT_EQ(numberText(NumberText::Quarters, -23), "-5.75");
    EXPECT_EQ(numberText(NumberText::Halves, 21), "10.5");
    EXPECT_EQ(numberText(NumberText::Hundredths, 90), "0.90");
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previousGlobal);
}

// --- Lookup tables ------------------------------------------------------------------

TEST(LookupTables, SpotValuesAndShape) {
    fakes::ProgramFixture fixture;
    BuildLookupTables(fixture.p().state.lookupTables);
    const auto& frames = fixture.p().state.lookupTables.framesTable;
    ASSERT_EQ(frames.size(), 140u);
    const std::map<int, int> spots = {{0, 6}, {1, 10}, {36, 150}, {37, 180}, {41, 300}, {91, 1800},
                                      {92, 1950}, {139, 9000}};
    // Entry 41 is 300 and entry 139 is 9000; the label cases for slider 52 on card type 2 rely on
    // these.
    for (const auto& [i, v] : spots) EXPECT_EQ(frames[static_cast<std::size_t>(i)], v) << "entry " << i;
    // Comparing each entry with the one before it makes the table strictly increasing.
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_LT(frames[i - 1], frames[i]) << "entry " << i;
    EXPECT_EQ(fixture.p().state.lookupTables.levelTable, (std::vector<int>{28, 30, 32, 33, 34, 35, 36, 37, 38, 40}));
    // Building again gives the same tables.
    BuildLookupTables(fixture.p().state.lookupTables);
    // The sizes stay at 140 and 10 after a second build, so building replaces the tables rather
    // than appending to them.
    EXPECT_EQ(fixture.p().state.lookupTables.framesTable.size(), 140u);
    EXPECT_EQ(fixture.p().state.lookupTables.levelTable.size(), 10u);
}

// --- The label table ----------------------------------------------------------------

// Sliders and labels of pages that are not catalogued here are stood in for by bare
// controls with a wide range, so every row can be exercised.
class SliderLabelTest : public ::testing::Test {
protected:
    // For each label row, slider s is paired with label firstLabel + (s - firstSlider). For
    // example a row for sliders 41..48 starting at label 137 pairs slider 46 with label 142. Only
    // controls the form lacks are collected, and they are loaded in one call.
    void SetUp() override {
        std::vector<CatalogueRow> stubs;
        auto stub = [&](Kind kind, int index) {
            if (!form().has(kind, index)) stubs.push_back(CatalogueRow{.kind = kind, .index = index});
        };
        for (const LabelRow& row : sliderLabelRows())
            for (int s = row.firstSlider; s <= row.lastSlider; ++s) {
                stub(Kind::Slider, s);
                stub(Kind::Label, row.firstLabel + s - row.firstSlider);
            }
        form().load(stubs);
    }

    Form& form() { return program.form(); }
    // Only sets the current card type; unlike switchTo it runs no layout, so labels change only
    // when they are relabelled.
    void setCardType(int cardType) { app::SetCurrentCardType(program.p(), setup::CardType{cardType}); }
    // Puts the slider at `value` whatever its range, then relabels it.
    void place(int slider, int value) {
        // Widens the range just enough to hold the value. For example, a slider at 0..100 placed
        // at -128 becomes -128..100, so setValue always lands on the requested value.
        Slider& s = form().sld(slider);
        s.setMin(std::min(s.min(), value));
        s.setMax(std::max(s.max(), value));
        s.setValue(value);
        app::UpdateSliderLabels(program.p(), slider);
    }
    // Label captions by label index, for comparing before and after.
    std::map<int, std::string> allLabels() {
        std::map<int, std::string> out;
        for (int i : form().indexes(Kind::Label)) out[i] = form().lbl(i).caption();
        return out;
    }

    RelabellingProgram program;
};

struct LabelCase {
    int slider;
    int cardType;
    int value;
    int label;
    std::string_view text;
};

void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << "slider " << c.slider << " at " << c.value << " on card type " << c.cardType << ": label " << c.label
        << " reads \"" << c.text << "\"";
}

class SliderLabelTextTest : public SliderLabelTest, public ::testing::WithParamInterface<LabelCase> {};

// The card type is set before placing, because the label's text is chosen by the card type at the
// moment of relabelling.
TEST_P(SliderLabelTextTest, WritesItsLabel) {
    const LabelCase& c = GetParam();
    setCardType(c.cardType);
    place(c.slider, c.value);
    EXPECT_EQ(form().lbl(c.label).caption(), c.text);
}

// The same slider can read differently by card type. Slider 52 at 75 reads "302 frames" on card
// type 1. On card type 2 it reads frames-table entries: 0 gives 6, 41 gives 300, 139 gives 9000.
// Positions outside the table clamp to its ends: 225 gives "9000 frames", and -3 on slider 53
// gives "6 frames".
INSTANTIATE_TEST_SUITE_P(
    Rows, SliderLabelTextTest,
    ::testing::Values(
        LabelCase{0, 1, 14, 63, "14 dBu"}, LabelCase{1, 2, 24, 64, "24 dBu"}, LabelCase{3, 1, -128, 66, "-128"},
        LabelCase{7, 1, 32, 70, "32"},
        LabelCase{8, 1, 0, 71, "0 dB"}, LabelCase{8, 2, 4, 71, "4 dBu"}, LabelCase{11, 1, 30, 78, "30 dB"},
        LabelCase{11, 2, 10, 78, "10 dBu"},
        LabelCase{14, 1, 39, 79, "39"}, LabelCase{35, 2, 19, 100, "19"}, LabelCase{36, 1, 64, 109, "64"},
        LabelCase{39, 1, 32, 117, "32"},
        LabelCase{40, 1, 1, 122, "1 fields"},
        LabelCase{41, 1, 1, 137, "0.5 seconds"}, LabelCase{41, 2, 254, 137, "127.0 seconds"},
        LabelCase{46, 1, 2, 142, "1.0 seconds"}, LabelCase{48, 1, 21, 144, "10.5 seconds"},
        LabelCase{42, 1, 20, 138, "0.20"}, LabelCase{42, 2, 25, 138, "0.25"},
        LabelCase{43, 1, -120, 139, "-30.00 dB FS"}, LabelCase{43, 1, -119, 139, "-29.75 dB FS"},
        LabelCase{43, 1, -118, 139, "-29.50 dB FS"}, LabelCase{43, 1, 0, 139, "0.00 dB FS"},
        LabelCase{43, 2, 64, 139, "16.00 dBr"},
        LabelCase{44, 1, 3, 140, "3 samples"},
        LabelCase{45, 1, -60, 141, "-60 dB FS"}, LabelCase{45, 2, -160, 141, "-40.00 dBr"},
        LabelCase{45, 2, -161, 141, "-40.25 dBr"},
        LabelCase{47, 1, 100, 143, "1.00"}, LabelCase{47, 1, 90, 143, "0.90"}, LabelCase{47, 2, 95, 143, "0.95"},
        LabelCase{47, 1, 50, 143, "0.50"},
        LabelCase{49, 1, 90, 145, "180 seconds"}, LabelCase{50, 1, 30, 146, "30 seconds"},
        LabelCase{51, 2, 9, 147, "9"},
        LabelCase{52, 1, 75, 148, "302 frames"}, LabelCase{52, 2, 41, 148, "300 frames"},
        LabelCase{52, 2, 0, 148, "6 frames"}, LabelCase{52, 2, 139, 148, "9000 frames"},
        LabelCase{53, 1, 22, 149, "88 frames"}, LabelCase{53, 2, 21, 149, "90 frames"},
        // Positions past the frames table read its nearest entry.
        LabelCase{52, 2, 225, 148, "9000 frames"}, LabelCase{53, 2, -3, 149, "6 frames"},
        LabelCase{54, 1, 30, 153, "30 frames"}, LabelCase{55, 2, 254, 154, "254 frames"},
        LabelCase{56, 1, 10, 164, "Line 10"}, LabelCase{57, 2, 8, 165, "Line 8"},
        LabelCase{58, 1, 21, 167, "Line 21"}, LabelCase{59, 1, 7, 166, "Line 7"},
        LabelCase{60, 1, 1, 175, "1 minutes"}, LabelCase{61, 2, 30, 182, "30 frames"},
        LabelCase{63, 1, 900, 205, "900 frames"}),
    [](const auto& info) {
        // Names such as Slider43CardType1AtMinus120, so a slider/card type/value triple may appear
        // only once.
        return "Slider" + std::to_string(info.param.slider) + "CardType" + std::to_string(info.param.cardType) + "At" +
               spelled(info.param.value);
    });

// Slider 62 has no row, and -1, 64 and 1000 lie outside the slider array. None of them may change
// a caption or move any slider.
TEST_F(SliderLabelTest, IndexesWithoutARowWriteNothing) {
    setCardType(1);
    const auto before = allLabels();
    // Collects positions in index order, to show that relabelling never moves a slider.
    const auto values = [&] {
        std::vector<int> out;
        for (int i : form().indexes(Kind::Slider)) out.push_back(form().sld(i).value());
        return out;
    };
    const auto sliders = values();
    for (int index : {62, -1, 64, 1000}) app::UpdateSliderLabels(program.p(), index);
    EXPECT_EQ(allLabels(), before);
    EXPECT_EQ(values(), sliders);
}

// Labels depend on the value and the card type only: relabelling twice changes nothing,
// and the same value reads the same after a detour through another card type.
TEST_F(SliderLabelTest, LabelsDependOnValueAndCardTypeOnly) {
    // Position 41 on slider 52 reads "166 frames" on card type 1 and "300 frames" on card type 2,
    // whichever card type was set first.
    setCardType(2);
    place(52, 41);
    setCardType(1);
    // setCardType does not relabel, so each check follows an explicit update.
    app::UpdateSliderLabels(program.p(), 52);
    EXPECT_EQ(form().lbl(window::names::PictureFreezeDurationValue).caption(), "166 frames");
    app::UpdateSliderLabels(program.p(), 52);
    EXPECT_EQ(form().lbl(window::names::PictureFreezeDurationValue).caption(), "166 frames");
    setCardType(2);
    app::UpdateSliderLabels(program.p(), 52);
    EXPECT_EQ(form().lbl(window::names::PictureFreezeDurationValue).caption(), "300 frames");
}

// --- The region-level pairs ---------------------------------------------------------

struct PairCase {
    // moved is 9 for the warning slider of whichever pair is under test and anything else for its
    // error slider. ok, middle and top are the expected captions of the pair's three labels.
    const char* name;
    int cardType;
    int warning, error;  // starting positions
    int moved, to;       // the slider the operator moves and where to
    int endWarning, endError;
    std::string_view ok, middle, top;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class RegionPairTest : public SliderLabelTest, public ::testing::WithParamInterface<PairCase> {};

// The same case runs on every region pair in turn, resetting the card type, ranges and positions
// each time.
TEST_P(RegionPairTest, MovedSliderPushesItsPartner) {
    const PairCase& c = GetParam();
    for (const RegionPair& pair : regionPairs()) {
        SCOPED_TRACE("pair " + std::to_string(pair.warningSlider) + "/" + std::to_string(pair.errorSlider));
        setCardType(c.cardType);
        Slider& warning = form().sld(pair.warningSlider);
        Slider& error = form().sld(pair.errorSlider);
        // Wide ranges, so that only the pair rule limits the positions.
        for (Slider* s : {&warning, &error}) {
            s->setMin(-100);
            s->setMax(100);
        }
        // The starting positions may raise change events of their own, so the record is cleared
        // only after both are placed.
        error.setValue(c.error);
        warning.setValue(c.warning);
        program.events.sliderChanges.clear();
        const int moved = c.moved == 9 ? pair.warningSlider : pair.errorSlider;
        const int other = c.moved == 9 ? pair.errorSlider : pair.warningSlider;
        // Runs the move through the form's events, as an operator would, so the pair rule and the
        // relabelling come from the event handlers.
        form().operatorSetSlider(moved, c.to);
        EXPECT_EQ(warning.value(), c.endWarning);
        EXPECT_EQ(error.value(), c.endError);
        EXPECT_EQ(form().lbl(pair.okLabel).caption(), c.ok);
        EXPECT_EQ(form().lbl(pair.middleLabel).caption(), c.middle);
        EXPECT_EQ(form().lbl(pair.errorLabel).caption(), c.top);
        // The partner's change runs inside the first one's and relabels it.
        const bool pushed = (c.moved == 9 ? c.endError != c.error : c.endWarning != c.warning);
        const std::vector<int> expected = pushed ? std::vector<int>{moved, other} : std::vector<int>{moved};
        EXPECT_EQ(program.events.sliderChanges, expected);
    }
}

// On card type 1 the top label ends at "0 dB FS", and on card type 2 at "20 dBr". DualInputErrorUp
// raises the error from 0 to 16 and leaves the warning at 0, giving "0 to 16 dBr".
INSTANTIATE_TEST_SUITE_P(
    Moves, RegionPairTest,
    ::testing::Values(
        PairCase{"WarningAboveErrorRaisesIt", 1, -20, -6, 9, -4, -4, -4, "< -4 dB FS", "-4 to -4 dB FS",
                 "-4 to 0 dB FS"},
        PairCase{"ErrorBelowWarningLowersIt", 1, -10, -6, 10, -20, -20, -20, "< -20 dB FS", "-20 to -20 dB FS",
                 "-20 to 0 dB FS"},
        PairCase{"InOrderMovesAlone", 1, -20, -6, 9, -10, -10, -6, "< -10 dB FS", "-10 to -6 dB FS",
                 "-6 to 0 dB FS"},
        PairCase{"EqualIsInOrder", 1, -20, -6, 10, -20, -20, -20, "< -20 dB FS", "-20 to -20 dB FS",
                 "-20 to 0 dB FS"},
        PairCase{"DualInputAtZero", 2, 1, 1, 10, 0, 0, 0, "< 0 dBr", "0 to 0 dBr", "0 to 20 dBr"},
        PairCase{"DualInputErrorUp", 2, 0, 0, 10, 16, 0, 16, "< 0 dBr", "0 to 16 dBr", "16 to 20 dBr"}),
    [](const auto& info) { return std::string(info.param.name); });

// While a pair is being re-ranged the partner's range can refuse the pushed value: it
// takes its nearer bound, and an unchanged position raises no event.
TEST_F(SliderLabelTest, PushedValueOutsideThePartnersRangeTakesTheBound) {
    // The dual-input layout leaves the warning slider's range at 0..1, as the next line's comment
    // says. Switching the card type afterwards without a new layout keeps that range while the
    // labels take card type 1's units.
    program.switchTo(2);
    form().operatorSetSlider(10, 0);  // warning 0..1 at 0, error at 0
    setCardType(1);
    Slider& warning = form().sld(window::names::WarningRegionLevel12);
    Slider& error = form().sld(window::names::ErrorRegionLevel12);
    error.setMin(-20);
    program.events.sliderChanges.clear();
    // The error's change at -6 would push the warning to -6, but the warning's range holds it at
    // 0. As it does not move, only slider 10 is recorded, and the middle label reads the pair out
    // of order.
    error.setValue(-6);
    EXPECT_EQ(warning.value(), 0);
    EXPECT_EQ(program.events.sliderChanges, std::vector<int>{10});
    EXPECT_EQ(form().lbl(window::names::WarningRegionLevel12Value).caption(), "0 to -6 dB FS");
}

// Every slider has exactly one row, and no two rows write the same label but the
// middle label a pair shares.
TEST(SliderLabelTable, CoversEverySliderOnce) {
    std::map<int, int> rowsPerSlider;
    std::multiset<int> labels;
    for (const LabelRow& row : sliderLabelRows()) {
        EXPECT_LE(row.firstSlider, row.lastSlider);
        for (int s = row.firstSlider; s <= row.lastSlider; ++s) {
            ++rowsPerSlider[s];
            labels.insert(row.firstLabel + s - row.firstSlider);
        }
    }
    for (const RegionPair& pair : regionPairs()) {
        ++rowsPerSlider[pair.warningSlider];
        ++rowsPerSlider[pair.errorSlider];
        for (int label : {pair.okLabel, pair.middleLabel, pair.errorLabel}) labels.insert(label);
    }
    // The distinct-slider count is checked before the loop, because operator[] in the loop inserts
    // slider 62 with a count of 0.
    EXPECT_EQ(rowsPerSlider.size(), 63u);
    for (int s = 0; s <= 63; ++s) EXPECT_EQ(rowsPerSlider[s], s == 62 ? 0 : 1) << "sldSlider(" << s << ")";
    for (int label : labels) {
        EXPECT_EQ(labels.count(label), 1u) << "lblLabel(" << label << ")";
        // The same label indexes the catalogue tests admit: 0 to 209 without 204 and 207.
        EXPECT_TRUE(label >= 0 && label <= 209 && label != 204 && label != 207) << label;
    }
}

// Each catalogued slider's value label exists on the slider's own page.
TEST(SliderLabelTable, LabelsStandBesideTheirSliders) {
    fakes::ProgramFixture fixture;
    Form& form = fixture.form();
    // A warning slider's words live in its pair's middle label and an error slider's in the top
    // label. A slider with no row gets -1, which fails the has() assertion below.
    auto labelOf = [](int slider) {
        for (const LabelRow& row : sliderLabelRows())
            if (slider >= row.firstSlider && slider <= row.lastSlider) return row.firstLabel + slider - row.firstSlider;
        for (const RegionPair& pair : regionPairs()) {
            if (slider == pair.warningSlider) return pair.middleLabel;
            if (slider == pair.errorSlider) return pair.errorLabel;
        }
        return -1;
    };
    // Walks the sliders of the full window, not stubs, so every slider the form loads must have a
    // row.
    for (int slider : form.indexes(Kind::Slider)) {
        const int label = labelOf(slider);
        ASSERT_TRUE(form.has(Kind::Label, label)) << "sldSlider(" << slider << ") lacks lblLabel(" << label << ")";
        EXPECT_EQ(form.lbl(label).page(), form.sld(slider).page()) << "sldSlider(" << slider << ")";
        EXPECT_EQ(form.lbl(label).parent(), form.sld(slider).parent()) << "sldSlider(" << slider << ")";
    }
}

// --- A value in the labels' words ----------------------------------------------------

// At both ends of every slider, in both layouts, the words a refusal gives a value are
// the label's own: the value label itself, or for a region level the end of the label
// that names it.
TEST(SliderValueText, IsWhatTheLabelShowsAtEitherEnd) {
    // A fresh fixture is used per card type, showing that card type's defaults, so each layout's
    // ranges and labels are the ones checked.
    for (const setup::CardType cardType : {setup::CardType::SingleInput, setup::CardType::DualInput}) {
        fakes::ProgramFixture fixture;
        ASSERT_EQ(fixture.showDefaults(cardType), setup::ImageResult::Ok);
        Form& form = fixture.form();
        const auto& tables = fixture.p().state.lookupTables;
        for (const LabelRow& row : sliderLabelRows())
            for (int s = row.firstSlider; s <= row.lastSlider; ++s) {
                // Rows also cover sliders this form does not load; those are skipped.
                if (!form.has(Kind::Slider, s)) continue;
                Slider& slider = form.sld(s);
                for (const int end : {slider.min(), slider.max()}) {
                    slider.setValue(end);
                    const std::string label = form.lbl(row.firstLabel + s - row.firstSlider).caption();
                    EXPECT_EQ(sliderValueText(cardType, s, end, tables.framesTable), label)
                        << "sldSlider(" << s << ") at " << end << " on card type " << static_cast<int>(cardType);
                }
            }
        for (const RegionPair& pair : regionPairs()) {
            Slider& warning = form.sld(pair.warningSlider);
            warning.setValue(warning.min());
            // The warning slider at its minimum is compared against the ok label as "< " plus its
            // text. value_or makes a missing text fail the comparison rather than throw.
            EXPECT_EQ("< " + sliderValueText(cardType, pair.warningSlider, warning.value(), {}).value_or("?"),
                      form.lbl(pair.okLabel).caption());
            Slider& error = form.sld(pair.errorSlider);
            error.setValue(error.max());
            const auto errorText = sliderValueText(cardType, pair.errorSlider, error.value(), {});
            // The error slider's words at its maximum are the end of the middle label, after " to
            // ".
            EXPECT_TRUE(form.lbl(pair.middleLabel).caption().ends_with(" to " + errorText.value_or("?")))
                << form.lbl(pair.middleLabel).caption();
        }
    }
}

// Past a slider's range the label's rule goes on, but the frames table has no entry to
// give, and a slider without a value label has no words at all.
TEST(SliderValueText, ReadsPastTheRangeButNotPastTheFramesTable) {
    LookupTables tables;
    BuildLookupTables(tables);
    const auto text = [&](setup::CardType cardType, ControlId slider, long value) {
        return sliderValueText(cardType, slider.index, value, tables.framesTable);
    };
    using setup::CardType;
    // Position 250 lies past the slider's range but still reads "1002 frames" by card type 1's
    // rule. On card type 2 the table gives 9000 at 139 and no text at 140 or -1, where
    // UpdateSliderLabels clamped to the nearest entry instead.
    EXPECT_EQ(text(CardType::SingleInput, names::PictureFreezeDuration, 250), "1002 frames");
    EXPECT_EQ(text(CardType::DualInput, names::PictureFreezeDuration, 139), "9000 frames");
    EXPECT_EQ(text(CardType::DualInput, names::PictureFreezeDuration, 140), std::nullopt);
    EXPECT_EQ(text(CardType::DualInput, names::PictureBlackDuration, -1), std::nullopt);
    EXPECT_EQ(text(CardType::DualInput, names::AudioOverLevel, 90), "22.50 dBr");
    EXPECT_EQ(text(CardType::SingleInput, names::AudioOverLevel, -130), "-32.50 dB FS");
    EXPECT_EQ(text(CardType::DualInput, names::WarningRegionLevel34, 21), "21 dBr");
    // Slider 62 has no label row, so it has no text at any position.
    EXPECT_EQ(sliderValueText(CardType::SingleInput, 62, 0, tables.framesTable), std::nullopt);
    // An empty table gives no duration rather than a made-up one.
    EXPECT_EQ(sliderValueText(CardType::DualInput, names::PictureFreezeDuration.index, 0, {}), std::nullopt);
}

}  // namespace
}  // namespace panelsmith::window
