/*
 * Property setters for form controls. Each setter compares the new value with the stored one and
 * returns early when nothing differs; otherwise it stores the value and calls changed(). Option
 * buttons, check boxes, sliders and text boxes also call a handler on the object from events()
 * when that is non-null. Out-of-range check box and combo box values throw std::invalid_argument,
 * with controlName giving the control's name. Slider values always pass through moveValue, which
 * keeps them within the min/max range.
 */
#include "window/controls.h"

#include <algorithm>
#include <stdexcept>

#include "window/control_names.h"
#include "window/form_events.h"

namespace panelsmith::window {

void Control::setVisible(bool on) {
    if (m_visible == on) return;
    m_visible = on;
    changed();
}

void Control::setEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    changed();
}

void Control::setCaption(std::string_view text) {
    if (m_caption == text) return;
    m_caption = std::string(text);
    changed();
}

void Control::setLeft(int twips) {
    if (m_geometry.left == twips) return;
    m_geometry.left = twips;
    changed();
}

void Control::setTop(int twips) {
    if (m_geometry.top == twips) return;
    m_geometry.top = twips;
    changed();
}

void Control::setWidth(int twips) {
    if (m_geometry.width == twips) return;
    m_geometry.width = twips;
    changed();
}

void Control::setHeight(int twips) {
    if (m_geometry.height == twips) return;
    m_geometry.height = twips;
    changed();
}

// Setting false only clears this button. Setting true first clears the partner when m_partner >=
// 0, then sets this one, and fires the click handler even if this button was already on.
void OptionButton::setValue(bool on) {
    if (!on) {
        if (m_value) {
            m_value = false;
            changed();
        }
        return;
    }
    if (m_partner >= 0) {
        OptionButton& other = partnerButton();
        if (other.m_value) {
            other.m_value = false;
            other.changed();
        }
    }
    if (!m_value) {
        m_value = true;
        changed();
    }
    if (auto* handlers = events()) handlers->optOptionButton_Click(index());
}

void CheckBox::setValue(int value) {
    // Only 0, 1 and 2 are accepted; for example, 3 throws before any state changes.
    if (value < 0 || value > 2)
        throw std::invalid_argument(controlName(kind(), index()) + ": value " + std::to_string(value));
    if (m_value == value) return;
    m_value = value;
    changed();
    if (auto* handlers = events()) handlers->chkCheckBox_Click(index());
}

void ComboBox::setItems(std::vector<std::string> items) {
    m_items = std::move(items);
    // A stored selection past the new list's end is dropped, so index 2 with a new two-item list
    // becomes -1.
    if (m_listIndex >= listCount()) m_listIndex = -1;
    changed();
}

void ComboBox::setItem(int item, std::string_view text) {
    if (item < 0 || item >= listCount())
        throw std::invalid_argument(controlName(kind(), index()) + ": no item " + std::to_string(item));
    if (m_items[static_cast<std::size_t>(item)] == text) return;
    m_items[static_cast<std::size_t>(item)] = std::string(text);
    changed();
}

void ComboBox::setListIndex(int listIndex) {
    // -1 is allowed and stands for no selection.
    if (listIndex < -1 || listIndex >= listCount())
        throw std::invalid_argument(controlName(kind(), index()) + ": ListIndex " + std::to_string(listIndex));
    if (m_listIndex == listIndex) return;
    m_listIndex = listIndex;
    changed();
}

void Slider::moveValue(int value) {
    // The upper bound max(m_min, m_max) never falls below the lower bound. With min 0 and max 10,
    // a value of 15 becomes 10, and no event fires if the value is already 10.
    const int clamped = std::clamp(value, m_min, std::max(m_min, m_max));
    if (clamped == m_value) return;
    m_value = clamped;
    changed();
    if (auto* handlers = events()) handlers->sldSlider_Change(index());
}

void Slider::setMin(int min) {
    if (m_min != min) {
        m_min = min;
        // Raising min above max pulls max up, so min 20 over max 10 leaves both at 20.
        if (m_max < m_min) m_max = m_min;
        changed();
    }
    // This runs even when min is unchanged and re-clamps the current value, which can fire the
    // change handler.
    moveValue(m_value);
}

void Slider::setMax(int max) {
    if (m_max != max) {
        m_max = max;
        if (m_min > m_max) m_min = m_max;
        changed();
    }
    moveValue(m_value);
}

void Slider::setValue(int value) { moveValue(value); }

void Slider::setLargeChange(int step) {
    if (m_largeChange == step) return;
    m_largeChange = step;
    changed();
}

void TextBox::setText(std::string_view text) {
    // Input longer than kHeldLength is cut to that length before the comparison, so over-long
    // input whose prefix matches the stored text does nothing.
    const std::string_view kept = text.substr(0, std::min(text.size(), kHeldLength));
    if (m_text == kept) return;
    m_text = std::string(kept);
    changed();
    if (auto* handlers = events()) handlers->txtTextBox_Change(index());
}

// The result is at least kTypedLength, even when the stored text is shorter.
std::size_t TextBox::shownLength() const { return std::max(kTypedLength, m_text.size()); }

void CommandButton::setBackColor(std::uint32_t colour) {
    if (m_backColor == colour) return;
    m_backColor = colour;
    changed();
}

}  // namespace panelsmith::window
