/*
 * Runs one uploaded invoice through workflow::CheckInvoice. RunRemoteCheck writes the body, under
 * the name from SanitisedName, into "eingang" of a fresh PrivateFolder and checks it into "aus".
 * It then removes private paths from the outcome and decides the failure kind. Only a verdict with
 * no failure leads to reading back the report and the requested renderings, the HTML made
 * self-contained.
 */
#include "server/RemoteCheck.h"

#include "core/platform/Files.h"
#include "core/platform/PrivateFolder.h"
#include "core/text/PercentEncoding.h"
#include "core/workflow/InvoiceTestRun.h"

#include <cctype>
#include <filesystem>

namespace belegwart::server {

namespace fs = std::filesystem;

namespace {

constexpr const char* OutName = "r";

// Only the text side is lowered, so end must be given in lower case; "a.PDF" then matches ".pdf".
bool EndsWith(const std::string& text, const std::string& end) {
    if (text.size() < end.size())
        return false;
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i])
            return false;
    return true;
}

std::string ReadIfThere(const fs::path& file) {
    return platform::FileExists(file) ? platform::ReadWholeFile(file) : std::string();
}

// The rendering links its style sheet and script by bare name; an answer of one document carries
// the style inside and leaves the script out (the page shows it in a frame that runs none).
std::string SelfContained(std::string html, const fs::path& folder) {
    const std::string css = ReadIfThere(folder / workflow::ViewerFileNames[0]);
    for (const char* name : workflow::ViewerFileNames) {
        const std::string quoted = std::string("\"") + name + "\"";
        const auto at = html.find(quoted);
        if (at == std::string::npos)
            continue;
        // The tag holding the quoted name starts at the nearest '<' before it; a script element is
        // cut through "</script>" (9 characters), any other tag through its '>' is replaced by the
        // inlined style. Only the first occurrence of each name is handled.
        const auto open = html.rfind('<', at);
        const bool script = html.compare(open, 7, "<script") == 0;
        auto close = script ? html.find("</script>", at) : html.find('>', at);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        close += script ? 9 : 1;
        html.replace(open, close - open, script ? std::string() : "<style>\n" + css + "\n</style>");
    }
    return html;
}

} // namespace

std::string SanitisedName(const std::string& segment, const std::string& body) {
    std::string name;
    for (unsigned char c : text::PercentDecoded(segment)) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.' || c == ' ';
        name += kept ? static_cast<char>(c) : '_';
        // The cap is checked before the extension is added, so the result can reach 104 bytes.
        if (name.size() >= 100)
            break;
    }
    // Example: "..%2Fetc passwd" decodes to "../etc passwd", becomes ".._etc passwd", loses its
    // leading dots and ends as "_etc passwd.xml".
    while (!name.empty() && (name.front() == '.' || name.front() == ' '))
        name.erase(name.begin());
    if (name.empty())
        name = "rechnung";
    // A PDF is recognised only by a body starting with "%PDF-"; anything else is named as XML.
    const bool pdf = body.rfind("%PDF-", 0) == 0;
    if (pdf && !EndsWith(name, ".pdf"))
        name += ".pdf";
    if (!pdf && !EndsWith(name, ".xml"))
        name += ".xml";
    return name;
}

RemoteCheckAnswer RunRemoteCheck(const RemoteCheckRequest& request, const workflow::CheckSettings& base,
                                 const platform::CancelFlag& cancel) {
    RemoteCheckAnswer answer;
    const std::string name = SanitisedName(request.name, request.body);
    const platform::PrivateFolder folder;
    const fs::path inFolder = folder.path() / "eingang";
    fs::create_directory(inFolder);
    const fs::path input = inFolder / name;
    platform::WriteNewFile(input, request.body);

    workflow::CheckSettings settings = base;
    settings.ForcedRuleSet = request.forcedRuleSet;
    settings.Decisive = request.decisive;
    settings.ValidateOnly = !request.html && !request.pdf;
    settings.OutFolder = folder.path() / "aus";
    {
        const platform::CancellationScope scope(cancel);
        answer.outcome = workflow::CheckInvoice(input.string(), settings, OutName);
    }
    auto& outcome = answer.outcome;
    // Messages name the input as the client did, never a path of ours.
    outcome.File = name;
    // Each occurrence of the private input path becomes the name; the search restarts at the
    // beginning and still ends, since a sanitised name has no slash or backslash and cannot
    // contain the path.
    for (auto& message : outcome.Errors) {
        for (auto at = message.find(input.string()); at != std::string::npos;
             at = message.find(input.string()))
            message.replace(at, input.string().size(), name);
    }
    outcome.Written.clear();
    outcome.KeptIn.clear();

    // A set cancel flag wins even over a verdict; otherwise a verdict means success, and without
    // one only ToolsFailed is put down to the tools, every other failure to the input.
    if (cancel && *cancel)
        answer.failure = RemoteFailure::TimeUp;
    else if (outcome.Report.verdict != report::Verdict::None)
        answer.failure = RemoteFailure::None;
    else
        answer.failure = outcome.Failure == workflow::FailureKind::ToolsFailed ? RemoteFailure::Tools
                                                                               : RemoteFailure::Input;
    if (answer.failure != RemoteFailure::None) {
        // A verdict cut short is no verdict.
        outcome.Report = {};
        outcome.Findings.clear();
        return answer;
    }
    // A missing file yields an empty string rather than an error.
    const fs::path kept = settings.OutFolder / OutName;
    answer.reportXml = ReadIfThere(kept / "report.xml");
    if (request.report)
        answer.reportHtml = ReadIfThere(kept / "report.html");
    if (request.html && outcome.HtmlFailure.empty())
        answer.html = SelfContained(ReadIfThere(kept / "content2.html"), kept);
    if (request.pdf && outcome.PdfFailure.empty())
        answer.pdf = ReadIfThere(kept / "content.pdf");
    return answer;
}

} // namespace belegwart::server
