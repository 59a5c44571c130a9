// Benchmarks of the window drawing the model: the layout switch between the card types
// as the operator chooses it, an Open of a format-11 file through the widgets, and
// start-up in each layout, each with caption fitting on and off. What the window does
// after the model's writes (fitting captions, laying the tab chain) waits for the next
// pass of the event loop, so every iteration ends with one.
//
// Run by hand; it runs on the offscreen platform in an environment of its own, whatever
// the caller's display, platform or settings:
//   ./build/tests/bench/panelsmith_window_bench --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QStyleFactory>

#include "app/dispatch.h"
#include "app/file_commands.h"
#include "app/program.h"
#include "app/startup.h"
#include "own_environment.h"
#include "qt/qt_program_fixture.h"
#include "ui/readable_style.h"
#include "window/form.h"

namespace panelsmith::bench {
namespace {

using ui::QtProgramFixture;
using window::Menu;

// The pass of the event loop the window waits for.
void settle() { QCoreApplication::sendPostedEvents(); }

// The program started in the single-input (1) or dual-input (2) layout.
std::unique_ptr<QtProgramFixture> startIn(int cardType, bool fitting) {
    auto fixture = std::make_unique<QtProgramFixture>();
    fixture->settings->write(platform::kFileGroup, "CardType", std::to_string(cardType));
    fixture->window = std::make_unique<ui::MainWindow>(*fixture->program);
    fixture->window->setCaptionFitting(fitting);
    fixture->start();
    settle();
    return fixture;
}

void chooseCardType(QtProgramFixture& fixture, int cardType) {
    fixture.messageBox.answerNext(platform::MessageAnswer::Yes);  // "Any unsaved changes will be lost.  Proceed?"
    fixture.window->menuAction(cardType == 1 ? window::MenuItem::CardTypeZ410 : window::MenuItem::CardTypeZ411)->trigger();
    settle();
}

// Options > Configuration Type, one way and back: two layout switches, each with the
// factory defaults of its card type.
void BM_LayoutSwitch(benchmark::State& state) {
    auto fixture = startIn(1, state.range(0) != 0);
    for (auto _ : state) {
        chooseCardType(*fixture, 2);
        chooseCardType(*fixture, 1);
    }
    if (fixture->window->statusText(1) != QStringLiteral("Z410QRL")) throw std::logic_error("no switch");
    state.SetItemsProcessed(2 * state.iterations());
    state.SetLabel(state.range(0) ? "fitting on" : "fitting off");
}
BENCHMARK(BM_LayoutSwitch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// An Open of a format-11 file: read, checked and shown through the widgets. Two files
// that differ in every slider take turns, so every Open changes the window.
void BM_OpenFormat11(benchmark::State& state) {
    auto fixture = startIn(1, state.range(0) != 0);
    app::Program& program = *fixture->program;
    const std::string defaults = fixture->dir.filePath(QStringLiteral("defaults.qcx")).toStdString();
    const std::string other = fixture->dir.filePath(QStringLiteral("other.qcx")).toStdString();
    if (!app::rExportQRL(program, defaults)) throw std::logic_error("not saved");
    for (int index : program.form.indexes(window::Kind::Slider))
        program.form.sld(index).setValue(program.form.sld(index).max());
    if (!app::rExportQRL(program, other)) throw std::logic_error("not saved");
    settle();
    bool second = false;
    for (auto _ : state) {
        second = !second;
        if (app::rImportQRL(program, second ? defaults : other).result != app::QrlImport::Result::Loaded)
            throw std::logic_error("not loaded");
        if (app::CopyTSToGUI(program) != setup::ImageResult::Ok) throw std::logic_error("not shown");
        settle();
    }
    state.SetLabel(state.range(0) ? "fitting on" : "fitting off");
}
BENCHMARK(BM_OpenFormat11)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Start-up: the window built, the splash seen and closed, the stored card type laid out
// with its defaults.
void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        auto fixture = startIn(static_cast<int>(state.range(0)), true);
        benchmark::DoNotOptimize(fixture.get());
        state.PauseTiming();
        fixture.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 2 ? "dual-input layout" : "single-input layout");
}
BENCHMARK(BM_StartUp)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace panelsmith::bench

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path work = fs::temp_directory_path() / ("window_bench." + std::to_string(getpid()));
    panelsmith::bench::adoptEnvironment(panelsmith::bench::ownEnvironment(work));
    int status = 0;
    {
        QApplication application(argc, argv);
        QApplication::setStyle(new panelsmith::ui::ReadableStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        QApplication::setQuitOnLastWindowClosed(false);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
            status = 1;
        } else {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return status;
}
