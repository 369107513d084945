// belegwart-server: the check as an HTTP service, a thin front end on the core. Listens first
// (health answers at once), starts the engine beside it, serves until SIGTERM, exits 0.

#include "server/HttpServer.h"
#include "server/ServerApp.h"
#include "server/ServerOptions.h"

#include "core/platform/ErrorText.h"
#include "core/platform/Files.h"
#include "core/platform/PrivateFolder.h"
#include "core/platform/ProcessResources.h"
#include "core/report/ValidationReport.h"
#include "core/runner/RunnerChoice.h"
#include "core/workflow/ToolDistribution.h"
#include "core/xml/XmlDocument.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <future>
#include <iostream>

namespace {

using namespace belegwart;

std::string ReadToken(const std::string& file) {
    std::string token = platform::ReadWholeFile(file);
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r' || token.back() == ' '))
        token.pop_back();
    if (token.empty())
        throw server::ServerUsageError("Die Datei „" + file + "“ enthält keinen Zugangsschlüssel.");
    return token;
}

int Run(int argc, char** argv) {
    const auto options = server::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help || options.version) {
        errno = 0;
        std::cout << (options.help ? server::ServerHelpText()
                                   : server::ServerVersionText(options.distribution))
                  << std::flush;
        // A help that did not arrive (a full disk, a closed pipe) is no success.
        if (!std::cout) {
            std::cerr << "belegwart-server: Die Ausgabe kann nicht geschrieben werden"
                      << (errno != 0 ? ": " + platform::SystemErrorText(errno) : std::string()) << '\n';
            return 1;
        }
        return 0;
    }
    const std::string token = options.tokenFile.empty() ? std::string() : ReadToken(options.tokenFile);
    workflow::CheckSettings settings;
    settings.Layout = workflow::DistributionLayout(options.distribution);
    if (const auto missing = workflow::MissingToolFiles(settings.Layout, false); !missing.empty()) {
        std::cerr << workflow::MissingDistributionText("belegwart-server", settings.Layout, missing);
        return 2;
    }
    settings.Terms = report::BusinessTerms::Load(std::filesystem::path(settings.Layout.VisualizationLibPath) /
                                                 report::BusinessTermsFileName);
    platform::RaiseOpenFileLimit();

    runner::RunnerChoiceSettings choiceSettings;
    choiceSettings.distributionBase = settings.Layout.DistributionBasePath;
    choiceSettings.javaRuntimePath = settings.Layout.JavaRuntimeEnvironmentPath;
    choiceSettings.jobs = options.jobs;
    choiceSettings.noEngine = options.noEngine;
    // A check past its limit is cut by its cancel flag and the engine goes on: what it compiles
    // meanwhile serves the next check. Its own request limit only ends an engine that hangs, so it
    // is never shorter than a first compilation on a busy machine.
    choiceSettings.requestLimit =
        std::max<std::chrono::milliseconds>(options.checkLimit, std::chrono::minutes(10));
    if (options.checkLimit < server::CompilationTime)
        std::cerr << "belegwart-server: Warnung: --check-limit " << options.checkLimit.count()
                  << " s ist kürzer als die Übersetzung eines Regelwerks (bis "
                  << server::CompilationTime.count()
                  << " s); die ersten Prüfungen jedes Regelwerks werden abgebrochen, bis es übersetzt ist."
                  << std::endl;

    // SIGTERM and SIGINT are taken by the server's own signal handling from here on.
    std::promise<runner::RunnerChoice> runnerReady;
    server::ServerApp app(options, settings, runnerReady.get_future().share(), token, std::cerr);
    server::HttpLimits limits;
    limits.body = options.bodyLimit;
    limits.headerTime = options.headerTimeout;
    limits.bodyTime = options.bodyTimeout;
    server::HttpServer http(
        options.host, options.port, limits,
        [&app](server::HttpRequest request, server::Responder respond) {
            app.Handle(std::move(request), std::move(respond));
        },
        [&app](const server::HttpRequest& request, std::size_t size, const server::HttpResponse& response,
               std::chrono::milliseconds took) { app.Log(request, size, response, took); });
    std::cerr << "belegwart-server: hört auf " << options.host << ":" << http.Port() << std::endl;
    // The engine starts beside the listening server; checks wait for it.
    std::jthread starter([&] {
        try {
            auto choice = runner::ChooseRunner(choiceSettings);
            std::cerr << "belegwart-server: " << choice.note << std::endl;
            runnerReady.set_value(std::move(choice));
        } catch (...) {
            runnerReady.set_exception(std::current_exception());
        }
    });
    http.Run();
    std::cerr << "belegwart-server: beendet." << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    belegwart::xml::InitialiseXmlLibrary();
    belegwart::report::ValidationReport::InitForThreads();
    // What runs of ours that were killed outright left in the temporary folder.
    belegwart::platform::RemoveStalePrivateFolders();
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return Run(argc, argv);
    } catch (const belegwart::server::ServerUsageError& e) {
        std::cerr << "belegwart-server: " << e.what() << " Hilfe: belegwart-server --help\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "belegwart-server: Fehler: " << e.what() << '\n';
        return 1;
    }
}
