// Placeholder until the page catalogue and the layout switch land: only the frame-level
// steps of the switch.
#include "app/program.h"
#include "window/frame.h"
#include "window/layout.h"

namespace panelsmith::window {

std::span<const CatalogueRow> pageCatalogue() { return {}; }

void ChangeGUIType(app::Program& program, int cardType) {
    Form& form = program.form;
    if (cardType == 1) {
        form.fra(59).setVisible(false);
        form.lbl(193).setCaption("Z410QRL");
        form.lbl(193).setVisible(true);
        form.setStatusPanel(1, "Z410QRL");
        program.state.transSetup.resize(143);
        form.selectPage(0);
    } else if (cardType == 2) {
        InitQuadrantSelector(program);
        form.fra(59).setVisible(true);
        form.lbl(193).setCaption("Z411QRL-PX");
        form.lbl(193).setVisible(true);
        form.setStatusPanel(1, "Z411QRL-PX");
        program.state.transSetup.resize(348);
        form.selectPage(1);
    }
    EnableGUI(program, true);
}

}  // namespace panelsmith::window
