#pragma once

#include "window/menu_names.h"

namespace panelsmith::window {

/// The control events; the program implements them. Each runs synchronously inside
/// the write or operator action that raised it.
class FormEvents {
public:
    virtual ~FormEvents() = default;
    virtual void chkCheckBox_Click(int /*index*/) {}
    virtual void optOptionButton_Click(int /*index*/) {}
    virtual void sldSlider_Change(int /*index*/) {}
    virtual void sldSlider_Scroll(int /*index*/) {}
    virtual void txtTextBox_Change(int /*index*/) {}
    virtual void cmdCommandButton_Click(int /*index*/) {}
    virtual void cboComboBox_Click(int /*index*/) {}
    virtual void menuClick(MenuItem /*item*/) {}
    virtual void toolbarClick(ToolbarButton /*button*/) {}
    /// The operator closed the window (close box or system menu): Form_Unload.
    virtual void closeRequested() {}
};

}  // namespace panelsmith::window
