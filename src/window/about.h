#pragma once

#include <string>

namespace panelsmith::window {

/// The About form frmAbout with the captions its load writes.
struct AboutModel {
    bool visible = false;
    std::string formCaption = "About MyApp";
    std::string title = "Application Title";
    std::string supports = "Supports";
    std::string description = "App Description";
    std::string disclaimer = "Warning: ...";

    /// Form_Load: writes the captions, in the order form, title, supports,
    /// description, disclaimer.
    void load(const std::string& programTitle);
};

}  // namespace panelsmith::window
