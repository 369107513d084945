/*
 * Checks one invoice file and gathers the result into a CheckOutcome. Errors end up in its message
 * list instead of being thrown, apart from what the called code itself throws. A file that cannot
 * be opened gets its reason straight away. Any other file is copied into a private temporary
 * folder and run through InvoiceTestRun with a CliTestRunView, which yields the version, rule set,
 * report, findings and profile. With an output folder set, the reports, renderings and log are
 * copied below it. MessageNames rewrites the core's messages so they name the user's file instead
 * of the private copies, and the PrivateFolder destructor removes the folder when the try block is
 * left.
 */
#include "cli/InvoiceCheck.h"

#include "cli/CliTestRunView.h"
#include "core/Error.h"
#include "core/platform/Files.h"
#include "core/workflow/InvoiceTestRun.h"
#include "core/xml/TXRechnungValidationHelper.h"

#include <cerrno>
#include <fstream>
#include <sys/stat.h>
#include <system_error>

namespace belegwart::cli {

namespace fs = std::filesystem;
using xml::TXRechnungVersion;

namespace {

// This is the subfolder of the private folder that holds the invoice copy, which keeps the copy
// apart from the files the run writes beside it.
constexpr const char* InvoiceCopyFolder = "Rechnung";
constexpr const char* InfoLogName = "info.log";
constexpr const char* ReportXmlName = "report.xml";
constexpr const char* ReportHtmlName = "report.html";
// These are files a run leaves in its folder that are worth keeping. The first, content.html, is
// also the source of report.html in KeepResults.
constexpr const char* ContentNames[] = {"content.html", "content2.html", "content.pdf",
                                        workflow::ExtractedInvoiceName};

// The run's private folder, removed with everything in it however the run ends.
class PrivateFolder {
public:
    // Each instance owns a folder of its own, made on construction.
    PrivateFolder() : m_path(platform::MakeTempFolder()) {}
    // The error code keeps a failed removal from throwing out of the destructor.
    ~PrivateFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    // Copying is deleted so that exactly one object removes the folder.
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Without the empty-`from` guard the search would match at the same position forever.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty())
        return;
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again. For example, "a" to "aa" in "a" gives "aa" and then searches from position
    // 2.
    for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

// Messages of the core name the private copies; the user knows the file by the name given.
class MessageNames {
public:
    MessageNames(std::string given, const fs::path& folder, const fs::path& copy)
        : m_given(std::move(given)), m_extracted((folder / workflow::ExtractedInvoiceName).string()),
          m_copy(copy.string()), m_folder(folder.string()) {}
    // The order matters: the extracted invoice and the copy both lie inside the folder, so they
    // are replaced before the folder path would swallow their prefix. For example,
    // "<folder>/Rechnung/r.xml" becomes the given name, not "<temporärer Ordner>/Rechnung/r.xml".
    std::string operator()(std::string message) const {
        ReplaceAll(message, m_extracted,
                   std::string(workflow::ExtractedInvoiceName) + " (aus " + m_given + ")");
        ReplaceAll(message, m_copy, m_given);
        ReplaceAll(message, m_folder, "<temporärer Ordner>");
        return message;
    }

private:
    std::string m_given, m_extracted, m_copy, m_folder;
};

// strerror may share one buffer between threads; the error category does not.
std::string SystemMessage(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Why the file cannot be taken at all, or nothing when it can.
std::optional<std::string> Unusable(const std::string& file) {
    // A failed stat is split into "not found", for a missing file or a path through a non-folder,
    // and "not readable" for every other reason.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return "Datei nicht gefunden";
        return "Datei nicht lesbar: " + SystemMessage(errno);
    }
    // Folders, devices and pipes are all rejected here, before any copy is tried.
    if (!S_ISREG(st.st_mode))
        return "ist keine Datei";
    // Permission is tested by actually opening the file, because stat succeeds on an unreadable
    // file.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "Datei nicht lesbar: " + SystemMessage(errno);
    return std::nullopt;
}

// Only Error is caught; any other exception goes on to the caller's handlers.
TXRechnungVersion DetectQuietly(const std::string& file) {
    try {
        return xml::TXRechnungValidationHelper::GetXRechnungVersion(file);
    } catch (const Error&) {
        // Not XML: the test run itself stops on it, with the message the user gets.
        return TXRechnungVersion::XRechnungVersion_Unknown;
    }
}

void WriteKept(CheckOutcome& outcome, const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing first means a write that fails while flushing still counts as failed, and the file
    // is listed in Written only after a successful close.
    out.close();
    if (!out)
        throw FileError(file, "Datei kann nicht geschrieben werden: " + file.string());
    outcome.Written.push_back(file.string());
}

// Everything thrown here is caught in CheckInvoice and turned into a "not saved" message, with the
// outcome kept. KeptIn is set before any file is written, so it names the folder even when a later
// step fails.
void KeepResults(CheckOutcome& outcome, const fs::path& runFolder, const std::string& infoLog,
                 const workflow::InvoiceTestRunResult& result, const CheckSettings& settings,
                 const std::string& outName) {
    const fs::path target = settings.OutFolder / outName;
    fs::create_directories(target);
    outcome.KeptIn = target;
    // The validator's reports under their own names: the XML report as the run handed it back,
    // the HTML report as content.html holds it (unless that is the fallback page).
    fs::remove(target / ReportXmlName);
    fs::remove(target / ReportHtmlName);
    if (!result.ValidationResultAsXML.empty())
        WriteKept(outcome, target / ReportXmlName, result.ValidationResultAsXML);
    // content.html is kept twice, once here as report.html and once under its own name in the loop
    // below.
    if (!result.ValidationFallback && platform::FileExists(runFolder / ContentNames[0])) {
        fs::copy_file(runFolder / ContentNames[0], target / ReportHtmlName,
                      fs::copy_options::overwrite_existing);
        outcome.Written.push_back((target / ReportHtmlName).string());
    }
    std::vector<const char*> names(std::begin(ContentNames), std::end(ContentNames));
    // The HTML rendering links these by bare name; beside it, the kept page looks as in the window.
    names.insert(names.end(), std::begin(workflow::ViewerFileNames), std::end(workflow::ViewerFileNames));
    for (const char* name : names) {
        // Files of an earlier run in this folder would pass for results of this one.
        fs::remove(target / name);
        if (platform::FileExists(runFolder / name)) {
            fs::copy_file(runFolder / name, target / name, fs::copy_options::overwrite_existing);
            outcome.Written.push_back((target / name).string());
        }
    }
    // info.log is always written, even when the run produced no other file.
    WriteKept(outcome, target / InfoLogName, infoLog);
}

} // namespace

// Any index other than RuleSet231 is named "3.0.1".
const char* RuleSetName(int versionIndex) {
    return versionIndex == RuleSet231 ? "2.3.1" : "3.0.1";
}

// Only the two 2.3.0 syntaxes choose 2.3.1; every other version, including Unknown, chooses 3.0.1.
int RuleSetFor(TXRechnungVersion version) {
    switch (version) {
    case TXRechnungVersion::XRechnungVersion_230_UBL:
    case TXRechnungVersion::XRechnungVersion_230_UNCEFACT:
        return RuleSet231;
    default:
        return RuleSet301;
    }
}

CheckOutcome CheckInvoice(const std::string& file, const CheckSettings& settings,
                          const std::string& outName) {
    CheckOutcome outcome;
    outcome.File = file;
    // This is set before the early return so that an unusable file still reports a rule set.
    outcome.VersionIndex = settings.ForcedVersionIndex.value_or(RuleSet301);
    // An unusable file returns with a single error and without a private folder or a test run.
    if (auto why = Unusable(file)) {
        outcome.Errors.push_back(*why);
        return outcome;
    }
    try {
        // The folder lives inside the try block, so it is removed before any catch handler runs,
        // on every path out.
        PrivateFolder folder;
        const fs::path copyFolder = folder.path() / InvoiceCopyFolder;
        fs::create_directory(copyFolder);
        // The copy keeps the file's name, so the extension test and the tools see the same name
        // the user gave. copy_file fails on an existing target, which cannot be there in a fresh
        // folder.
        const fs::path copy = copyFolder / fs::path(file).filename();
        fs::copy_file(file, copy);
        const MessageNames names(file, folder.path(), copy);

        // A PDF is not detected here, because its version is known only after the run has
        // extracted the invoice.
        const bool isPdf = workflow::HasExtension(copy.string(), ".pdf");
        if (!isPdf)
            outcome.Version = DetectQuietly(copy.string());
        CliTestRunView view(settings.ForcedVersionIndex.value_or(RuleSetFor(outcome.Version)));

        workflow::FolderLayout layout = settings.Layout;
        // The layout is a copy, so moving the content files into this run's folder leaves the
        // shared settings untouched.
        workflow::RelocateContentFiles(layout, folder.path().string());
        workflow::InvoiceTestRun run(layout, view);
        run.SetValidateOnly(settings.ValidateOnly);
        run.ResetView();
        try {
            run.ExecuteFile(copy.string());
        } catch (const std::exception& e) {
            outcome.Errors.push_back(names(e.what()));
        }
        const auto& result = run.LastResult();
        if (isPdf && result.ExtractedFromPdf)
            outcome.Version = DetectQuietly(result.InvoiceFilename);
        // A PDF attachment sets the rule set its identifier calls for, as in the window.
        outcome.VersionIndex = view.VersionIndex();
        outcome.Report = report::ValidationReport::Read(result.ValidationResultAsXML);
        for (auto& finding : report::ReadFindings(result.ValidationResultAsXML)) {
            // Each finding is moved into the outcome together with its readable place, which is
            // built from the location, the message and the configured terms.
            auto place = report::MakeReadablePlace(finding.location, finding.message, settings.Terms);
            outcome.Findings.push_back({std::move(finding), std::move(place)});
        }
        outcome.Profile = result.Profile;

        // Results are kept only when an output folder is set. A failure there is reported with its
        // path, and the verdict gathered above stays in the outcome.
        if (!settings.OutFolder.empty()) {
            try {
                KeepResults(outcome, folder.path(), view.InfoLogText(), result, settings, outName);
            } catch (const fs::filesystem_error& e) {
                outcome.Errors.push_back("Ergebnisse nicht gespeichert: " + e.code().message() + " (" +
                                         e.path1().string() + ")");
            } catch (const std::exception& e) {
                outcome.Errors.push_back("Ergebnisse nicht gespeichert: " + names(e.what()));
            }
        }
    } catch (const fs::filesystem_error& e) {
        // This catches filesystem errors from preparing the run, such as making the folder or
        // copying the file, and reports them with the path concerned.
        outcome.Errors.push_back("Dateifehler: " + e.code().message() + " (" + e.path1().string() + ")");
    } catch (const std::exception& e) {
        outcome.Errors.push_back(e.what());
    }
    return outcome;
}

} // namespace belegwart::cli
