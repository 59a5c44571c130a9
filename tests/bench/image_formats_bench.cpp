// Micro-benchmarks of each image format of the table: building an image from the window,
// applying one to it, and reading a configuration file that holds one. Each runs on a
// window laid out for the format's card type, with the control events running as in
// the program.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/current_card.h"
#include "app/dispatch.h"
#include "app/layout.h"
#include "app/program.h"
#include "fakes/program_fixture.h"
#include "files/config_file.h"
#include "formats/image_formats.h"
#include "window/defaults.h"
#include "window/form.h"
#include "window/layout.h"
#include "window/slider_labels.h"

namespace panelsmith::bench {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes buildOrThrow(const formats::ImageFormat& format, fakes::ProgramFixture& fixture) {
    setup::Built built = format.build(fixture.form(), fixture.p().state.transSetup, format.version);
    if (built.result != setup::ImageResult::Ok) throw std::logic_error("the window was not built");
    return built.image;
}

/// The window laid out for the format's card type showing its factory defaults, the
/// defaults as an image of the format, and a second image that differs from it in every
/// slider (each at its maximum).
struct Scene {
    explicit Scene(const formats::ImageFormat& format) : format(format), fixture(std::make_unique<fakes::ProgramFixture>()) {
        window::Form& form = fixture->form();
        if (fixture->showDefaults(format.cardType) != setup::ImageResult::Ok) throw std::logic_error("defaults refused");
        defaults = buildOrThrow(format, *fixture);
        for (int index : form.indexes(window::Kind::Slider)) form.sld(index).setValue(form.sld(index).max());
        other = buildOrThrow(format, *fixture);
        if (format.apply(defaults, form) != setup::ImageResult::Ok) throw std::logic_error("defaults refused");
    }
    const formats::ImageFormat& format;
    std::unique_ptr<fakes::ProgramFixture> fixture;
    Bytes defaults;
    Bytes other;
};

const formats::ImageFormat& formatOf(const benchmark::State& state) {
    return formats::kImageFormats.at(static_cast<std::size_t>(state.range(0)));
}

void setLabel(benchmark::State& state, const formats::ImageFormat& format) {
    state.SetLabel(std::string(format.cardType == setup::CardType::DualInput ? "dual v" : "format ") +
                   std::to_string(format.version) + ", " + std::to_string(format.size()) + " bytes");
}

// The window's controls to an image (CopyGUIToTS without the program around it).
void Build(benchmark::State& state) {
    const formats::ImageFormat& format = formatOf(state);
    Scene scene(format);
    for (auto _ : state) {
        setup::Built built = format.build(scene.fixture->form(), scene.defaults, format.version);
        benchmark::DoNotOptimize(built.image.data());
    }
    setLabel(state, format);
}

// An image to the window's controls, every control event running. The two images
// alternate, so that every apply changes most controls.
void Apply(benchmark::State& state) {
    const formats::ImageFormat& format = formatOf(state);
    Scene scene(format);
    bool defaults = false;
    for (auto _ : state) {
        defaults = !defaults;
        const setup::Applied applied = format.apply(defaults ? scene.defaults : scene.other, scene.fixture->form());
        if (applied.result != setup::ImageResult::Ok) state.SkipWithError("image refused");
    }
    setLabel(state, format);
}

// A configuration file holding the image, taken apart with every check of the reader.
void Read(benchmark::State& state) {
    const formats::ImageFormat& format = formatOf(state);
    Scene scene(format);
    const Bytes file = files::encodeConfigFile(format.cardType, scene.defaults);
    for (auto _ : state) {
        files::DecodedFile read = files::decodeConfigFile(file, setup::CardType::SingleInput);
        benchmark::DoNotOptimize(read.image.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    setLabel(state, format);
}

void everyFormat(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("row");
    for (std::size_t row = 0; row < formats::kImageFormats.size(); ++row) benchmark->Arg(static_cast<int>(row));
}

BENCHMARK(Build)->Apply(everyFormat);
BENCHMARK(Apply)->Apply(everyFormat);
BENCHMARK(Read)->Apply(everyFormat);

}  // namespace
}  // namespace panelsmith::bench

BENCHMARK_MAIN();
