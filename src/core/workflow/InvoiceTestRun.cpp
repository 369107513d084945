#include "core/workflow/InvoiceTestRun.h"

#include "core/Error.h"
#include "core/pdf/InvoiceAttachment.h"
#include "core/pdf/PdfAttachments.h"
#include "core/pdf/PdfMetadata.h"
#include "core/platform/Files.h"
#include "core/platform/PrivateFolder.h"
#include "core/runner/JavaOptions.h"
#include "core/runner/RunPlace.h"
#include "core/runner/ToolOutput.h"
#include "core/text/HtmlEscape.h"
#include "core/text/PrintableText.h"
#include "core/text/StringList.h"
#include "core/workflow/FileUrl.h"
#include "core/workflow/GuidelineRewrite.h"
#include "core/workflow/HybridRules.h"
#include "core/workflow/OwnProfileCheck.h"
#include "core/workflow/PagePolicy.h"
#include "core/workflow/RejectionReason.h"
#include "core/workflow/RenderingFailureText.h"
#include "core/workflow/ReportPageMessages.h"
#include "core/workflow/ReportPageNotes.h"
#include "core/workflow/StringHelpers.h"
#include "core/xml/InvoiceExtent.h"
#include "core/xml/InvoiceSyntax.h"
#include "core/xml/TXRechnungValidationHelper.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>

namespace belegwart::workflow {

namespace {

using xml::TXRechnungVersion;

std::string Megabytes(std::uintmax_t bytes) {
    return std::to_string((bytes + 1024 * 1024 - 1) / (1024 * 1024)) + " MB";
}

// Before any tool runs: a file beyond the limit would only keep the tools busy for minutes
// and fill the memory.
void RefuseOversized(const std::string& file, std::uintmax_t size) {
    if (size > MaxInvoiceFileBytes)
        throw Error("Die Datei „" + file + "“ ist mit " + Megabytes(size) +
                    " zu groß; geprüft werden Dateien bis " + Megabytes(MaxInvoiceFileBytes) + ".");
}

// What the rendering tabs show for an invoice too large to render.
std::string RefusalPage(const RenderingRefusal& refusal) {
    return "<html><body><p>" + text::HtmlEscaped(RenderingRefusalText(refusal)) + "</p></body></html>";
}

bool LooksLikePdf(const std::vector<std::uint8_t>& bytes) {
    static constexpr char header[] = "%PDF-";
    return bytes.size() >= 5 && std::equal(header, header + 5, bytes.begin());
}

// Runs write; a FileError becomes the rendering's failure (unless the tools already gave one) and
// is kept in `first` (unless an earlier one is). False when the write failed.
template <typename Write> bool Writing(std::string& failure, std::exception_ptr& first, Write write) {
    try {
        write();
        return true;
    } catch (const FileError& e) {
        if (failure.empty())
            failure = e.what();
        if (!first)
            first = std::current_exception();
        return false;
    }
}

// Complete or not at all: a file cut short by a full disk never stays under the name.
void WriteBytes(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    platform::WriteFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) {
        joined += (joined.empty() ? "" : ", ") + ("\"" + name + "\"");
    }
    return joined;
}

// Names from a PDF may hold control characters; the log shows them escaped.
std::string Quoted(const std::string& text) {
    return "„" + text::Printable(text) + "“";
}

// The chosen PDF named where the report page names the extracted file; the profile on top.
ReportPageNotes ReportNotes(const InvoiceTestRunResult& result) {
    ReportPageNotes notes;
    AddVerdictLines(notes, result, result.RuleSetName);
    if (result.ExtractedFromPdf) {
        notes.ValidatedName = ExtractedInvoiceName;
        notes.ShownName = std::filesystem::path(result.ChosenFilename).filename().string() + " (Anlage " +
                          Quoted(result.PdfInvoiceAttachment) + ")";
    }
    if (!result.RejectionReason.empty()) {
        notes.Lines.push_back("Abgelehnt, weil: " + result.RejectionReason);
    } else if (result.Profile != InvoiceProfile::None) {
        notes.Lines.push_back(ProfileMessage(result.Profile));
    }
    if (!result.VersionNote.empty() && result.RejectionReason.find(result.VersionNote) == std::string::npos) {
        notes.Lines.push_back(result.VersionNote);
    }
    if (result.RenderingTooLarge)
        notes.Lines.push_back(RenderingRefusalText(*result.RenderingTooLarge));
    return notes;
}

// Restores the cursor and hides the progress bar however the run ends.
class ClosingSteps {
public:
    ClosingSteps(IInvoiceTestRunView& view, bool& running) : m_view(view), m_running(running) {}
    ClosingSteps(const ClosingSteps&) = delete;
    ClosingSteps& operator=(const ClosingSteps&) = delete;
    ~ClosingSteps() {
        m_running = false;
        // A destructor must not throw; a failing front end call cannot be reported from here.
        try {
            m_view.SetBusyCursor(false);
            m_view.SetProgressVisible(false);
        } catch (...) {
        }
    }

private:
    IInvoiceTestRunView& m_view;
    bool& m_running;
};

std::optional<std::string> XmpOf(const std::string& pdfFile) {
    try {
        return pdf::ReadXmpMetadata(pdfFile);
    } catch (const Error&) {
        return std::nullopt; // the attachments were read; metadata that cannot be is none
    }
}

std::string NoInvoiceFormatLine(const xml::RootElement& root) {
    std::string line = "Kein Rechnungsformat erkannt: Wurzelelement „" + root.QualifiedName + "“";
    line += root.NamespaceUri.empty() ? " ohne Namensraum" : " im Namensraum „" + root.NamespaceUri + "“";
    return line + "; keine Darstellung als HTML und PDF.";
}

} // namespace

bool HasExtension(const std::string& filename, const std::string& lowerExt) {
    const auto slash = filename.rfind('/');
    const std::string name = slash == std::string::npos ? filename : filename.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string ext = name.substr(dot);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return ext == lowerExt;
}

InvoiceTestRun::InvoiceTestRun(FolderLayout& layout, IInvoiceTestRunView& view, RunnerFactory factory)
    : m_layout(layout), m_view(view), m_factory(std::move(factory)) {}

void InvoiceTestRun::ResetView() {
    m_view.SetInfoTabVisible(
        platform::FileExists(WithTrailingBackslash(m_layout.ProgramFolder) + DebugSwitchName));
    m_view.SelectFirstTab();
    m_view.ClearInfoLog();
    for (const auto& line : ToolLines(m_layout)) {
        m_view.AppendInfoLog(line);
    }
    for (int browser = 1; browser <= 3; ++browser) {
        m_view.Navigate(browser, "about:blank");
    }
}

InvoiceTestRunResult InvoiceTestRun::Execute() {
    return Guarded([this] {
        ResetView();
        const auto chosen = m_view.ChooseInvoiceFile(InvoiceFileFilter, InvoiceInitialFileName);
        if (!chosen) {
            m_result.Cancelled = true;
            return;
        }
        RunFrom(*chosen);
    });
}

InvoiceTestRunResult InvoiceTestRun::ExecuteFile(const std::string& invoiceFilename) {
    return Guarded([&] { RunFrom(invoiceFilename); });
}

InvoiceTestRunResult InvoiceTestRun::Guarded(const std::function<void()>& steps) {
    if (m_running) {
        InvoiceTestRunResult refused;
        refused.Refused = true;
        return refused;
    }
    m_running = true;
    m_result = {};
    {
        ClosingSteps closing(m_view, m_running);
        steps();
    }
    return m_result;
}

runner::XRechnungValidationHelperJavaPtr InvoiceTestRun::NewRunner() const {
    return m_factory ? m_factory() : runner::GetXRechnungValidationHelperJava();
}

void InvoiceTestRun::AppendSection(const std::string& title, const std::string& output) {
    m_view.AppendInfoLog("");
    m_view.AppendInfoLog(title);
    m_view.AppendInfoLog(SectionSeparator);
    m_view.AppendInfoLog(output);
}

void InvoiceTestRun::WriteContentPage(const std::string& html, const std::string& file) {
    text::WriteUtf8Text(file, html);
    m_result.FilesWritten.push_back(file);
}

void InvoiceTestRun::ReportRenderingFailure(std::string& failure, runner::RenderingFailure& kind,
                                            runner::RenderingFailure runnerKind, const std::string& title,
                                            const std::string& output) {
    kind = runnerKind == runner::RenderingFailure::None ? runner::RenderingFailure::ToolsFailed : runnerKind;
    failure = RenderingFailureReason(kind, output);
    m_view.AppendInfoLog(title + failure);
    // The sheet's own words beside the German reason, for whoever mends the invoice.
    if (kind == runner::RenderingFailure::InvoiceNotShown) {
        if (const std::string said = runner::ReasonLine(output); !said.empty())
            m_view.AppendInfoLog("Meldung der Darstellung: " + said);
    }
}

void InvoiceTestRun::MeasureForRendering(const std::string& invoice) {
    const RenderingLimits limits = m_renderingLimits.value_or(CurrentRenderingLimits());
    m_result.RenderingTooLarge = RefuseRendering(xml::MeasureInvoice(invoice), limits);
    if (m_result.RenderingTooLarge)
        m_view.AppendInfoLog(RenderingRefusalText(*m_result.RenderingTooLarge));
}

void InvoiceTestRun::CopyViewerFiles() {
    // The rendering links its style sheet and script by bare name; beside the page they are found.
    namespace fs = std::filesystem;
    const fs::path target = fs::path(m_layout.WebBrowserContentFilenameHtml).parent_path();
    for (const char* name : ViewerFileNames) {
        for (const std::string& folder :
             {m_layout.VisualizationLibPath, m_layout.VisualizationLibPath + "xsl/"}) {
            if (!platform::FileExists(folder + name)) {
                continue;
            }
            std::error_code ec;
            fs::copy_file(folder + name, target / name, fs::copy_options::overwrite_existing, ec);
            // Without them the page still shows, only plainer; that is no reason to stop the run.
            if (!ec) {
                m_result.FilesWritten.push_back((target / name).string());
            }
            break;
        }
    }
}

std::optional<bool> InvoiceTestRun::RenderAsUbl(const std::string& invoiceFilename) {
    xml::RootElement root;
    try {
        // The version detection reads the whole document, so an invoice that is not XML ends the
        // run here as before; the sheet itself follows the root element.
        xml::TXRechnungValidationHelper::GetXRechnungVersion(invoiceFilename);
        root = xml::ReadRootElement(invoiceFilename);
    } catch (const XmlError& e) {
        // A PDF went to the tools because it carries no XML attachment; say so instead of
        // reporting the PDF's bytes as broken XML.
        if (!m_result.ExtractedFromPdf && HasExtension(m_result.ChosenFilename, ".pdf") &&
            invoiceFilename == m_result.ChosenFilename) {
            const auto& names = m_result.PdfAttachmentNames;
            std::string message = "Die PDF-Datei \"" + invoiceFilename +
                                  "\" enthält keine XML-Rechnung als Anlage und kann daher nicht "
                                  "dargestellt werden.\n";
            message += names.empty() ? "Die Datei hat keine Anlagen."
                                     : "Anlagen der Datei, in ihrer Reihenfolge: " + JoinNames(names) + ".";
            throw XmlError(invoiceFilename, e.line(), message);
        }
        throw;
    }
    m_result.RenderingSyntax = root.Syntax;
    switch (root.Syntax) {
    case xml::InvoiceSyntax::UblInvoice:
    case xml::InvoiceSyntax::UblCreditNote:
        return true;
    case xml::InvoiceSyntax::Cii:
        return false;
    case xml::InvoiceSyntax::None:
        break;
    }
    m_view.AppendInfoLog("");
    m_view.AppendInfoLog(NoInvoiceFormatLine(root));
    // Not rendered is not rendered well: the fallback pages are no result.
    m_result.HtmlFailure = m_result.PdfFailure =
        "Kein Rechnungsformat erkannt (Wurzelelement „" + root.QualifiedName + "“)";
    return std::nullopt;
}

void InvoiceTestRun::TakeInvoiceFromPdf(const std::string& pdfFile, std::string& invoice) {
    const pdf::PdfAttachmentReader reader(pdfFile);
    const auto& attachments = reader.Attachments();
    for (const auto& attachment : attachments) {
        m_result.PdfAttachmentNames.push_back(attachment.FileName);
    }
    m_view.LoadPdf(pdfFile);
    const auto choice = pdf::ChooseInvoiceAttachment(attachments);
    if (!choice) {
        m_view.AppendInfoLog("Die PDF-Datei hat keine XML-Anlage; die PDF-Datei selbst wird geprüft.");
        return;
    }
    const auto& attachment = attachments[choice->Index];
    // Unpacked with a limit before anything is written: a refused attachment leaves no file.
    const auto bytes = reader.Content(choice->Index);
    const std::string extracted = WithTrailingBackslash(m_layout.TempPath) + ExtractedInvoiceName;
    WriteBytes(extracted, bytes);
    m_result.FilesWritten.push_back(extracted);
    // What the attachment is, read before its identifier is rewritten for the XRechnung rules.
    m_result.Document = ReadDocumentKind(extracted);
    const auto xmp = XmpOf(pdfFile);
    m_result.HybridFindings = JudgeHybridRules(xmp, attachments, choice->Index, m_result.Document);
    m_result.PdfaDeclared = xmp && xmp->find("http://www.aiim.org/pdfa/ns/id/") != std::string::npos;
    const std::string original = WithTrailingBackslash(m_layout.TempPath) + OriginalAttachmentName;
    WriteBytes(original, bytes);
    m_result.FilesWritten.push_back(original);
    invoice = extracted;
    m_result.ExtractedFromPdf = true;
    m_result.PdfInvoiceAttachment = attachment.FileName;
    m_view.AppendInfoLog("Rechnung aus der PDF-Anlage " + Quoted(attachment.FileName) + " (Anlage " +
                         std::to_string(choice->Index + 1) + " von " + std::to_string(attachments.size()) +
                         "): " + pdf::DescribeRule(*choice, attachments) + ".");
    const AttachmentRuleSet ruleSet = PrepareAttachmentInvoice(extracted);
    m_view.SetVersionIndex(RuleSetIndex(ruleSet.Chosen));
    m_view.AppendInfoLog(ruleSet.Reason);
}

void InvoiceTestRun::RunFrom(const std::string& chosenFilename) {
    m_result.ChosenFilename = chosenFilename;
    std::string invoice = chosenFilename;
    RefuseOversized(chosenFilename, platform::StatusOf(chosenFilename).size);

    if (HasExtension(chosenFilename, ".pdf")) {
        TakeInvoiceFromPdf(chosenFilename, invoice);
    }
    m_result.Profile = DetectInvoiceProfile(invoice);
    if (m_result.Profile != InvoiceProfile::None) {
        m_view.AppendInfoLog(ProfileMessage(m_result.Profile));
    }
    m_result.InvoiceFilename = invoice;
    if (!m_result.ExtractedFromPdf) {
        m_result.Document = ReadDocumentKind(invoice);
    }
    m_result.VersionNote = VersionNote(m_result.Document);
    if (!m_result.VersionNote.empty()) {
        m_view.AppendInfoLog(m_result.VersionNote);
    }
    // Goes with its copy when the run ends, however it ends.
    std::optional<platform::PrivateFolder> toolFolder;
    std::string toolInput = invoice;
    if (m_toolsOnPrivateCopy) {
        toolFolder.emplace();
        // Under a name the runner takes as it is, so that it makes no second copy.
        const std::string leaf = std::filesystem::path(invoice).filename().string();
        const std::size_t room = runner::RunPlace::MaxRunNameBytes(toolFolder->path());
        toolInput = (toolFolder->path() / (runner::RunPlace::IsSafeName(leaf)
                                               ? runner::RunPlace::FittingName(leaf, room)
                                               : runner::RunPlace::SafeName(leaf, room)))
                        .string();
        platform::CopyFileAtomically(invoice, toolInput);
    }

    // The view's version is read once: a window's view logs the decision when asked.
    const int versionIndex = m_view.VersionIndex();
    const RuleSet ruleSet = RuleSetAtIndex(versionIndex);
    m_result.RuleSetName = RuleSetName(ruleSet);
    RecomposeForRun(m_layout, ruleSet);
    if (!m_validateOnly)
        MeasureForRendering(toolInput);

    m_view.SetBusyCursor(true);
    m_view.SetProgressPosition(5);
    m_view.SetProgressVisible(true);
    m_view.ProcessPendingEvents();

    {
        std::string output;
        std::string html;
        auto validator = NewRunner()
                             ->SetJavaRuntimeEnvironmentPath(m_layout.JavaRuntimeEnvironmentPath)
                             ->SetValidatorLibPath(m_layout.ValidatorLibPath)
                             ->SetValidatorConfigurationPath(m_layout.ValidatorConfigurationPath);
        // The renderings follow: a runner that can prepare them while it validates may.
        if (!m_validateOnly)
            validator->SetVisualizationLibPath(m_layout.VisualizationLibPath);
        validator->ValidateFile(toolInput, output, m_result.ValidationResultAsXML, html);
        m_result.ValidateOutput = output;
        AppendSection("Validate", output);
        m_result.ValidationFallback = html.empty();
        m_result.RejectionReason =
            RejectionReason(m_result.Document, report::ValidationReport::Read(m_result.ValidationResultAsXML),
                            m_result.RuleSetName);
        CheckOwnProfile(m_result.ExtractedFromPdf
                            ? WithTrailingBackslash(m_layout.TempPath) + OriginalAttachmentName
                            : toolInput);
        WriteContentPage(
            WithPolicy(AddReportPageNotes(html.empty() ? ValidationFallbackPage : WithGermanMessages(html),
                                          ReportNotes(m_result)),
                       StaticPagePolicy),
            m_layout.WebBrowserContentFilename);
        m_view.Navigate(1, FileUrlFromPath(m_layout.WebBrowserContentFilename));
        m_view.SetProgressPosition(50);
        m_view.ProcessPendingEvents();
    }
    if (m_validateOnly)
        return;

    const std::optional<bool> asUbl = RenderAsUbl(invoice);
    const std::optional<RenderingRefusal> tooLarge = m_result.RenderingTooLarge;
    // A rendering whose file cannot be written (a full disk) failed like one whose tools failed:
    // its reason is the write's error, and the other rendering still runs.
    std::exception_ptr unwritten;

    {
        std::string output;
        std::string html;
        auto helper = NewRunner()
                          ->SetJavaRuntimeEnvironmentPath(m_layout.JavaRuntimeEnvironmentPath)
                          ->SetValidatorLibPath(m_layout.ValidatorLibPath)
                          ->SetVisualizationLibPath(m_layout.VisualizationLibPath);
        const bool ran = asUbl && !tooLarge && helper->VisualizeFile(toolInput, *asUbl, output, html);
        m_result.ToHtmlOutput = output;
        AppendSection("To HTML", output);
        m_result.HtmlFallback = html.empty();
        // A page that exists is shown, as specified; the rendering still failed when the tools did.
        if (tooLarge)
            m_result.HtmlFailure = RenderingRefusalText(*tooLarge);
        else if (asUbl && (!ran || html.empty()))
            ReportRenderingFailure(m_result.HtmlFailure, m_result.HtmlFailureKind,
                                   helper->LastRenderingFailure(),
                                   "HTML-Darstellung fehlgeschlagen: ", output);
        const bool written = Writing(m_result.HtmlFailure, unwritten, [&] {
            WriteContentPage(
                tooLarge       ? WithPolicy(RefusalPage(*tooLarge), StaticPagePolicy)
                : html.empty() ? WithPolicy(RenderingFailurePage(m_result.HtmlFailureKind), StaticPagePolicy)
                               : WithPolicy(html, RenderingPolicy(html)),
                m_layout.WebBrowserContentFilenameHtml);
        });
        if (written && !html.empty()) {
            CopyViewerFiles();
        }
        if (written)
            m_view.Navigate(2, FileUrlFromPath(m_layout.WebBrowserContentFilenameHtml));
        m_view.SetProgressPosition(80);
        m_view.ProcessPendingEvents();
    }

    {
        std::string output;
        std::unique_ptr<text::ByteBuffer> pdf;
        auto helper = NewRunner()
                          ->SetJavaRuntimeEnvironmentPath(m_layout.JavaRuntimeEnvironmentPath)
                          ->SetValidatorLibPath(m_layout.ValidatorLibPath)
                          ->SetVisualizationLibPath(m_layout.VisualizationLibPath)
                          ->SetFopLibPath(m_layout.FopLibPath);
        const bool ran = asUbl && !tooLarge && helper->VisualizeFileAsPdf(toolInput, *asUbl, output, pdf);
        m_result.ToPdfOutput = output;
        AppendSection("To PDF", output);
        // A file that FOP left empty or cut off before its header is no PDF to show.
        if (pdf && !LooksLikePdf(pdf->bytes))
            pdf.reset();
        if (tooLarge)
            m_result.PdfFailure = RenderingRefusalText(*tooLarge);
        else if (asUbl && (!ran || !pdf))
            ReportRenderingFailure(m_result.PdfFailure, m_result.PdfFailureKind,
                                   helper->LastRenderingFailure(),
                                   "PDF-Darstellung fehlgeschlagen: ", output);
        m_view.SetProgressPosition(95);
        m_view.ProcessPendingEvents();

        const bool written = Writing(m_result.PdfFailure, unwritten, [&] {
            if (pdf) {
                WriteBytes(m_layout.WebBrowserContentFilenamePdf, pdf->bytes);
                m_result.FilesWritten.push_back(m_layout.WebBrowserContentFilenamePdf);
            } else {
                m_result.PdfFallback = true;
                WriteContentPage(tooLarge ? RefusalPage(*tooLarge)
                                          : RenderingFailurePage(m_result.PdfFailureKind),
                                 m_layout.WebBrowserContentFilenamePdf);
            }
        });
        if (written)
            m_view.Navigate(3, FileUrlFromPath(m_layout.WebBrowserContentFilenamePdf));
    }
    // Both renderings have had their turn; the error still ends the run as any other.
    if (unwritten)
        std::rethrow_exception(unwritten);
}

} // namespace belegwart::workflow
