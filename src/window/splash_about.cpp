/*
 * Builds the program's version text from its three version numbers and fills the About form's
 * texts, whose caption and title are derived from the program title passed in.
 */
#include "setup/program_version.h"
#include "window/about.h"
#include "window/splash.h"

namespace panelsmith::window {

// Joins major, minor and revision with points and no padding, so 2, 0 and 13 read "2.0.13".
std::string versionText() {
    return std::to_string(setup::kProgramVersionMajor) + "." + std::to_string(setup::kProgramVersionMinor) + "." +
           std::to_string(setup::kProgramVersionRevision);
}

void AboutModel::load(const std::string& programTitle) {
    // With a title T, the caption reads "About T" and the title reads "T (Release " followed by
    // the version text and ")".
    formCaption = "About " + programTitle;
    title = programTitle + " (Release " + versionText() + ")";
    supports =
        "This product's intended use is for QRL product configuration.\n"
        "\n"
        "Supported products include:\n"
        "        Z410QRL (A-G) firmware 2v0 or greater\n"
        "        Z411QRL-PX firmware v1.2 Build 28 or greater";
    description =
        "QRL Panelsmith provides an all in one configuration interface for the Ombrix Z41X product line. "
        "QRL Panelsmith allows you to configure, extract, save and send Z41X hardware setups.\n"
        "\n"
        "Thank you for choosing Ombrix.";
    disclaimer =
        "Warning... This product is designed to interface with Ombrix Z41X products only. Unexpected results may "
        "occur if connections are made to other Ombrix products.";
}

}  // namespace panelsmith::window
