/*
 * Words a BottomLine in German: a headline, a fixed machine key, a count for the close of a batch,
 * a whole sentence and the advice, each chosen by a switch on the kind. In every switch
 * CheckImpossible breaks out to the statement after it, so that wording is written once at the end
 * of each function. BottomLineKey's words are also what BottomLineFromJson matches when it reads a
 * stored bottom line back.
 */
#include "core/workflow/BottomLineText.h"

#include "core/workflow/StringHelpers.h"

namespace belegwart::workflow {

const char* BottomLineHeadline(BottomLineKind kind) {
    switch (kind) {
    case BottomLineKind::ValidEInvoice:
        return "E-Rechnung gültig";
    case BottomLineKind::InvalidEInvoice:
        return "E-Rechnung ungültig";
    case BottomLineKind::NoEInvoice:
        return "Keine E-Rechnung";
    case BottomLineKind::NoInvoice:
        return "Keine Rechnung";
    case BottomLineKind::CheckImpossible:
        break;
    }
    return "Prüfung nicht möglich";
}

// ASCII only; BottomLineFromJson recognises a kind by comparing against these words, so output
// written earlier is read back only while they stay the same.
const char* BottomLineKey(BottomLineKind kind) {
    switch (kind) {
    case BottomLineKind::ValidEInvoice:
        return "gueltig";
    case BottomLineKind::InvalidEInvoice:
        return "ungueltig";
    case BottomLineKind::NoEInvoice:
        return "keine-e-rechnung";
    case BottomLineKind::NoInvoice:
        return "keine-rechnung";
    case BottomLineKind::CheckImpossible:
        break;
    }
    return "unmoeglich";
}

// The CheckImpossible phrase has no noun to inflect, so it is built directly: "3 nicht prüfbar".
std::string BottomLineCount(BottomLineKind kind, int count) {
    switch (kind) {
    case BottomLineKind::ValidEInvoice:
        return Counted(count, "gültige E-Rechnung", "gültige E-Rechnungen");
    case BottomLineKind::InvalidEInvoice:
        return Counted(count, "ungültige E-Rechnung", "ungültige E-Rechnungen");
    case BottomLineKind::NoEInvoice:
        // The law's word for an invoice that is no e-invoice.
        return Counted(count, "sonstige Rechnung", "sonstige Rechnungen");
    case BottomLineKind::NoInvoice:
        return Counted(count, "Datei ohne Rechnung", "Dateien ohne Rechnung");
    case BottomLineKind::CheckImpossible:
        break;
    }
    return std::to_string(count) + " nicht prüfbar";
}

std::string BottomLineSentence(const BottomLine& line) {
    switch (line.Kind) {
    case BottomLineKind::ValidEInvoice:
        return "gültige E-Rechnung nach EN 16931 (" + line.StandardName + ")";
    case BottomLineKind::InvalidEInvoice: {
        // The standard's name is left out when none applies, e.g. for unknown or unreadable XML
        // without a standard.
        std::string text = "ungültige E-Rechnung";
        if (!line.StandardName.empty())
            text += " (" + line.StandardName + ")";
        // What the file is (no readable XML) says more than the parser's one error.
        if (!line.What.empty()) {
            text += ": " + line.What;
        } else if (line.Errors > 0) {
            // "Fehler" is the same in both numbers; warnings are named only beside errors: 4
            // errors and 2 warnings give ": 4 Fehler, 2 Warnungen".
            text += ": " + Counted(line.Errors, "Fehler", "Fehler");
            if (line.Warnings > 0)
                text += ", " + Counted(line.Warnings, "Warnung", "Warnungen");
        }
        return text;
    }
    case BottomLineKind::NoEInvoice:
        // The closing bracket names the category BottomLineCount uses for such files.
        return "keine E-Rechnung: " + line.What + " (gilt als sonstige Rechnung)";
    case BottomLineKind::NoInvoice:
        return "keine Rechnung: " + line.What;
    case BottomLineKind::CheckImpossible:
        break;
    }
    // Without a reason the sentence is the headline's wording alone.
    return line.What.empty() ? std::string("Prüfung nicht möglich") : "Prüfung nicht möglich: " + line.What;
}

const char* BottomLineAdvice(const BottomLine& line) {
    switch (line.Kind) {
    case BottomLineKind::ValidEInvoice:
        return "Die Rechnung kann als E-Rechnung angenommen und verarbeitet werden.";
    case BottomLineKind::InvalidEInvoice:
        return "Beim Rechnungssteller eine korrigierte Rechnung anfordern.";
    case BottomLineKind::NoEInvoice:
        return "Keine E-Rechnung im Sinne des Umsatzsteuergesetzes: wo eine E-Rechnung verlangt ist, "
               "beim Rechnungssteller eine E-Rechnung (z. B. XRechnung oder ZUGFeRD ab Profil BASIC) "
               "anfordern.";
    case BottomLineKind::NoInvoice:
        return "Das Dokument ist keine Rechnung und nicht als Rechnung zu buchen.";
    case BottomLineKind::CheckImpossible:
        break;
    }
    // A damaged file stays damaged: only its sender can help.
    if (line.Failure == FailureKind::FileUnusable)
        return "Die Datei selbst ist nicht brauchbar: beim Rechnungssteller die Rechnung erneut anfordern "
               "(bei einer nicht lesbaren Datei zuerst die Zugriffsrechte prüfen).";
    // Every other failure kind, and a CheckImpossible with no failure recorded, gets the advice to
    // repeat the check.
    return "Die Prüfung später wiederholen; das Info-Protokoll nennt die Ursache.";
}

// Any value other than XRechnung gets the own-standard wording.
const char* DecisiveRulesText(DecisiveRules decisive) {
    return decisive == DecisiveRules::XRechnung ? "nach den XRechnung-Regeln (öffentliche Auftraggeber)"
                                                : "nach dem eigenen Standard der Rechnung";
}

} // namespace belegwart::workflow
