#pragma once

// The environment the benchmarks run the program in, built from nothing, so that what
// the caller has set (XDG_CONFIG_HOME, HOME, QT_QPA_PLATFORM, PANELSMITH_SCRIPT, a
// display) can neither point a run at the caller's settings (and their serial port) nor
// change what it does. Only the search path and the sanitizers' options are taken over.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace panelsmith::bench {

/// The environment, NAME=VALUE each: the settings, home, caches and runtime folder lie in
/// `work` (created here), and Qt runs on its offscreen platform.
inline std::vector<std::string> ownEnvironment(const std::filesystem::path& work) {
    const std::filesystem::path home = work / "home";
    const std::filesystem::path runtime = work / "runtime";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    std::vector<std::string> env = {
        "LC_ALL=C.UTF-8",
        "HOME=" + home.string(),
        "XDG_CONFIG_HOME=" + (work / "config").string(),
        "XDG_CACHE_HOME=" + (home / ".cache").string(),
        "XDG_DATA_HOME=" + (home / ".local" / "share").string(),
        "XDG_STATE_HOME=" + (home / ".local" / "state").string(),
        "XDG_RUNTIME_DIR=" + runtime.string(),
        "QT_QPA_PLATFORM=offscreen",
        // Lock files in the run's own folder, never the machine's /run/lock.
        "PANELSMITH_LOCK_DIRS=" + home.string(),
    };
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "ASAN_SYMBOLIZER_PATH"})
        if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    return env;
}

/// Makes `env` (NAME=VALUE each) the whole environment of this process: for a benchmark
/// that runs the program's parts in itself rather than starting the program. Call it
/// before anything (Qt above all) has read the environment.
inline void adoptEnvironment(const std::vector<std::string>& env) {
    ::clearenv();
    for (const std::string& entry : env) {
        const auto equals = entry.find('=');
        ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
}

}  // namespace panelsmith::bench
