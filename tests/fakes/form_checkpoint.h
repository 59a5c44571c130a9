#pragma once

// A window model taken back to one moment. A fuzzer runs many inputs through one window
// laid out once (laying a window out costs far more than applying an image to it); after
// each input the checkpoint puts back exactly what the input changed.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "window/form.h"

namespace panelsmith::fakes {

/// Every property of one control that a write through the model can change (its place
/// and presentation, fixed by the catalogue, aside). Properties its kind lacks stay 0.
struct ControlState {
    window::Kind kind = window::Kind::Label;
    int index = 0;
    bool visible = false;
    bool enabled = false;
    std::string caption;
    int left = 0, top = 0, width = 0, height = 0;
    int value = 0;  ///< option 0/1, check 0..2, slider Value
    int min = 0, max = 0, largeChange = 0;  ///< slider
    int listIndex = 0;                      ///< drop-down list
    std::vector<std::string> items;         ///< drop-down list
    std::string text;                       ///< text box
    std::uint32_t backColor = 0;            ///< command button
    friend bool operator==(const ControlState&, const ControlState&) = default;
};

/// The control's state as the form holds it now.
ControlState controlState(const window::Form& form, window::Kind kind, int index);

/// The form's own parts that a write can change: the window, the tabs, the menus, the
/// toolbar and the status bar.
struct FormPartsState {
    bool shown = false;
    bool tabVisible = false;
    int tabLeft = 0, tabTop = 0;
    std::array<bool, window::kPageCount> pageAvailable{};
    int selectedPage = 0;
    /// Per menu, per item: caption, shortcut, checked, enabled, visible.
    std::vector<std::vector<window::MenuEntry>> menus;
    std::array<bool, window::kToolbarButtons> toolbarEnabled{};
    std::array<std::string, 2> status;
    friend bool operator==(const FormPartsState&, const FormPartsState&) = default;
};

FormPartsState formPartsState(const window::Form& form);

/// Pictures `form` when made and notes every control and part that changes from then
/// on. It holds the form's onControlChanged and onFormChanged hooks while it lives (and
/// clears them when it goes); the form must outlive it.
class FormCheckpoint {
public:
    using Key = std::pair<window::Kind, int>;

    explicit FormCheckpoint(window::Form& form);
    ~FormCheckpoint();
    FormCheckpoint(const FormCheckpoint&) = delete;
    FormCheckpoint& operator=(const FormCheckpoint&) = delete;

    /// Nothing changed since the picture or the last restore.
    bool untouched() const { return m_changed.empty() && !m_partsChanged; }
    /// The controls changed since then, each once, in the order of their first change.
    std::span<const Key> changed() const { return m_changed; }
    bool partsChanged() const { return m_partsChanged; }
    /// A control as pictured.
    const ControlState& pictured(window::Kind kind, int index) const;
    const FormPartsState& picturedParts() const { return m_parts; }

    /// Puts back every control and part that changed as pictured, through the model's
    /// setters with the form's events off (so no handler runs and nothing else moves),
    /// and starts noting changes afresh. A control the setters cannot take back to its
    /// picture is a bug of the checkpoint: std::logic_error.
    void restore();

private:
    void note(const window::Control& control);

    window::Form& m_form;
    /// Per kind, by index; a slot without a control has kind Label and index -1.
    std::array<std::vector<ControlState>, 8> m_pictured;
    std::array<std::vector<bool>, 8> m_noted;
    std::vector<Key> m_changed;
    FormPartsState m_parts;
    bool m_partsChanged = false;
    bool m_restoring = false;
};

}  // namespace panelsmith::fakes
