/*
 * Turns a rendering failure into German text for three places: the log's reason, the page shown
 * instead of the rendering, and the report page's note. Failures that lie with the invoice get
 * fixed sentences that blame the invoice, not the installation. The other failures take their
 * reason from the tools' output through the runner's helpers.
 */
#include "core/workflow/RenderingFailureText.h"

#include "core/runner/JavaOptions.h"
#include "core/runner/ToolOutput.h"
#include "core/workflow/InvoiceTestRun.h"

namespace belegwart::workflow {

using runner::RenderingFailure;

namespace {

constexpr const char* InvoiceNotShownReason =
    "die Rechnung lässt sich nicht darstellen – die XRechnung-Darstellung bricht an einem Wert der "
    "Rechnung ab (etwa an einem ungültigen Datum); das liegt an der Rechnung, nicht an der Installation";

} // namespace

std::string RenderingFailureReason(RenderingFailure kind, std::string_view toolOutput) {
    // InvoiceNotShown ignores the output entirely.
    if (kind == RenderingFailure::InvoiceNotShown)
        return InvoiceNotShownReason;
    std::string reason = runner::ReasonLine(toolOutput);
    // When the tools ran out of memory, the reason is prefixed with the Java heap limit, so the
    // user sees which limit was hit.
    if (runner::RanOutOfMemory(toolOutput))
        reason = "Speicher reichte nicht (Grenze " + runner::JavaHeapLimitText() + "): " + reason;
    // ToolsMissing points to the installation notes, with the tools' reason after a colon when
    // there is one.
    if (kind == RenderingFailure::ToolsMissing)
        return "Werkzeuge der Darstellung fehlen (siehe Distribution/Read.Me)" +
               (reason.empty() ? std::string() : ": " + reason);
    // Other kinds with no readable reason line get this fallback, so the reason is never empty.
    if (reason.empty())
        reason = "die Werkzeuge haben keine Darstellung geschrieben";
    return reason;
}

std::string RenderingFailurePage(RenderingFailure kind) {
    // Kinds that do not lie with the invoice get the visualisation's fallback page.
    if (!runner::LiesWithInvoice(kind))
        return VisualizationFallbackPage;
    // InvoiceRefused explains the refusal. Any other fault of the invoice is a rendering that
    // broke on its content.
    const std::string why =
        kind == RenderingFailure::InvoiceRefused
            ? "Belegwart stellt sie aus Sicherheitsgründen nicht dar: Sie enthält eine "
              "Dokumenttyp-Deklaration (DOCTYPE) oder beginnt nicht mit lesbarem XML."
            : "Die XRechnung-Darstellung ist an ihrem Inhalt gescheitert, etwa an einem ungültigen Datum "
              "oder an einer Angabe, die der Standard nicht vorsieht.";
    return "<!DOCTYPE html><html lang=\"de\"><head><meta charset=\"UTF-8\"><title>Keine Darstellung</title>"
           "</head><body style=\"font-family: sans-serif; margin: 2em\"><h1>Diese Rechnung lässt sich nicht "
           "darstellen</h1><p>" +
           why +
           " Das liegt an der Rechnung, nicht an der Installation.</p><p>Was an der Rechnung falsch ist, "
           "zeigt das Prüfprotokoll; die Meldung der Darstellung steht im Protokoll "
           "(Info).</p></body></html>";
}

std::string RenderingFailureNote(RenderingFailure html, RenderingFailure pdf, bool htmlPartial) {
    // A refusal on either side wins over every other failure.
    if (html == RenderingFailure::InvoiceRefused || pdf == RenderingFailure::InvoiceRefused)
        return "Die Rechnung wird nicht dargestellt: Sie enthält eine Dokumenttyp-Deklaration (DOCTYPE) "
               "oder beginnt nicht mit lesbarem XML; Belegwart stellt solche Dateien aus Sicherheitsgründen "
               "nicht dar.";
    const bool htmlNot = html == RenderingFailure::InvoiceNotShown;
    const bool pdfNot = pdf == RenderingFailure::InvoiceNotShown;
    if (htmlNot || pdfNot) {
        // HTML InvoiceNotShown with PDF None gives "(HTML)"; both give "(HTML und PDF)".
        std::string note = std::string("Die Rechnung lässt sich nicht darstellen (") +
                           (htmlNot && pdfNot ? "HTML und PDF"
                            : htmlNot         ? "HTML"
                                              : "PDF") +
                           "): Die XRechnung-Darstellung ist an ihrem Inhalt gescheitert.";
        // Only HTML can be partial, and this is mentioned only when HTML itself failed on the
        // invoice.
        if (htmlNot && htmlPartial)
            note += " Die Seite „HTML“ zeigt nur, was vor dem Abbruch fertig war.";
        return note + " Das liegt an der Rechnung, nicht an der Installation.";
    }
    // Any remaining failure points to the log, where RenderingFailureReason wrote the reason.
    if (html != RenderingFailure::None || pdf != RenderingFailure::None)
        return "Die Darstellung der Rechnung ist fehlgeschlagen; der Grund steht im Protokoll (Info).";
    return {};
}

} // namespace belegwart::workflow
