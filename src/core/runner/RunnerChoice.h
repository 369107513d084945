#pragma once
// Which runner does the tool work: the resident engine where the distribution has it and it
// starts, otherwise (or when asked) the script runner. One choice per front end session; the
// note says which one and why, in German, for the Info log.

#include "core/runner/IXRechnungValidationHelperJava.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace belegwart::runner {

class ToolEngine;

// The environment switch that makes every front end take the script runner.
inline constexpr const char* NoEngineVariable = "BELEGWART_NO_ENGINE";

struct RunnerChoiceSettings {
    std::string distributionBase; // "Distribution" folder, trailing separator
    std::string javaRuntimePath;  // J, trailing separator
    int jobs = 1;                 // the engine's worker threads
    bool noEngine = false;        // --no-engine
    bool singleCheck = false;     // the engine serves one check and ends
    std::chrono::milliseconds requestLimit = std::chrono::minutes(10);
};

struct RunnerChoice {
    std::function<XRechnungValidationHelperJavaPtr()> factory;
    std::shared_ptr<ToolEngine> engine; // null: the script runner
    std::string note;
};

// Starts the engine when it is to be used (this waits until it is ready).
RunnerChoice ChooseRunner(const RunnerChoiceSettings& settings);

} // namespace belegwart::runner
