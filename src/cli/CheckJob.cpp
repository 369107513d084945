#include "cli/CheckJob.h"

#include "cli/BatchProgress.h"
#include "cli/BatchReport.h"
#include "cli/CheckOutput.h"
#include "cli/InputFiles.h"
#include "cli/Interruption.h"
#include "cli/Manual.h"
#include "cli/OutputError.h"
#include "cli/OutputTargets.h"
#include "cli/SummaryFile.h"
#include "cli/VerdictOutput.h"
#include "core/platform/Files.h"
#include "core/platform/FolderLock.h"
#include "core/platform/PrivateFolder.h"
#include "core/platform/Terminal.h"
#include "core/remote/RemoteInvoiceCheck.h"
#include "core/report/ValidationReport.h"
#include "core/runner/RunnerChoice.h"
#include "core/runner/ToolScripts.h"
#include "core/text/PrintableText.h"
#include "core/workflow/InvoiceCheck.h"
#include "core/workflow/InvoiceTestRun.h"
#include "core/workflow/ToolDistribution.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>

namespace belegwart::cli {

namespace fs = std::filesystem;

namespace {} // namespace

namespace {

// The validator's XML report of --bericht, to a file (replaced as a whole) or standard output.
int WriteReport(const workflow::CheckOutcome& outcome, const std::string& target, std::ostream& out,
                std::ostream& err) {
    if (outcome.ReportXml.empty()) {
        err << "belegwart-cli: Kein Prüfbericht: für „" << text::Printable(outcome.File)
            << "“ gab die Validierung keinen.\n";
        return ExitImpossible;
    }
    if (target == "-") {
        out << outcome.ReportXml;
        return ExitValid;
    }
    try {
        platform::WriteFileAtomically(target, outcome.ReportXml);
    } catch (const std::exception& e) {
        err << "belegwart-cli: " << e.what() << "\n";
        return ExitImpossible;
    }
    return ExitValid;
}

// A document from standard input is "-" on its line and in what is said about it, not the
// private copy it was checked as.
void CallStandardInput(workflow::CheckOutcome& outcome, const std::string& copy) {
    outcome.File = "-";
    const auto rename = [&](std::string& text) {
        for (auto at = text.find(copy); at != std::string::npos; at = text.find(copy, at + 1))
            text.replace(at, copy.size(), "-");
    };
    for (auto& error : outcome.Errors)
        rename(error);
    rename(outcome.NoVerdictReason);
    rename(outcome.FailureReason);
    rename(outcome.Bottom.What);
}

} // namespace

int WorseExit(int a, int b) {
    const auto rank = [](int status) {
        switch (status) {
        case ExitValid:
            return 0;
        case ExitNoEInvoice:
            return 1;
        case ExitInvalid:
            return 2;
        case ExitImpossible:
            return 3;
        default:
            return 4;
        }
    };
    return rank(a) >= rank(b) ? a : b;
}

int ExitStatusOf(const workflow::CheckOutcome& outcome) {
    using workflow::BottomLineKind;
    int status = ExitImpossible;
    switch (outcome.Bottom.Kind) {
    case BottomLineKind::ValidEInvoice:
        status = ExitValid;
        break;
    case BottomLineKind::InvalidEInvoice:
        status = ExitInvalid;
        break;
    case BottomLineKind::NoEInvoice:
    case BottomLineKind::NoInvoice:
        status = ExitNoEInvoice;
        break;
    case BottomLineKind::CheckImpossible:
        break;
    }
    // A verdict whose renderings or kept results are missing is no complete answer; renderings
    // left out for the invoice's size are a limit the line names, and a rendering the invoice
    // could not be shown in is the invoice's fault, said on its line: the verdict is whole.
    const auto missing = [](const std::string& failure, runner::RenderingFailure kind) {
        return !failure.empty() && !runner::LiesWithInvoice(kind);
    };
    const bool renderingFailed =
        !outcome.RenderingTooLarge && (missing(outcome.HtmlFailure, outcome.HtmlFailureKind) ||
                                       missing(outcome.PdfFailure, outcome.PdfFailureKind));
    if (outcome.KeepFailed || renderingFailed)
        status = WorseExit(status, ExitImpossible);
    return status;
}

std::vector<std::string> OutFolderNames(const std::vector<std::string>& keepAs) {
    // "a/b/c" lies in "a" and "a/b".
    const auto foldersAbove = [](const std::string& name) {
        std::vector<std::string> folders;
        for (auto slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
            folders.push_back(name.substr(0, slash));
        return folders;
    };
    std::vector<std::string> names;
    // Every folder taken, with the folders above it: a file's folder must not lie inside another
    // file's folder, nor hold one. The summary beside them keeps its name.
    std::set<std::string> used{SummaryJsonName};
    std::set<std::string> above;
    const auto inUse = [&](const std::string& folder) { return used.count(folder) != 0; };
    const auto free = [&](const std::string& name) {
        const auto folders = foldersAbove(name);
        return !inUse(name) && !above.count(name) && std::none_of(folders.begin(), folders.end(), inUse);
    };
    for (const auto& wanted : keepAs) {
        std::string base;
        for (const auto& part : fs::path(wanted)) {
            std::string component = part.string();
            if (component.empty() || component == "/" || component == "." || component == "..")
                continue;
            base += (base.empty() ? "" : "/") + component;
        }
        if (base.empty())
            base = "Rechnung";
        // The number goes to the first folder on the way that is another file's folder, else to
        // the name itself.
        const auto folders = foldersAbove(base);
        const auto clash = std::find_if(folders.begin(), folders.end(), inUse);
        const std::size_t cut = clash == folders.end() ? base.size() : clash->size();
        std::string name = base;
        for (int n = 2; !free(name); ++n)
            name = base.substr(0, cut) + " (" + std::to_string(n) + ")" + base.substr(cut);
        used.insert(name);
        for (auto& folder : foldersAbove(name))
            above.insert(std::move(folder));
        names.push_back(name);
    }
    return names;
}

int CheckJob::Run(std::ostream& out, std::ostream& err) const {
    return Run(std::cin, out, err, platform::IsTerminal(platform::StandardStream::Error));
}

int CheckJob::Run(std::istream& in, std::ostream& out, std::ostream& err, bool progressOnTerminal) const {
    const auto started = std::chrono::steady_clock::now();
    const CliOptions& options = m_options;
    workflow::CheckSettings settings;
    settings.Layout = workflow::DistributionLayout(options.distribution);
    settings.ForcedRuleSet = options.forcedRuleSet;
    settings.ValidateOnly = options.validateOnly;
    // With --server the tools are the server's; nothing local is needed.
    const bool remote = !options.server.empty();
    remote::RemoteSettings remoteSettings;
    if (remote) {
        remoteSettings.url = *remote::ParseHttpUrl(options.server);
        remoteSettings.deadline = std::chrono::seconds(options.serverTimeout);
        if (!options.tokenFile.empty()) {
            try {
                remoteSettings.token = platform::ReadWholeFile(options.tokenFile);
            } catch (const std::exception& e) {
                err << "belegwart-cli: " << e.what() << "\n";
                return ExitUsage;
            }
            while (!remoteSettings.token.empty() &&
                   std::isspace(static_cast<unsigned char>(remoteSettings.token.back())))
                remoteSettings.token.pop_back();
        }
    } else {
        if (const auto missing = workflow::MissingToolFiles(settings.Layout, options.validateOnly);
            !missing.empty()) {
            err << workflow::MissingDistributionText("belegwart-cli", settings.Layout, missing);
            return ExitUsage;
        }
        settings.Terms = report::BusinessTerms::Load(fs::path(settings.Layout.VisualizationLibPath) /
                                                     report::BusinessTermsFileName);
    }
    // "-" with a document on standard input checks that document, kept in a private folder
    // under a name that tells its kind; the lines call it "-".
    std::vector<std::string> arguments = options.files;
    std::optional<platform::PrivateFolder> inputFolder;
    std::string inputDocument;
    std::istringstream names;
    std::istream* listInput = &in;
    if (!options.nullSeparated && std::find(arguments.begin(), arguments.end(), "-") != arguments.end()) {
        StandardInput standardInput;
        try {
            standardInput = ReadStandardInput(in, workflow::MaxInvoiceFileBytes);
        } catch (const UsageError& e) {
            err << "belegwart-cli: " << e.what() << "\n";
            return ExitImpossible;
        }
        if (standardInput.document) {
            inputFolder.emplace();
            inputDocument = (inputFolder->path() / standardInput.name).string();
            platform::WriteFileAtomically(inputDocument, standardInput.bytes);
            std::replace(arguments.begin(), arguments.end(), std::string("-"), inputDocument);
        } else {
            names.str(std::move(standardInput.bytes));
            listInput = &names;
        }
    }
    const InputFiles inputs =
        CollectInputFiles(arguments, options.filesFrom, options.recursive,
                          options.nullSeparated ? ListFormat::NulSeparated : ListFormat::Lines, *listInput);
    if (!options.reportFile.empty() && inputs.files.size() != 1) {
        err << "belegwart-cli: Die Option „--bericht“ gilt für genau eine Datei; hier sind es "
            << inputs.files.size() << ". " << HelpHint() << "\n";
        return ExitUsage;
    }
    const auto& files = inputs.files;
    const auto outNames = OutFolderNames(inputs.keepAs);
    if (const auto why =
            OutputTargetProblem(options.outFolder, options.htmlFile, options.reportFile, inputs, outNames)) {
        err << "belegwart-cli: " << *why << "\n";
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
    // The page is written at the end, as a whole; a place where it cannot be is found before the
    // work, without leaving a file there.
    if (!options.htmlFile.empty()) {
        const fs::path page(options.htmlFile);
        const fs::path folder = page.parent_path().empty() ? fs::path(".") : page.parent_path();
        std::error_code ec;
        if (fs::is_directory(page, ec) || !platform::FolderWritable(folder)) {
            err << "belegwart-cli: Die Seite „" << options.htmlFile << "“ kann nicht geschrieben werden.\n";
            return ExitUsage;
        }
    }

    int status = ExitValid;
    for (const auto& problem : inputs.problems) {
        err << "belegwart-cli: " << text::Printable(problem) << "\n";
        status = ExitImpossible;
    }
    for (const auto& note : inputs.notes)
        err << "belegwart-cli: " << note << "\n";
    if (inputs.files.empty() && inputs.problems.empty()) {
        // An empty list (standard input or --files-from) is as worth a word as an empty folder.
        err << "belegwart-cli: Die Dateiliste enthält keine Datei.\n";
        status = ExitImpossible;
    }
    const std::size_t jobs = std::min<std::size_t>(static_cast<std::size_t>(options.jobs), files.size());
    // One engine for the whole batch, with as many threads as files are checked at once.
    runner::RunnerChoiceSettings choiceSettings;
    choiceSettings.distributionBase = settings.Layout.DistributionBasePath;
    choiceSettings.javaRuntimePath = settings.Layout.JavaRuntimeEnvironmentPath;
    choiceSettings.jobs = static_cast<int>(std::max<std::size_t>(jobs, 1));
    choiceSettings.noEngine = options.noEngine;
    choiceSettings.singleCheck = files.size() == 1;
    const runner::RunnerChoice choice =
        remote ? runner::RunnerChoice{} : runner::ChooseRunner(choiceSettings);
    settings.Runners = choice.factory;
    settings.RunnerNote = choice.note;
    settings.Decisive = options.decisive;
    settings.KeepReportXml = !options.reportFile.empty();
    // Finished outcomes in the order they finish: each line is printed as soon as its file is done.
    std::deque<std::pair<std::size_t, workflow::CheckOutcome>> finishedOutcomes;
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<std::size_t> next{0};
    int finished = 0;
    int rejected = 0;
    // The files under way, one per worker, for the progress line.
    struct Running {
        std::string file;
        workflow::CheckStage stage = workflow::CheckStage::Preparing;
        std::chrono::steady_clock::time_point since;
    };
    std::map<std::thread::id, Running> running;
    settings.StageChanged = [&](const std::string&, workflow::CheckStage stage) {
        std::lock_guard lock(mutex);
        running[std::this_thread::get_id()].stage = stage;
    };
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            {
                std::lock_guard lock(mutex);
                running[std::this_thread::get_id()] = {files[i], workflow::CheckStage::Preparing,
                                                       std::chrono::steady_clock::now()};
            }
            workflow::CheckOutcome outcome =
                remote ? remote::CheckInvoiceRemotely(files[i], settings, outNames[i], remoteSettings)
                       : workflow::CheckInvoice(files[i], settings, outNames[i]);
            if (!inputDocument.empty() && files[i] == inputDocument)
                CallStandardInput(outcome, inputDocument);
            {
                std::lock_guard lock(mutex);
                running.erase(std::this_thread::get_id());
                ++finished;
                rejected += outcome.Report.verdict == report::Verdict::Rejected;
                finishedOutcomes.emplace_back(i, std::move(outcome));
            }
            done.notify_all();
        }
    };

    // libxml2 must be set up once before threads use it.
    report::ValidationReport::InitForThreads();
    std::vector<std::jthread> workers;
    for (std::size_t k = 0; k < jobs; ++k)
        workers.emplace_back(work);

    ProgressLine progress(err, progressOnTerminal);
    const int total = static_cast<int>(files.size());
    // The longest-running file, once it has taken a while; called under the mutex.
    const auto longFile = [&] {
        const auto now = std::chrono::steady_clock::now();
        const Running* longest = nullptr;
        for (const auto& [thread, entry] : running)
            if (!longest || entry.since < longest->since)
                longest = &entry;
        if (!longest || now - longest->since < LongFileAfter)
            return std::string();
        return RunningFileText(longest->file, workflow::CheckStageName(longest->stage),
                               std::chrono::duration_cast<std::chrono::seconds>(now - longest->since));
    };
    const auto showProgress = [&](int finishedNow, int rejectedNow, const std::string& underWay) {
        const auto eta = EstimateRemaining(finishedNow, total, std::chrono::steady_clock::now() - started);
        std::string text = ProgressText(finishedNow, total, rejectedNow, eta);
        if (!underWay.empty())
            text += " – " + underWay;
        progress.Show(text);
    };
    BatchTally tally;
    // For the summary files, in the order of the files.
    std::vector<std::optional<workflow::CheckOutcome>> kept(files.size());
    for (std::size_t printed = 0; printed < files.size(); ++printed) {
        std::size_t index = 0;
        workflow::CheckOutcome outcome;
        {
            std::unique_lock lock(mutex);
            // Wake now and then to keep the estimate moving while a long file runs.
            while (!done.wait_for(lock, std::chrono::seconds(1), [&] { return !finishedOutcomes.empty(); })) {
                const int f = finished, r = rejected;
                const std::string underWay = longFile();
                lock.unlock();
                showProgress(f, r, underWay);
                lock.lock();
            }
            index = finishedOutcomes.front().first;
            outcome = std::move(finishedOutcomes.front().second);
            finishedOutcomes.pop_front();
        }
        progress.Clear();
        for (auto message : outcome.Errors) {
            // One line per problem, so that the lines can be told apart when read by a program.
            std::replace(message.begin(), message.end(), '\n', ' ');
            err << "belegwart-cli: " << text::Printable(outcome.File) << ": " << text::Printable(message)
                << "\n";
        }
        err.flush();
        errno = 0;
        // With the report on standard output, the lines go beside the summary.
        std::ostream& lines = options.reportFile == "-" ? err : out;
        if (options.json)
            lines << FormatJsonLine(outcome) << "\n";
        else
            lines << FormatTextLine(outcome) << "\n"
                  << FormatFindingLines(outcome, options.details)
                  << ProfileFindingLines(outcome, options.details);
        if (!options.reportFile.empty())
            status = WorseExit(status, WriteReport(outcome, options.reportFile, out, err));
        out.flush();
        if (!out) {
            const int error = errno;
            next = files.size(); // the workers take no further file
            throw OutputError(error);
        }
        status = WorseExit(status, ExitStatusOf(outcome));
        tally.Add(outcome);
        if (!settings.OutFolder.empty() || !options.htmlFile.empty())
            kept[index] = std::move(outcome);
        if (printed + 1 < files.size()) {
            std::unique_lock lock(mutex);
            const int f = finished, r = rejected;
            const std::string underWay = longFile();
            lock.unlock();
            showProgress(f, r, underWay);
        }
    }
    progress.Clear();
    std::vector<workflow::CheckOutcome> keptInOrder;
    for (auto& outcome : kept)
        if (outcome)
            keptInOrder.push_back(std::move(*outcome));

    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    const auto keep = [&](const fs::path& file, const std::string& text) {
        try {
            WriteTextFile(file, text);
        } catch (const std::exception& e) {
            err << "belegwart-cli: " << e.what() << "\n";
            status = ExitImpossible;
        }
    };
    // Tools ended by Ctrl-C gave these outcomes: neither a summary nor a page tells of them.
    if (Interrupted())
        return status;
    if (!settings.OutFolder.empty()) {
        try {
            std::vector<std::string> folders;
            for (const auto& outcome : keptInOrder)
                folders.push_back(
                    outcome.KeptIn.empty()
                        ? std::string()
                        : outcome.KeptIn.lexically_relative(settings.OutFolder).generic_string());
            // Runs into one folder, one after the other or side by side, all end up in its summary.
            const auto lock = platform::FolderLock::Lock(settings.OutFolder);
            WriteMergedSummary(settings.OutFolder / SummaryJsonName, SummaryJson(keptInOrder, tally, elapsed),
                               folders);
        } catch (const std::exception& e) {
            err << "belegwart-cli: " << e.what() << "\n";
            status = ExitImpossible;
        }
    }
    if (!options.htmlFile.empty()) {
        const fs::path page(options.htmlFile);
        keep(page, BatchHtml(keptInOrder, tally, elapsed,
                             page.parent_path().empty() ? fs::path(".") : page.parent_path()));
    }
    err << "belegwart-cli: " << SummaryText(tally, elapsed) << "\n";
    return status;
}

} // namespace belegwart::cli
