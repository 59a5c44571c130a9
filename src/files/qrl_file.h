#pragma once

// The configuration file's reader and writer as the program's procedures: they read
// and write through the platform's file store, and the reader lays the window out for
// the card type of the file it has accepted.

#include <string>

#include "files/config_file.h"

namespace panelsmith::app {
class Program;
}

namespace panelsmith::files {

/// Reads the configuration file at `path`. On Loaded the card type of the file is the
/// current one (model name, layout, menu check mark and "CardType" setting) and
/// TransSetup holds the file's image whole; on any other result nothing has changed.
/// A file of another card type's image, or of an image of the wrong size, is Damaged.
ImportResult rImportQRL(app::Program& program, const std::string& path);

/// Builds the image from the window in the newest versions (11 and 3, which stay set)
/// and writes the whole file at `path` atomically. False when the image could not be
/// built or the file could not be written; an existing file is then left untouched.
bool rExportQRL(app::Program& program, const std::string& path);

}  // namespace panelsmith::files
