#pragma once

// The program's own version. The splash and the About form show it and every
// configuration file the program writes records it, so it is declared once, below
// everything that reads it.

namespace panelsmith::setup {

inline constexpr int kProgramVersionMajor = 1;
inline constexpr int kProgramVersionMinor = 1;
inline constexpr int kProgramVersionRevision = 6;

}  // namespace panelsmith::setup
