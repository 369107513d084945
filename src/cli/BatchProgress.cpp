/*
 * Builds the texts for batch progress and the summary, and writes the progress line.
 * BatchTally::Add counts each outcome three times: in checked, under its bottom-line kind, and
 * under its verdict. FormatDuration supplies every time shown by ProgressText, RunningFileText and
 * SummaryText, and EstimateRemaining supplies the ETA that ProgressText shows. Show and Clear
 * share m_shown, so Clear erases only after something was shown.
 */
#include "cli/BatchProgress.h"

#include "core/workflow/BottomLineText.h"

#include <cstdio>
#include <filesystem>
#include <ostream>

namespace belegwart::cli {

void BatchTally::Add(const workflow::CheckOutcome& outcome) {
    ++checked;
    // The kind's numeric value is its index into byKind.
    ++byKind[static_cast<std::size_t>(outcome.Bottom.Kind)];
    // Each of these three verdicts raises exactly one of the three counts.
    switch (outcome.Report.verdict) {
    case report::Verdict::Accepted:
        ++accepted;
        break;
    case report::Verdict::Rejected:
        ++rejected;
        break;
    case report::Verdict::None:
        ++notCheckable;
        break;
    }
}

std::string FormatDuration(std::chrono::seconds duration) {
    // Negative durations are shown as 0:00.
    const long long total = duration.count() < 0 ? 0 : duration.count();
    char text[32];
    // 3723 s gives "1:02:03" (hours, then padded minutes and seconds); 80 s gives "1:20", with
    // minutes unpadded below an hour.
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    return text;
}

std::string ProgressText(int done, int total, int rejected, std::optional<std::chrono::seconds> eta) {
    std::string text = std::to_string(done) + "/" + std::to_string(total) + " geprüft, " +
                       std::to_string(rejected) + " abgelehnt";
    if (eta)
        text += ", ETA " + FormatDuration(*eta);
    return text;
}

std::string RunningFileText(const std::string& file, const std::string& stage, std::chrono::seconds running) {
    // The name alone, and nothing in it that moves the cursor.
    std::string name = std::filesystem::path(file).filename().string();
    // Control bytes and DEL become '?', so no CR or escape sequence from a file name can disturb
    // the line. Bytes from 0x80 up, such as UTF-8, stay.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return name + " (" + FormatDuration(running) + "): " + stage;
}

std::optional<std::chrono::seconds> EstimateRemaining(int done, int total,
                                                      std::chrono::steady_clock::duration elapsed) {
    // Nothing done means no rate, and no division by zero.
    if (done <= 0)
        return std::nullopt;
    const auto perFile = elapsed / done;
    // Rounded up. Elapsed 10 s, done 3, total 5: 3.33 s per file × 2 = 6.67 s, shown as 7 s, so
    // time still remaining never shows as 0.
    return std::chrono::ceil<std::chrono::seconds>(perFile * (total - done));
}

std::string SummaryText(const BatchTally& tally, std::chrono::seconds elapsed) {
    std::string kinds;
    // Kinds appear in AllBottomLineKinds order, those with zero files are skipped, and the "; "
    // follows only if any kind was listed.
    for (const auto kind : workflow::AllBottomLineKinds)
        if (tally.Of(kind) > 0)
            kinds += (kinds.empty() ? "" : ", ") + workflow::BottomLineCount(kind, tally.Of(kind));
    // "Datei" only for exactly one file; zero files gives "Dateien".
    return std::to_string(tally.checked) + (tally.checked == 1 ? " Datei" : " Dateien") +
           " geprüft: " + (kinds.empty() ? "" : kinds + "; ") +
           "XRechnung-Regeln: " + std::to_string(tally.accepted) + " akzeptiert, " +
           std::to_string(tally.rejected) + " abgelehnt, " + std::to_string(tally.notCheckable) +
           " Prüfung nicht möglich; Dauer " + FormatDuration(elapsed);
}

void ProgressLine::Show(const std::string& text) {
    // Disabled, m_shown stays false, so Clear writes nothing either.
    if (!m_enabled)
        return;
    // Carriage return, the text, then erase what a longer earlier text left on the line.
    m_err << '\r' << text << "\x1b[K" << std::flush;
    m_shown = true;
}

void ProgressLine::Clear() {
    if (!m_shown)
        return;
    m_err << "\r\x1b[K" << std::flush;
    m_shown = false;
}

} // namespace belegwart::cli
