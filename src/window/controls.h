#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "setup/bits.h"
#include "window/control_kind.h"

namespace panelsmith::window {

class Form;
class FormEvents;

/// Colour value red + 256*green + 65536*blue.
constexpr std::uint32_t rgb(int red, int green, int blue) {
    return static_cast<std::uint32_t>(red) + 256u * static_cast<std::uint32_t>(green) +
           65536u * static_cast<std::uint32_t>(blue);
}
/// The system button-face colour: a value no RGB colour has.
inline constexpr std::uint32_t kButtonFace = 0x8000000Fu;
inline constexpr std::uint32_t kBlack = rgb(0, 0, 0);

/// Position and size in twips, relative to the frame that holds the control.
struct Geometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

enum class Align : std::uint8_t { Left, Right, Center };

/// What every control has. Visible is the control's own flag: a hidden parent does
/// not change it. Every setter tells the form's observer when something changed.
class Control {
public:
    Control(Form& form, Kind kind, int index) : m_form(&form), m_kind(kind), m_index(index) {}
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    Kind kind() const { return m_kind; }
    int index() const { return m_index; }

    bool visible() const { return m_visible; }
    void setVisible(bool on);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    const std::string& caption() const { return m_caption; }
    void setCaption(std::string_view text);

    const Geometry& geometry() const { return m_geometry; }
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);

    /// Where it sits: a page of the tab control (-1 outside the pages) and the frame
    /// that holds it (-1 directly on the page or the window).
    int page() const { return m_page; }
    int parent() const { return m_parent; }

    // Presentation, fixed by the catalogue.
    bool bold() const { return m_bold; }
    int fontPoints() const { return m_fontPoints; }
    Align align() const { return m_align; }
    const std::string& toolTip() const { return m_toolTip; }

protected:
    void changed();
    Form& form() const { return *m_form; }
    /// The form's events, or null while it has none.
    FormEvents* events() const;

private:
    friend class Form;
    Form* m_form;
    Kind m_kind;
    int m_index;
    bool m_visible = true;
    bool m_enabled = true;
    std::string m_caption;
    Geometry m_geometry;
    int m_page = -1;
    int m_parent = -1;
    bool m_bold = false;
    int m_fontPoints = 0;
    Align m_align = Align::Left;
    std::string m_toolTip;
};

class Label : public Control {
public:
    Label(Form& form, int index) : Control(form, Kind::Label, index) {}
};

class Frame : public Control {
public:
    Frame(Form& form, int index) : Control(form, Kind::Frame, index) {}
    /// A borderless frame groups controls without drawing anything (option pairs).
    bool borderless() const { return m_borderless; }

private:
    friend class Form;
    bool m_borderless = false;
};

/// Option buttons come in pairs, one pair to a frame. Setting one True clears its
/// partner without an event; Click fires on every program write of True, even when it
/// was already True, and on an operator click. A pair can have neither selected.
class OptionButton : public Control {
public:
    OptionButton(Form& form, int index) : Control(form, Kind::Option, index) {}
    bool value() const { return m_value; }
    void setValue(bool on);
    /// The other option of the pair, or -1 while the pair is incomplete.
    int partner() const { return m_partner; }

private:
    friend class Form;
    OptionButton& partnerButton() const;
    bool m_value = false;
    int m_partner = -1;
};

/// Value 0, 1 or 2 (greyed). Click fires when the value changes.
class CheckBox : public Control {
public:
    CheckBox(Form& form, int index) : Control(form, Kind::Check, index) {}
    int value() const { return m_value; }
    /// A value outside 0..2 is a programming error.
    void setValue(int value);

private:
    friend class Form;
    int m_value = 0;
};

/// A drop-down list without typing; ListIndex -1 (no item chosen) to count-1.
/// A program write raises no event.
class ComboBox : public Control {
public:
    ComboBox(Form& form, int index) : Control(form, Kind::Combo, index) {}
    const std::vector<std::string>& items() const { return m_items; }
    int listCount() const { return static_cast<int>(m_items.size()); }
    void setItems(std::vector<std::string> items);
    /// Rewrites one item's text; an index outside the list is a programming error.
    void setItem(int item, std::string_view text);
    int listIndex() const { return m_listIndex; }
    /// An index outside -1..count-1 is a programming error.
    void setListIndex(int index);

private:
    friend class Form;
    std::vector<std::string> m_items;
    int m_listIndex = -1;
};

enum class Orientation : std::uint8_t { Horizontal, Vertical };

/// Integer Min, Max and Value; Value always lies in Min..Max. Writing Min or Max moves
/// an outside Value to the nearer bound; a Value written outside becomes the nearer
/// bound. Change fires synchronously exactly when Value really changes (clamping
/// included); the handler may write another slider.
class Slider : public Control {
public:
    Slider(Form& form, int index) : Control(form, Kind::Slider, index) {}
    int min() const { return m_min; }
    int max() const { return m_max; }
    int value() const { return m_value; }
    int largeChange() const { return m_largeChange; }
    Orientation orientation() const { return m_orientation; }
    bool tickMarks() const { return m_tickMarks; }
    void setMin(int min);
    void setMax(int max);
    void setValue(int value);
    void setLargeChange(int step);

private:
    friend class Form;
    void moveValue(int value);
    int m_min = 0;
    int m_max = 10;
    int m_value = 0;
    int m_largeChange = 5;
    Orientation m_orientation = Orientation::Horizontal;
    bool m_tickMarks = true;
};

/// Single-byte text (one byte per character, Latin-1). Program writes keep at most
/// kHeldLength characters, so a box holds a whole text field of any image; an edit by
/// the operator leaves at most kTypedLength. Change fires when the text differs.
class TextBox : public Control {
public:
    /// A text field of format 10 and of the dual-input image: 16 characters, no zero
    /// byte needed after the 16th. A format-11 field holds 15.
    static constexpr std::size_t kHeldLength = setup::kTextFieldBytes;
    /// What the operator may type: as many characters as a format-11 field holds.
    static constexpr std::size_t kTypedLength = static_cast<std::size_t>(setup::kTextPlaces);
    TextBox(Form& form, int index) : Control(form, Kind::Text, index) {}
    const std::string& text() const { return m_text; }
    void setText(std::string_view text);
    /// The most characters a view of the box must take to show what it holds:
    /// kTypedLength, or the length of a longer text an image gave it. An edit still
    /// leaves at most kTypedLength (Form::operatorSetText).
    std::size_t shownLength() const;

private:
    friend class Form;
    std::string m_text;
};

/// A command button; its caption is the Control caption. BackColor is a colour value
/// or kButtonFace.
class CommandButton : public Control {
public:
    CommandButton(Form& form, int index) : Control(form, Kind::Command, index) {}
    std::uint32_t backColor() const { return m_backColor; }
    void setBackColor(std::uint32_t colour);

private:
    friend class Form;
    std::uint32_t m_backColor = kButtonFace;
};

}  // namespace panelsmith::window
