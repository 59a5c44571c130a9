#pragma once

// The setup image's codecs: one row per image shape naming the codec that builds and
// applies it. The shapes themselves (sizes and versions) are the setup layer's; this
// table only adds to each the functions of its codec folder.
//
// How one field goes from the card's bytes to a control and back, since the calls run
// through function pointers that neither a reader nor a tool follows. Take format 11's
// "PeakOutputLevel12", an Offset row of single11::kFields (5 bits from element 2 bit 0,
// control sldSlider(PeakOutputLevel12), k = -8):
//
//   bytes to control: app's CopyTSToGUI (app/dispatch.cpp) picks the row of this table
//   with formatFor(card type, the image's version element) and calls its `apply`,
//   single11::CopyTSToGUIFormat11. That walks kFields and hands each row to the handler
//   its `encoding` indexes in the codec's handler table (kHandlers in format11.cpp),
//   here applyOffset: it reads the row's bits and calls
//   form.sld(control).setValue(stored - k). The setter runs the slider's own event
//   (FormEvents::sldSlider_Change, the program's) and tells the view
//   (Form::onControlChanged), whose binder (ui/control_binders.cpp) redraws the widget
//   with its signals blocked.
//
//   control to bytes: the operator's move comes through the binder to
//   Form::operatorSetSlider, the same setter and event. On Send or Save, app's
//   buildImageAs calls the row's `build` (CopyGUIToTSFormat11, for the setup version
//   held for the card type), which walks the table again into the same row's builder,
//   buildOffset: form.sld(control).value() + k into the same bits.
//
// Every field goes the same way: its row in the codec's fields.h (by its name), its
// encoding's place in the handler table, its controls in the row (`control`; `other` and
// `slider` for option pairs, latches and a box's list), named in window/control_names.h.
// The handler tables: kHandlers of single11 and single10 (format11.cpp, format10.cpp: a
// builder and an applier each), kBuilders and kAppliers of dual (builder.cpp,
// applier.cpp; its rows in kInputA, kInputB and kCommon). Format 10 and the dual-input
// codec check every stored value against its slider before any setter runs, and their
// builders refuse a value no field holds by returning false; the dual-input codec walks
// only the shown input's block and the common part.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "formats/dual/dual_input.h"
#include "formats/single10/format10.h"
#include "formats/single11/format11.h"
#include "setup/card_type.h"
#include "setup/image_result.h"
#include "setup/image_shapes.h"
#include "window/form.h"

namespace panelsmith::formats {

using setup::Applied;
using setup::Built;
using setup::CardType;

/// Shows `image` in the window's controls. Checks the whole image first: anything but Ok
/// changes no control. Every control write runs that control's own event.
using ApplyFn = Applied (*)(std::span<const std::uint8_t> image, window::Form& form);
/// Builds an image of `version` from the window's controls (read only). `previous` is the
/// image held before; a format that keeps bytes no control stands for takes them from it.
using BuildFn = Built (*)(const window::Form& form, std::span<const std::uint8_t> previous, int version);

/// One image format: a card type's version and its codec.
struct ImageFormat {
    CardType cardType;
    int version;
    ApplyFn apply;
    BuildFn build;
    /// The size of its image, from the shapes.
    constexpr std::size_t size() const { return setup::formatSize(cardType, version).value_or(0); }
};

/// Every image format the program knows, oldest first per card type.
inline constexpr std::array kImageFormats = {
    ImageFormat{CardType::SingleInput, 10, &single10::CopyTSToGUIFormat10, &single10::CopyGUIToTSFormat10},
    ImageFormat{CardType::SingleInput, 11, &single11::CopyTSToGUIFormat11, &single11::CopyGUIToTSFormat11},
    ImageFormat{CardType::DualInput, 2, &dual::CopyTSToGUIDualInput, &dual::CopyGUIToTSDualInput},
    ImageFormat{CardType::DualInput, 3, &dual::CopyTSToGUIDualInput, &dual::CopyGUIToTSDualInput},
};
static_assert(std::ranges::all_of(kImageFormats,
                                  [](const ImageFormat& format) { return format.apply && format.build; }),
              "every image format has its applier and its builder");
static_assert(kImageFormats.size() == setup::kImageShapes.size() &&
                  std::ranges::equal(kImageFormats, setup::kImageShapes,
                                     [](const ImageFormat& format, const setup::ImageShape& shape) {
                                         return format.cardType == shape.cardType && format.version == shape.version;
                                     }),
              "one codec for every image shape, in the shapes' order");

/// The codec of an image of `version` for `cardType`: its own row, or the newest format
/// of the card type for any other version (format 11 takes every single-input version
/// but 10). Null for a card type without formats.
constexpr const ImageFormat* formatFor(CardType cardType, int version) {
    const ImageFormat* newest = nullptr;
    for (const ImageFormat& format : kImageFormats) {
        if (format.cardType != cardType) continue;
        if (format.version == version) return &format;
        newest = &format;
    }
    return newest;
}

}  // namespace panelsmith::formats
