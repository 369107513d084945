/*
 * Picks the tool runner for a session: the script runner when asked for, when the environment
 * switch is set, when the engine's jar is missing or when the engine does not start; otherwise the
 * resident engine. The engine is started here, so a failed start still falls back to scripts, and
 * the note names the reason for either choice.
 */
#include "core/runner/RunnerChoice.h"

#include "core/platform/Files.h"
#include "core/runner/EngineToolRunner.h"
#include "core/runner/ToolEngine.h"

#include <cstdlib>
#include <string_view>

namespace belegwart::runner {

namespace {

bool SwitchedOff() {
    const char* value = std::getenv(NoEngineVariable);
    // Any non-empty value but "0" switches the engine off, "1" and "no" alike.
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

RunnerChoice Scripts(std::string note) {
    RunnerChoice choice;
    choice.factory = [] { return GetXRechnungValidationHelperJava(); };
    choice.note = "Werkzeugaufrufe: einzeln per Skript (" + std::move(note) + ")";
    return choice;
}

} // namespace

RunnerChoice ChooseRunner(const RunnerChoiceSettings& settings) {
    if (settings.noEngine)
        return Scripts("--no-engine angegeben");
    if (SwitchedOff())
        return Scripts(std::string(NoEngineVariable) + " ist gesetzt");
    const std::string jar = ToolEngine::JarFile(settings.distributionBase);
    if (!platform::FileExists(jar))
        return Scripts("keine Engine in der Distribution: " + jar + " fehlt");

    ToolEngineSettings engineSettings;
    engineSettings.command =
        ToolEngine::CommandFor(settings.javaRuntimePath, jar, settings.jobs, settings.singleCheck);
    engineSettings.workingFolder = settings.distributionBase;
    engineSettings.requestLimit = settings.requestLimit;
    auto engine = std::make_shared<ToolEngine>(engineSettings);
    std::string why;
    if (!engine->ensureStarted(why))
        return Scripts("die Engine startet nicht: " + why);

    RunnerChoice choice;
    choice.engine = engine;
    // Every runner the factory makes shares this one engine.
    choice.factory = [engine] { return std::make_shared<EngineToolRunner>(engine); };
    choice.note = "Werkzeugaufrufe: " + EngineText(engine->readyMessage(), "engine") +
                  ", ein Java-Prozess für alle (" + std::to_string(settings.jobs) +
                  (settings.jobs == 1 ? " Thread" : " Threads") +
                  "; Regeln und Stylesheets bleiben übersetzt)";
    return choice;
}

} // namespace belegwart::runner
