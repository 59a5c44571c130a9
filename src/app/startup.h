#pragma once

namespace panelsmith::app {

class Program;

/// The start procedure: brings the state to its start values, shows the splash, lets
/// the link probe the ports, lays the window out for the stored card type and shows
/// its factory defaults. Returns once the window is laid out.
void Main(Program& program);
/// The module-level state's start values: TransSetup one zero element, the newest setup
/// versions, the file name "untitled" (start-up with or without the window).
void startState(Program& program);
/// Lays the window out for the card type stored under "CardType" and loads its defaults.
void initGUIStartupCardType(Program& program);

/// Shows the splash modally; returns when it has closed.
void ShowSplash(Program& program);
/// A click or key on the splash: closes it and shows the main window.
void splashDismissed(Program& program);
void tmrSplash_Timer(Program& program);

/// Help > About: loads and shows the About form (the view makes it modal).
void ShowAbout(Program& program);
/// The About form's OK button (and its close box).
void aboutOk(Program& program);
/// The About form's "&System Info..." button.
void StartSysInfo(Program& program);

/// The main window's unload: stops every timer (the link's too), ends any wait, closes the connection,
/// closes the About form and ends the program. Asks nothing and saves nothing.
void Form_Unload(Program& program);

}  // namespace panelsmith::app
