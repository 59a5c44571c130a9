// Micro-benchmarks of the settings file's text: finding the program's keys in a file grown
// large with other keys, and copying it with one of them changed. Sizes in MB.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/settings_ini.h"

namespace panelsmith::bench {
namespace {

// Short lines of another section, as a file some script kept appending to, with the
// program's own section last so that every line is passed over.
std::string grownFile(std::size_t megabytes) {
    std::string text = "[Ports]\nCOM1=/dev/ttyUSB0\n\n[Other]\n";
    for (int i = 0; text.size() < megabytes * 1024 * 1024; ++i) text += "key" + std::to_string(1000000 + i) + "=" + std::to_string(i % 100000) + "\n";
    text += "\n[File]\nCardType=2\nSpeed=0\n";
    return text;
}

void ReadKeys(benchmark::State& state) {
    const std::string text = grownFile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(platform::readIniValues(platform::textSource(text), platform::kProgramSettings));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void RewriteOneKey(benchmark::State& state) {
    const std::string text = grownFile(static_cast<std::size_t>(state.range(0)));
    const std::vector<platform::IniChange> changes = {{"File", "Speed", "1"}};
    std::string out;
    for (auto _ : state) {
        out.clear();
        platform::rewriteIni(platform::textSource(text), [&out](std::string_view bytes) {
            out.append(bytes);
            return true;
        }, changes);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(ReadKeys)->Arg(1)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(RewriteOneKey)->Arg(1)->Arg(32)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace panelsmith::bench

BENCHMARK_MAIN();
