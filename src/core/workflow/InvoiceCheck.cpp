#include "core/workflow/InvoiceCheck.h"

#include "core/Error.h"
#include "core/platform/ErrorText.h"
#include "core/platform/Files.h"
#include "core/platform/FolderLock.h"
#include "core/platform/PrivateFolder.h"
#include "core/report/FieldValue.h"
#include "core/runner/EngineToolRunner.h"
#include "core/runner/JavaOptions.h"
#include "core/runner/RunPlace.h"
#include "core/runner/ToolOutput.h"
#include "core/text/PrintableText.h"
#include "core/workflow/HeadlessTestRunView.h"
#include "core/workflow/InvoiceTestRun.h"
#include "core/workflow/OwnProfileCheck.h"
#include "core/xml/TXRechnungValidationHelper.h"
#include "core/xml/XmlDocument.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace belegwart::workflow {

namespace fs = std::filesystem;
using xml::TXRechnungVersion;

namespace {

constexpr const char* InvoiceCopyFolder = "Rechnung";
constexpr const char* InfoLogName = "info.log";
constexpr const char* ReportXmlName = "report.xml";
constexpr const char* ReportHtmlName = "report.html";
constexpr const char* ContentNames[] = {"content.html", "content2.html", "content.pdf", ExtractedInvoiceName};

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty())
        return;
    for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

// Messages of the core name the private copies; the user knows the file by the name given.
// A file error is composed afresh from its path field; other texts get the quoted names of the
// copy and the attachment replaced, and the private folder named as what it is.
class MessageNames {
public:
    MessageNames(std::string given, const fs::path& folder, const fs::path& copy)
        : m_given(std::move(given)), m_extracted(folder / ExtractedInvoiceName), m_copy(copy),
          m_folder(folder) {}

    // The given name as a terminal and a log may show it.
    std::string name(const fs::path& path) const {
        if (path == m_copy)
            return text::Printable(m_given);
        if (path == m_extracted)
            return std::string(ExtractedInvoiceName) + " (aus " + text::Printable(m_given) + ")";
        const fs::path relative = path.lexically_relative(m_folder);
        if (!relative.empty() && *relative.begin() != "..")
            return "<temporärer Ordner>/" + relative.string();
        return path.string();
    }

    std::string operator()(const std::exception& error) const {
        std::string message = platform::ErrorText(error, [this](const fs::path& path) { return name(path); });
        if (dynamic_cast<const FileError*>(&error))
            return message;
        return text(std::move(message));
    }

    // A text that may name the private copies (a tool's line, a composed message).
    std::string text(std::string message) const {
        for (const auto& [open, close] : {std::pair<std::string, std::string>{"„", "“"}, {"\"", "\""}}) {
            ReplaceAll(message, open + m_copy.string() + close, open + name(m_copy) + close);
            ReplaceAll(message, open + m_extracted.string() + close, open + name(m_extracted) + close);
        }
        ReplaceAll(message, m_folder.string(), "<temporärer Ordner>");
        return message;
    }

private:
    std::string m_given;
    fs::path m_extracted, m_copy, m_folder;
};

// Why the file cannot be taken at all, or nothing when it can.
std::optional<std::string> Unusable(const std::string& file) {
    const platform::FileStatus status = platform::StatusOf(file);
    switch (status.kind) {
    case platform::FileKind::Missing:
        return "Datei nicht gefunden";
    case platform::FileKind::Inaccessible:
        return "Datei nicht lesbar: " + platform::SystemErrorText(status.errorNumber);
    case platform::FileKind::Folder:
    case platform::FileKind::Other:
        return "ist keine Datei";
    case platform::FileKind::Regular:
        break;
    }
    // Said before the file is even copied; the test run refuses it as well.
    if (status.size > MaxInvoiceFileBytes)
        return "Datei zu groß (" + std::to_string(status.size / (1024 * 1024)) +
               " MB); geprüft werden Dateien bis " + std::to_string(MaxInvoiceFileBytes / (1024 * 1024)) +
               " MB";
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "Datei nicht lesbar: " + platform::SystemErrorText(errno);
    return std::nullopt;
}

TXRechnungVersion DetectQuietly(const std::string& file) {
    try {
        return xml::TXRechnungValidationHelper::GetXRechnungVersion(file);
    } catch (const Error&) {
        // Not XML: the test run itself stops on it, with the message the user gets.
        return TXRechnungVersion::XRechnungVersion_Unknown;
    }
}

void WriteKept(CheckOutcome& outcome, const fs::path& file, const std::string& bytes) {
    platform::WriteFileAtomically(file, bytes);
    outcome.Written.push_back(file.string());
}

// The out folder of a file is being written by another run.
struct Busy : std::runtime_error {
    explicit Busy(const fs::path& folder)
        : std::runtime_error(
              "Der Ausgabeordner „" + folder.string() +
              "“ wird gerade von einem anderen Lauf beschrieben; nichts wurde darin geändert") {}
};

void KeepResults(CheckOutcome& outcome, const fs::path& runFolder, const std::string& infoLog,
                 const InvoiceTestRunResult& result, const CheckSettings& settings,
                 const std::string& outName) {
    const fs::path target = settings.OutFolder / outName;
    fs::create_directories(target);
    // Another run writing the same folder must not see its files replaced half-way, nor ours.
    const auto lock = platform::FolderLock::TryLock(target);
    if (!lock)
        throw Busy(target);
    // Under the lock, parts of a write here can only be those of a run that was killed.
    platform::RemoveLeftoverParts(target);
    outcome.KeptIn = target;
    // The validator's reports under their own names: the XML report as the run handed it back,
    // the HTML report as content.html holds it (unless that is the fallback page).
    fs::remove(target / ReportXmlName);
    fs::remove(target / ReportHtmlName);
    // A report that gave no verdict (cut short, or the validator failed on its own) is no result.
    const bool verdict = outcome.Report.verdict != report::Verdict::None;
    if (verdict && !result.ValidationResultAsXML.empty())
        WriteKept(outcome, target / ReportXmlName, result.ValidationResultAsXML);
    if (verdict && !result.ValidationFallback && platform::FileExists(runFolder / ContentNames[0])) {
        platform::CopyFileAtomically(runFolder / ContentNames[0], target / ReportHtmlName);
        outcome.Written.push_back((target / ReportHtmlName).string());
    }
    std::vector<std::string> names(std::begin(ContentNames), std::end(ContentNames));
    // The HTML rendering links these by bare name; beside it, the kept page looks as in the window.
    names.insert(names.end(), std::begin(ViewerFileNames), std::end(ViewerFileNames));
    const auto failed = [&](const std::string& name) {
        if (name == "content.pdf")
            return !outcome.PdfFailure.empty();
        return !outcome.HtmlFailure.empty() &&
               (name == "content2.html" || std::find(std::begin(ViewerFileNames), std::end(ViewerFileNames),
                                                     name) != std::end(ViewerFileNames));
    };
    for (const std::string& name : names) {
        // Files of an earlier run in this folder would pass for results of this one.
        fs::remove(target / name);
        // A failed rendering's fallback page is no result.
        if (platform::FileExists(runFolder / name) && !failed(name)) {
            platform::CopyFileAtomically(runFolder / name, target / name);
            outcome.Written.push_back((target / name).string());
        }
    }
    WriteKept(outcome, target / InfoLogName, infoLog);
}

// The validator matched no scenario (the document is not well-formed for it, or of no known
// kind) and rejected it: no rule set took part in that verdict.
bool RejectedBeforeAnyRuleSet(const std::string& reportXml, const report::ReportSummary& summary) {
    return summary.verdict == report::Verdict::Rejected &&
           reportXml.find("<rep:scenarioMatched") == std::string::npos;
}

} // namespace

std::optional<std::string> ValidationImpossible(const InvoiceTestRunResult& result,
                                                const report::ReportSummary& summary) {
    const std::string& output = result.ValidateOutput;
    if (runner::RanOutOfMemory(output))
        return "Speicher reichte nicht (Grenze " + runner::JavaHeapLimitText() +
               "): " + runner::ReasonLine(output);
    // The engine runner says itself why it could not check (the engine does not start, a tool
    // file is missing); that reason is the whole answer.
    if (auto engine = runner::EngineFailureReason(output))
        return *engine;
    if (auto own = runner::OwnErrorLine(output))
        return *own;
    if (summary.verdict == report::Verdict::None) {
        const std::string reason = runner::ReasonLine(output);
        if (result.ValidationResultAsXML.empty())
            return "Der Validator hat keinen Prüfbericht geschrieben" +
                   (reason.empty() ? "" : " (" + reason + ")");
        return "Der Prüfbericht des Validators ist unvollständig oder unlesbar";
    }
    if (result.ValidationFallback)
        return "Der Validator hat seinen HTML-Prüfbericht nicht geschrieben";
    return std::nullopt;
}

CheckOutcome CheckInvoice(const std::string& file, const CheckSettings& settings,
                          const std::string& outName) {
    CheckOutcome outcome;
    outcome.File = file;
    outcome.UsedRuleSet = settings.ForcedRuleSet.value_or(NewestRuleSet);
    if (auto why = Unusable(file)) {
        outcome.Errors.push_back(*why);
        outcome.Failure = FailureKind::FileUnusable;
        outcome.FailureReason = *why;
        outcome.NoVerdictReason = *why;
        outcome.Bottom = DecideBottomLine(BottomLineFactsOf(outcome, false), settings.Decisive);
        return outcome;
    }
    const bool isPdf = HasExtension(file, ".pdf");
    try {
        platform::PrivateFolder folder;
        const fs::path copyFolder = folder.path() / InvoiceCopyFolder;
        fs::create_directory(copyFolder);
        // A name at the file system's limit is shortened: the tools derive longer ones from it.
        // Messages still name the file as given.
        const fs::path copy =
            copyFolder / runner::RunPlace::FittingName(fs::path(file).filename().string(),
                                                       runner::RunPlace::MaxRunNameBytes(copyFolder));
        fs::copy_file(file, copy);
        const MessageNames names(file, folder.path(), copy);

        // Why the version detection cannot read the file; the renderings cannot either.
        std::optional<std::string> unreadable;
        if (!isPdf) {
            try {
                outcome.Version = xml::TXRechnungValidationHelper::GetXRechnungVersion(copy.string());
            } catch (const Error& e) {
                unreadable = names(e);
            }
        }
        const bool validateOnly = settings.ValidateOnly || unreadable.has_value();
        HeadlessTestRunView view(RuleSetIndex(settings.ForcedRuleSet.value_or(RuleSetFor(outcome.Version))));
        if (settings.StageChanged)
            view.OnProgress([&](int position) { settings.StageChanged(file, StageAtProgress(position)); });

        FolderLayout layout = settings.Layout;
        RelocateContentFiles(layout, folder.path().string());
        InvoiceTestRun run(layout, view, settings.Runners);
        run.SetValidateOnly(validateOnly);
        run.ResetView();
        if (!settings.RunnerNote.empty())
            view.AppendInfoLog(settings.RunnerNote);
        bool completed = true;
        bool damagedPdf = false;
        try {
            run.ExecuteFile(copy.string());
        } catch (const PdfError& e) {
            completed = false;
            damagedPdf = true;
            outcome.Errors.push_back(names(e));
        } catch (const std::exception& e) {
            completed = false;
            outcome.Errors.push_back(names(e));
        }
        const auto& result = run.LastResult();
        if (isPdf && result.ExtractedFromPdf)
            outcome.Version = DetectQuietly(result.InvoiceFilename);
        // A PDF attachment sets the rule set its identifier calls for, as in the window.
        outcome.UsedRuleSet = RuleSetAtIndex(view.VersionIndex());
        outcome.Report = report::ValidationReport::Read(result.ValidationResultAsXML);
        // A run that stopped after its validation (a rendering of a document that is no
        // invoice) still has its verdict; one that stopped before has none.
        if (!completed && outcome.Report.verdict == report::Verdict::None) {
            outcome.Failure = damagedPdf ? FailureKind::FileUnusable : FailureKind::RunAborted;
            outcome.FailureReason = outcome.Errors.back();
        }
        auto findings = report::ReadFindings(result.ValidationResultAsXML);
        outcome.ProfileCheck = result.ProfileCheck;
        auto& profileFindings = outcome.ProfileCheck.Result.Findings;
        const xml::XmlDocument invoice = findings.empty() && profileFindings.empty()
                                             ? xml::XmlDocument()
                                             : InvoiceForPlaces(result.InvoiceFilename);
        for (auto& finding : findings) {
            // A schema or parse error has a line, no path: the element there stands for it.
            const std::string atLine =
                finding.location.empty() ? report::ElementPathAtLine(invoice, static_cast<long>(finding.line))
                                         : std::string();
            auto place = report::MakeReadablePlace(atLine.empty() ? finding.location : atLine,
                                                   finding.message, settings.Terms, invoice);
            outcome.Findings.push_back({std::move(finding), std::move(place)});
        }
        PlaceProfileFindings(profileFindings, settings.Terms, invoice);
        outcome.Profile = result.Profile;
        outcome.Document = result.Document;
        outcome.FromPdf = result.ExtractedFromPdf;
        outcome.RejectionReason = result.RejectionReason;
        outcome.VersionNote = result.VersionNote;
        for (const std::string* output : {&result.ValidateOutput, &result.ToHtmlOutput, &result.ToPdfOutput})
            for (auto& wait : runner::CompilationWaits(*output))
                outcome.CompilationWaits.push_back(std::move(wait));
        // An exception of the run has said its reason already.
        if (completed) {
            if (auto why = ValidationImpossible(result, outcome.Report)) {
                outcome.Report = {};
                outcome.Findings.clear();
                outcome.RejectionReason.clear();
                outcome.FailureReason = names.text(*why);
                outcome.Errors.push_back("Prüfung nicht möglich: " + outcome.FailureReason);
                outcome.Failure = FailureKind::ToolsFailed;
            }
        }
        if (unreadable) {
            // The validator may read what the detection cannot (XML 1.1, say): its verdict is then
            // that of a rule set nobody chose, unless the user named it. A rejection before any
            // rule set (not well-formed for the validator too) stands.
            const bool stands = settings.ForcedRuleSet.has_value() ||
                                RejectedBeforeAnyRuleSet(result.ValidationResultAsXML, outcome.Report);
            if (!stands) {
                outcome.Report = {};
                outcome.Findings.clear();
            }
            outcome.Errors.push_back((stands ? "" : "nicht prüfbar: ") + *unreadable);
        }
        // A rendering that could not be written ends the run, yet was run and failed.
        outcome.Rendered =
            !validateOnly && (completed || !result.HtmlFailure.empty() || !result.PdfFailure.empty());
        if (outcome.Rendered) {
            if (!result.HtmlFailure.empty())
                outcome.HtmlFailure = names.text(result.HtmlFailure);
            if (!result.PdfFailure.empty())
                outcome.PdfFailure = names.text(result.PdfFailure);
            outcome.RenderingTooLarge = result.RenderingTooLarge;
            outcome.HtmlFailureKind = result.HtmlFailureKind;
            outcome.PdfFailureKind = result.PdfFailureKind;
        }

        if (settings.KeepReportXml && outcome.Report.verdict != report::Verdict::None)
            outcome.ReportXml = result.ValidationResultAsXML;
        if (!settings.OutFolder.empty()) {
            try {
                KeepResults(outcome, folder.path(), view.InfoLogText(), result, settings, outName);
            } catch (const fs::filesystem_error& e) {
                outcome.KeepFailed = true;
                outcome.Errors.push_back(
                    "Ergebnisse nicht gespeichert: " + platform::SystemErrorText(e.code().value()) + " (" +
                    e.path1().string() + ")");
            } catch (const std::exception& e) {
                outcome.KeepFailed = true;
                outcome.Errors.push_back("Ergebnisse nicht gespeichert: " + names(e));
            }
        }
    } catch (const fs::filesystem_error& e) {
        outcome.Errors.push_back("Dateifehler: " + platform::SystemErrorText(e.code().value()) + " (" +
                                 e.path1().string() + ")");
        outcome.Failure = FailureKind::RunAborted;
        outcome.FailureReason = outcome.Errors.back();
    } catch (const std::exception& e) {
        outcome.Errors.push_back(e.what());
        outcome.Failure = FailureKind::RunAborted;
        outcome.FailureReason = outcome.Errors.back();
    }
    if (outcome.Report.verdict == report::Verdict::None && !outcome.Errors.empty())
        outcome.NoVerdictReason =
            outcome.FailureReason.empty() ? outcome.Errors.front() : outcome.FailureReason;
    outcome.Bottom = DecideBottomLine(BottomLineFactsOf(outcome, isPdf), settings.Decisive);
    return outcome;
}

BottomLineFacts BottomLineFactsOf(const CheckOutcome& outcome, bool pdf) {
    BottomLineFacts facts;
    facts.Document = outcome.Document;
    facts.Pdf = pdf;
    facts.FromPdf = outcome.FromPdf;
    facts.OwnStandard = outcome.ProfileCheck;
    facts.XRechnung = outcome.Report;
    facts.RuleSetName = RuleSetName(outcome.UsedRuleSet);
    facts.RejectionReason = outcome.RejectionReason;
    facts.Failure = outcome.Failure;
    facts.FailureReason = outcome.FailureReason;
    return facts;
}

BottomLineFacts BottomLineFactsOfRun(const InvoiceTestRunResult& result, bool pdf, RuleSet ruleSet) {
    BottomLineFacts facts;
    facts.Document = result.Document;
    facts.Pdf = pdf;
    facts.FromPdf = result.ExtractedFromPdf;
    facts.OwnStandard = result.ProfileCheck;
    facts.XRechnung = report::ValidationReport::Read(result.ValidationResultAsXML);
    facts.RuleSetName = RuleSetName(ruleSet);
    facts.RejectionReason = result.RejectionReason;
    return facts;
}

} // namespace belegwart::workflow
