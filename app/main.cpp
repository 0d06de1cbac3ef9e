/*
 * Turns the command line into one of four outcomes: a usage error with exit code 2, the help text,
 * a summary of the analytics log, or a run of the app, whose result becomes the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppOptions.h"
#include "engine/core/Application.h"
#include "engine/services/AnalyticsLogSummary.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "flagtrail: " << parsed.error << "\n\n" << UsageText();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (parsed.options.events) {
        const std::string& dir = parsed.options.dataDir;
        std::cout << AnalyticsLogSummary(dir.empty() ? Application::persistentDataPath() : dir);
        return 0;
    }
    return RunApp(parsed.options);
}
