#include "app/setting_names.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <vector>

#include "formats/dual/fields.h"
#include "formats/single10/fields.h"
#include "formats/single11/fields.h"
#include "window/accessibility.h"
#include "window/form.h"
#include "window/frame.h"
#include "window/layout.h"

namespace panelsmith::app {

namespace {

using setup::CardType;
using window::Control;
using window::Form;
using window::Kind;

// The fields whose row caption says less than the setting: a colour button's custom
// colour beside its colour code, a loss-of-audio box's channels (its list's choice), and
// the channel list that shares its row with the status log's option pair. In every layout.
struct CaptionException {
    std::string_view field;
    std::string_view caption;
};
constexpr auto kCaptionExceptions = std::to_array<CaptionException>({
    {"OkRegionColour12", "OK region custom colour"},
    {"WarningRegionColour12", "Warning region custom colour"},
    {"ErrorRegionColour12", "Error region custom colour"},
    {"OkRegionColour34", "OK region custom colour"},
    {"WarningRegionColour34", "Warning region custom colour"},
    {"ErrorRegionColour34", "Error region custom colour"},
    {"Fault1LossOfAudio12And34", "Loss of audio (Channels 1,2 and 3,4)"},
    {"Fault1LossOfAudio12", "Loss of audio (Channels 1,2)"},
    {"Fault1LossOfAudio34", "Loss of audio (Channels 3,4)"},
    {"Fault2LossOfAudio12And34", "Loss of audio (Channels 1,2 and 3,4)"},
    {"Fault2LossOfAudio12", "Loss of audio (Channels 1,2)"},
    {"Fault2LossOfAudio34", "Loss of audio (Channels 3,4)"},
    {"StatusLogChannel", "Status log channels"},
});

// A label whose top lies this little below a control's top still stands above it (a
// list is drawn a little higher than the caption over it).
constexpr int kAboveSlack = 60;
// Ranks a difference in height before any difference in width on a page.
constexpr long kHeightRank = 100000;

// A field of a format's table and the control it stands for.
struct FieldControl {
    std::string_view field;
    Kind kind;
    int index;
};

template <class Fields>
void addControls(std::vector<FieldControl>& out, const Fields& fields) {
    for (const auto& f : fields)
        if (const auto kind = controlKind(f.encoding)) out.push_back({f.name, *kind, f.control});
}

std::vector<FieldControl> fieldControls(CardType cardType) {
    std::vector<FieldControl> out;
    if (cardType == CardType::SingleInput) {
        addControls(out, formats::single11::kFields);
        addControls(out, formats::single10::kFields);
    } else {
        for (const auto& [block, input] : formats::dual::kBlocks) addControls(out, block);
    }
    return out;
}

// Where a control lies on its page, in twips.
window::Geometry onPage(const Form& form, const Control& control) {
    window::Geometry at = control.geometry();
    for (int parent = control.parent(); parent >= 0; parent = form.fra(parent).parent()) {
        at.left += form.fra(parent).geometry().left;
        at.top += form.fra(parent).geometry().top;
    }
    return at;
}

// The frame a control is seen in: the nearest frame with a caption, or its page.
std::string shownFrame(const Form& form, const Control& control) {
    int parent = control.parent();
    while (parent >= 0 && form.fra(parent).caption().empty()) parent = form.fra(parent).parent();
    return parent >= 0 ? form.fra(parent).caption() : form.pageCaption(control.page());
}

// The nearest of the labels offered.
struct Nearest {
    const Control* label = nullptr;
    long distance = 0;
    void offer(const Control& candidate, long d) {
        if (label == nullptr || d < distance) label = &candidate, distance = d;
    }
};

// The caption of a control's row: a check box's own; the label a screen reader names a
// slider or a swatch by; otherwise the shown label in the same frame level with the
// control on its left (the nearest in height, then the nearest), or failing that the
// one over it, the caption of a column. The layout hides the labels of rows it moves
// away, so only shown labels count.
std::string rowCaption(const Form& form, const Control& control) {
    if (control.kind() == Kind::Check) return control.caption();
    if (std::string spoken = window::rowCaption(form, control.kind(), control.index()); !spoken.empty()) return spoken;
    const window::Geometry at = onPage(form, control);
    const std::string frame = shownFrame(form, control);
    Nearest left;
    Nearest above;
    for (int index : form.indexes(Kind::Label)) {
        const Control& label = form.lbl(index);
        if (label.page() != control.page() || label.caption().empty() || !label.visible() ||
            shownFrame(form, label) != frame)
            continue;
        const window::Geometry l = onPage(form, label);
        const bool sameRow = l.top < at.top + std::max(at.height, 1) && l.top + l.height > at.top;
        if (l.left < at.left && sameRow) left.offer(label, std::labs(l.top - at.top) * kHeightRank + (at.left - l.left));
        const bool overColumn = l.left < at.left + at.width && l.left + l.width > at.left;
        if (overColumn && l.top + l.height <= at.top + kAboveSlack)
            above.offer(label, (at.top - l.top) * kHeightRank + std::labs(at.left - l.left));
    }
    const Control* label = left.label != nullptr ? left.label : above.label;
    return label != nullptr ? label->caption() : std::string();
}

struct Names {
    std::map<std::string_view, SettingName, std::less<>> rows;

    // Read from a window without events, laid out for each card type in turn.
    Names() {
        for (const CardType cardType : {CardType::SingleInput, CardType::DualInput}) {
            Form form;
            form.load(window::frameCatalogue());
            form.load(window::pageCatalogue());
            window::LookupTables tables;
            window::BuildLookupTables(tables);
            window::ChangeGUIType(form, cardType, tables);
            for (const FieldControl& f : fieldControls(cardType)) {
                const Control& control = form.control(f.kind, f.index);
                std::string caption = rowCaption(form, control);
                const auto exception = std::ranges::find(kCaptionExceptions, f.field, &CaptionException::field);
                if (exception != kCaptionExceptions.end()) caption = exception->caption;
                add(f.field, cardType, std::move(caption), shownFrame(form, control));
            }
        }
    }

    // The single-input layout's words first; the dual-input layout's where they differ.
    void add(std::string_view field, CardType cardType, std::string caption, std::string frame) {
        const auto [at, fresh] = rows.try_emplace(field, SettingName{field, caption, frame});
        if (fresh || cardType != CardType::DualInput) return;
        SettingName& name = at->second;
        if (caption != name.caption) name.dualInputCaption = std::move(caption);
        if (frame != name.frame) name.dualInputFrame = std::move(frame);
    }
};

const Names& names() {
    static const Names read;
    return read;
}

}  // namespace

const SettingName* findSettingName(std::string_view field) {
    const auto& rows = names().rows;
    const auto at = rows.find(field);
    return at == rows.end() ? nullptr : &at->second;
}

std::string settingName(std::string_view field, setup::CardType cardType, setup::InputBlock input) {
    std::string name;
    if (input == setup::InputBlock::A) name = "Input A: ";
    if (input == setup::InputBlock::B) name = "Input B: ";
    const SettingName* row = findSettingName(field);
    if (row == nullptr) return name + std::string(field);
    return name + std::string(row->captionFor(cardType)) + ", " + std::string(row->frameFor(cardType));
}

std::string settingName(const setup::Refusal& refusal) {
    return settingName(refusal.field, refusal.cardType, refusal.input);
}

text::RefusalValues refusalValues(const setup::Refusal& refusal, window::LookupTables& tables) {
    const std::string lowest = std::to_string(refusal.lowest);
    const std::string highest = std::to_string(refusal.highest);
    if (refusal.characters)
        return {.value = std::to_string(refusal.value) + " characters", .stored = refusal.value,
                .range = "at most " + highest + " characters"};
    if (refusal.slider < 0) return {.value = std::to_string(refusal.value), .stored = refusal.value,
                                    .range = lowest + " to " + highest};
    if (tables.framesTable.empty()) window::BuildLookupTables(tables);
    const auto text = [&](long long value) {
        return window::sliderValueText(refusal.cardType, refusal.slider, static_cast<long>(value), tables.framesTable);
    };
    const auto low = text(refusal.lowest);
    const auto high = text(refusal.highest);
    // Both ends as the label writes them, or neither: a range half in frames and half in
    // table positions would compare nothing.
    return {.value = text(refusal.value), .stored = refusal.value,
            .range = low && high ? *low + " to " + *high : lowest + " to " + highest};
}

}  // namespace panelsmith::app
