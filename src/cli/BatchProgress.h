#pragma once
// Progress and summary of a batch on standard error: a progress line that is rewritten in
// place (only on a terminal, removed when done) and one German summary line at the end.

#include "core/workflow/InvoiceCheck.h"

#include <array>
#include <chrono>
#include <iosfwd>
#include <iterator>
#include <optional>
#include <string>

namespace belegwart::cli {

struct BatchTally {
    int checked = 0;
    int accepted = 0;
    int rejected = 0;
    int notCheckable = 0; // no verdict: no report, a file that could not be read …
    // Files by their bottom line, indexed by BottomLineKind.
    std::array<int, std::size(workflow::AllBottomLineKinds)> byKind{};

    int Of(workflow::BottomLineKind kind) const { return byKind[static_cast<std::size_t>(kind)]; }

    void Add(const workflow::CheckOutcome& outcome);
};

// "0:07", "1:20", "1:02:03".
std::string FormatDuration(std::chrono::seconds duration);

// "12/240 geprüft, 2 abgelehnt, ETA 1:20"; without an estimate (nothing done yet) no ETA.
std::string ProgressText(int done, int total, int rejected, std::optional<std::chrono::seconds> eta);

// How long a file must be under way before the progress line names its stage.
inline constexpr std::chrono::seconds LongFileAfter{3};

// "gross.xml (0:12): PDF-Darstellung": a file under way for a while, for how long, and its stage.
std::string RunningFileText(const std::string& file, const std::string& stage, std::chrono::seconds running);

// The remaining time, from the time per file so far; nullopt before the first file is done.
std::optional<std::chrono::seconds> EstimateRemaining(int done, int total,
                                                      std::chrono::steady_clock::duration elapsed);

// "240 Dateien geprüft: 228 gültige E-Rechnungen, 8 ungültige E-Rechnungen, 2 sonstige Rechnungen,
// 2 nicht prüfbar; XRechnung-Regeln: 30 akzeptiert, 208 abgelehnt, 2 Prüfung nicht möglich;
// Dauer 4:12" (kinds without a file left out).
std::string SummaryText(const BatchTally& tally, std::chrono::seconds elapsed);

// The line that is rewritten in place. Disabled (not a terminal), it writes nothing.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool enabled) : m_err(err), m_enabled(enabled) {}
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Show(const std::string& text);
    // Removes the line, so that other output starts at the line's beginning.
    void Clear();

private:
    std::ostream& m_err;
    bool m_enabled;
    bool m_shown = false;
};

} // namespace belegwart::cli
