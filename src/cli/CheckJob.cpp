#include "cli/CheckJob.h"

#include "cli/CheckOutput.h"
#include "cli/InvoiceCheck.h"
#include "cli/OutputError.h"
#include "core/platform/Files.h"
#include "core/report/ValidationReport.h"
#include "core/runner/ToolScripts.h"
#include "core/workflow/StringHelpers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <thread>

namespace belegwart::cli {

namespace fs = std::filesystem;

namespace {

void ReplacePrefix(std::string& path, const std::string& from, const std::string& to) {
    if (path.rfind(from, 0) == 0)
        path = to + path.substr(from.size());
}

void PrintMissingDistribution(const workflow::FolderLayout& layout, const std::vector<std::string>& missing,
                              std::ostream& err) {
    err << "belegwart-cli: Die Werkzeug-Distribution in „" << layout.DistributionBasePath
        << "“ fehlt oder ist unvollständig. Es fehlt:\n";
    for (const auto& file : missing)
        err << "  " << file << "\n";
    err << "Installation: im Projektordner „./start.sh“ ausführen (richtet alles ein) oder das\n"
        << "Installationsskript der Distribution starten: „build/bin/Distribution/installtools.sh“";
    const std::string script = layout.DistributionBasePath + "installtools.sh";
    if (platform::FileExists(script))
        err << ", hier: „" << script << "“";
    err << ".\nEin anderer Ordner lässt sich mit --distribution ORDNER angeben.\n";
}

} // namespace

workflow::FolderLayout DistributionLayout(const std::string& distribution) {
    workflow::FolderLayout layout =
        workflow::ComposeFolderLayout(platform::ExecutablePath().string(), RuleSet301);
    if (distribution.empty())
        return layout;
    // Tool scripts change their working folder, so a relative folder must not stay relative.
    const std::string base =
        workflow::WithTrailingBackslash(fs::absolute(distribution).lexically_normal().string());
    const std::string old = layout.DistributionBasePath;
    for (std::string* path :
         {&layout.JavaRuntimeEnvironmentPath, &layout.ValidatorLibPath, &layout.ValidatorConfigurationPath,
          &layout.VisualizationLibPath, &layout.FopLibPath})
        ReplacePrefix(*path, old, base);
    layout.DistributionBasePath = base;
    return layout;
}

std::vector<std::string> MissingToolFiles(const workflow::FolderLayout& layout, bool validateOnly) {
    std::vector<std::string> missing;
    const auto add = [&](const std::vector<std::string>& files) {
        for (const std::string& file : files)
            if (std::find(missing.begin(), missing.end(), file) == missing.end())
                missing.push_back(file);
    };
    for (int versionIndex : {RuleSet231, RuleSet301}) {
        workflow::FolderLayout forVersion = layout;
        workflow::RecomposeForRun(forVersion, versionIndex);
        // The files the tool scripts actually name, not only those the runner tests first.
        const runner::ToolScripts scripts(platform::Conventions::Native(),
                                          {forVersion.JavaRuntimeEnvironmentPath, forVersion.ValidatorLibPath,
                                           forVersion.ValidatorConfigurationPath,
                                           forVersion.VisualizationLibPath, forVersion.FopLibPath});
        add(scripts.missingFiles(runner::ToolOperation::Validation));
        if (!validateOnly) {
            add(scripts.missingFiles(runner::ToolOperation::Html));
            add(scripts.missingFiles(runner::ToolOperation::Pdf));
        }
    }
    return missing;
}

std::vector<std::string> OutFolderNames(const std::vector<std::string>& files) {
    std::vector<std::string> names;
    std::set<std::string> used;
    for (const auto& file : files) {
        std::string base = fs::path(file).filename().string();
        if (base.empty() || base == "." || base == "..")
            base = "Rechnung";
        std::string name = base;
        for (int n = 2; used.count(name); ++n)
            name = base + " (" + std::to_string(n) + ")";
        used.insert(name);
        names.push_back(name);
    }
    return names;
}

int CheckJob::Run(std::ostream& out, std::ostream& err) const {
    const CliOptions& options = m_options;
    CheckSettings settings;
    settings.Layout = DistributionLayout(options.distribution);
    settings.ForcedVersionIndex = options.forcedVersionIndex;
    settings.ValidateOnly = options.validateOnly;
    if (const auto missing = MissingToolFiles(settings.Layout, options.validateOnly); !missing.empty()) {
        PrintMissingDistribution(settings.Layout, missing, err);
        return ExitUsage;
    }
    if (!options.outFolder.empty()) {
        std::error_code ec;
        settings.OutFolder = fs::path(options.outFolder);
        fs::create_directories(settings.OutFolder, ec);
        if (!fs::is_directory(settings.OutFolder)) {
            err << "belegwart-cli: Der Ausgabeordner „" << options.outFolder
                << "“ kann nicht angelegt werden: " << ec.message() << "\n";
            return ExitUsage;
        }
    }

    const auto& files = options.files;
    const auto outNames = OutFolderNames(files);
    std::vector<std::optional<CheckOutcome>> outcomes(files.size());
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            CheckOutcome outcome = CheckInvoice(files[i], settings, outNames[i]);
            {
                std::lock_guard lock(mutex);
                outcomes[i] = std::move(outcome);
            }
            done.notify_all();
        }
    };

    // libxml2 must be set up once before threads use it.
    report::ValidationReport::InitForThreads();
    const std::size_t jobs = std::min<std::size_t>(static_cast<std::size_t>(options.jobs), files.size());
    std::vector<std::jthread> workers;
    for (std::size_t k = 0; k < jobs; ++k)
        workers.emplace_back(work);

    int status = ExitAllAccepted;
    for (std::size_t i = 0; i < files.size(); ++i) {
        CheckOutcome outcome;
        {
            std::unique_lock lock(mutex);
            done.wait(lock, [&] { return outcomes[i].has_value(); });
            outcome = std::move(*outcomes[i]);
            outcomes[i].reset();
        }
        for (auto message : outcome.Errors) {
            // One line per problem, so that the lines can be told apart when read by a program.
            std::replace(message.begin(), message.end(), '\n', ' ');
            err << "belegwart-cli: " << outcome.File << ": " << message << "\n";
        }
        err.flush();
        errno = 0;
        out << (options.json ? FormatJsonLine(outcome) : FormatTextLine(outcome)) << "\n";
        out.flush();
        if (!out) {
            const int error = errno;
            next = files.size(); // the workers take no further file
            throw OutputError(error);
        }
        if (!outcome.Passed())
            status = ExitSomeNotAccepted;
    }
    return status;
}

} // namespace belegwart::cli
