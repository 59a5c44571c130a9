#pragma once

#include <functional>

class QObject;

namespace panelsmith::app {
class Program;
}
namespace panelsmith::platform {
class FileDialogs;
}

namespace panelsmith::ui {

/// Drives the program without a person, for whole-program tests: when the environment
/// variable PANELSMITH_SCRIPT holds commands separated by ';' ("get", "send", "exit",
/// "refresh" for Options > Com Port > Refresh Available Com Ports...,
/// "save PATH", "open PATH", "slider NAME VALUE" with a slider's name from
/// control_names.h, "page NAME" with a page's name ("page FaultSettings"), "shot PATH",
/// "input A" or "input B" for the dual-input card's input selector, and "about", which
/// opens Help > About, prints its texts as "about: <texts>" and closes it), they run one
/// after another once the event loop runs, each as the operator's command; a command
/// it does not know, or a name no slider or page has, ends the run. Every message box
/// is answered with its default button as soon as it shows, and its text is printed on
/// standard output as "box: <text>" (line feeds as " | "). A scripted run takes its file
/// dialogs from `scriptFileDialogs`, which answer with the path of the command that
/// opened them.
/// Does nothing when the variable is not set. `context` owns the timers. `first`, when
/// given, runs before the first command, its boxes answered as the commands' are.
void startScriptFromEnvironment(app::Program& program, QObject* context, std::function<void()> first = {});

/// True when PANELSMITH_SCRIPT asks for a scripted run.
bool scriptRequested();
/// The file dialogs of a scripted run.
platform::FileDialogs& scriptFileDialogs();

}  // namespace panelsmith::ui
