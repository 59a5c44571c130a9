#pragma once

class QObject;

namespace panelsmith::app {
class Program;
}

namespace panelsmith::ui {

/// Drives the program without a person, for whole-program tests: when the environment
/// variable PANELSMITH_SCRIPT holds commands separated by ';' ("get", "send", "exit"),
/// they run one after another once the event loop runs, each as the operator's menu
/// command. Every message box is answered with its default button as soon as it shows,
/// and its text is printed on standard output as "box: <text>" (line feeds as " | ").
/// Does nothing when the variable is not set. `context` owns the timers.
void startScriptFromEnvironment(app::Program& program, QObject* context);

}  // namespace panelsmith::ui
