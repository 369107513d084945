#include "cli/CheckOutput.h"

#include "cli/VerdictOutput.h"

#include <cstdio>

namespace belegwart::cli {

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when it is not a valid one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t n = 0;
    unsigned min = 0;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > text.size())
        return 0;
    unsigned code = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A file name with a tab or line break must not split the line.
std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        switch (c) {
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
    return line;
}

// Only for a profile that is no EN 16931 invoice, so that every other line stays as it was.
std::string ProfileField(const workflow::CheckOutcome& outcome, const char* separator) {
    return outcome.Profile == workflow::InvoiceProfile::None
               ? std::string()
               : separator + OneLine(workflow::ProfileMessage(outcome.Profile));
}

std::string ProfileJson(const workflow::CheckOutcome& outcome) {
    if (outcome.Profile == workflow::InvoiceProfile::None)
        return {};
    return ",\"profile\":" + JsonString(workflow::ProfileName(outcome.Profile)) +
           ",\"profileMessage\":" + JsonString(workflow::ProfileMessage(outcome.Profile));
}

// A failed rendering is said on the line, after the counts.
std::string RenderingFields(const workflow::CheckOutcome& outcome) {
    std::string fields;
    if (!outcome.HtmlFailure.empty())
        fields += "\tHTML-Darstellung fehlgeschlagen: " + OneLine(outcome.HtmlFailure);
    if (!outcome.PdfFailure.empty())
        fields += "\tPDF-Darstellung fehlgeschlagen: " + OneLine(outcome.PdfFailure);
    return fields;
}

} // namespace

const char* VerdictText(report::Verdict verdict) {
    switch (verdict) {
    case report::Verdict::Accepted:
        return "akzeptiert";
    case report::Verdict::Rejected:
        return "abgelehnt";
    case report::Verdict::None:
        break;
    }
    return "Prüfung nicht möglich";
}

const char* LevelText(report::FindingLevel level) {
    switch (level) {
    case report::FindingLevel::Error:
        return "Fehler";
    case report::FindingLevel::Warning:
        return "Warnung";
    case report::FindingLevel::Information:
        break;
    }
    return "Information";
}

std::string FormatFindingLines(const workflow::CheckOutcome& outcome, bool details) {
    std::string lines;
    for (const auto& [finding, place] : outcome.Findings) {
        if (finding.level == report::FindingLevel::Information && !details)
            continue;
        std::string line = std::string("  ") + LevelText(finding.level);
        if (!finding.rule.empty())
            line += " " + finding.rule;
        line += ": " + finding.message;
        std::string where = place.Text();
        if (!place.path.empty() && where != place.path)
            where += "; " + place.path;
        if (!where.empty())
            line += " (Ort: " + where + ")";
        lines += OneLine(line) + "\n";
    }
    return lines;
}

std::string FormatJsonFinding(const workflow::PlacedFinding& placed) {
    const auto& [finding, place] = placed;
    const auto orNull = [](const std::string& text) {
        return text.empty() ? std::string("null") : JsonString(text);
    };
    return "{\"rule\":" + JsonString(finding.rule) +
           ",\"level\":" + JsonString(report::LevelKey(finding.level)) +
           ",\"message\":" + JsonString(finding.message) + ",\"location\":" + JsonString(place.path) +
           ",\"field\":" + orNull(place.term) + ",\"fieldName\":" + orNull(place.termName) + "}";
}

std::string FormatTextLine(const workflow::CheckOutcome& outcome) {
    return OneLine(outcome.File) + "\t" + DocumentColumn(outcome) + "\tRegelwerk " +
           workflow::RuleSetName(outcome.VersionIndex) + "\t" + VerdictText(outcome.Report.verdict) + "\t" +
           Counted(outcome.Report.errors, "Fehler", "Fehler") + "\t" +
           Counted(outcome.Report.warnings, "Warnung", "Warnungen") +
           (outcome.RejectionReason.empty() ? ProfileField(outcome, "\t") : "") + ReasonFields(outcome) +
           ProfileVerdictField(outcome) + RenderingFields(outcome);
}

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\r') {
            json += "\\r";
        } else if (c == '\t') {
            json += "\\t";
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else if (c < 0x80) {
            json += static_cast<char>(c);
        } else if (std::size_t n = Utf8Length(text, i)) {
            json.append(text.substr(i, n));
            i += n;
            continue;
        } else {
            json += "\\ufffd";
        }
        ++i;
    }
    return json + "\"";
}

namespace {
// "renderings": each "ok" or "fehlgeschlagen", with the reason; left out when none was run.
std::string JsonRenderings(const workflow::CheckOutcome& outcome) {
    if (!outcome.Rendered)
        return "";
    const auto state = [](const std::string& failure) {
        return failure.empty() ? std::string("\"ok\"") : std::string("\"fehlgeschlagen\"");
    };
    std::string json =
        ",\"renderings\":{\"html\":" + state(outcome.HtmlFailure) + ",\"pdf\":" + state(outcome.PdfFailure);
    if (!outcome.HtmlFailure.empty())
        json += ",\"html_reason\":" + JsonString(outcome.HtmlFailure);
    if (!outcome.PdfFailure.empty())
        json += ",\"pdf_reason\":" + JsonString(outcome.PdfFailure);
    return json + "}";
}
} // namespace

std::string FormatJsonLine(const workflow::CheckOutcome& outcome) {
    std::string accepted = "null";
    if (outcome.Report.verdict == report::Verdict::Accepted)
        accepted = "true";
    else if (outcome.Report.verdict == report::Verdict::Rejected)
        accepted = "false";
    std::string written;
    for (const auto& path : outcome.Written)
        written += (written.empty() ? "" : ",") + JsonString(path);
    std::string findings;
    for (const auto& finding : outcome.Findings)
        findings += (findings.empty() ? "" : ",") + FormatJsonFinding(finding);
    return "{\"file\":" + JsonString(outcome.File) + ",\"version\":" + JsonString(DocumentColumn(outcome)) +
           ",\"versionMember\":" + JsonString(xml::ToString(outcome.Version)) +
           ",\"ruleset\":" + JsonString(workflow::RuleSetName(outcome.VersionIndex)) +
           ",\"accepted\":" + accepted + ",\"errors\":" + std::to_string(outcome.Report.errors) +
           ",\"warnings\":" + std::to_string(outcome.Report.warnings) + ProfileJson(outcome) +
           ReasonJson(outcome) + ",\"findings\":[" + findings + "]" + VerdictsJson(outcome) +
           ",\"written\":[" + written + "]" + JsonRenderings(outcome) + "}";
}

} // namespace belegwart::cli
