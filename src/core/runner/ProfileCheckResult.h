#pragma once
// What the engine's profile check of a ZUGFeRD/Factur-X invoice answered: the verdict by the
// profile's own schema and rules, and its findings.

#include <string>
#include <vector>

namespace belegwart::runner {

struct ProfileRules {
    std::string Profile;     // "MINIMUM", "BASIC-WL", "BASIC", "EN16931", "EXTENDED", "ZUGFERD1"
    std::string RulesFolder; // Distribution/profile-rules
    std::string CenSheet;    // the EN 16931 CEN rules for CII (compiled); empty: none
    // Rules named file by file (Peppol BIS, plain EN 16931): the schema and the compiled
    // Schematron sheets in the order they run. Empty Schema: the profile's own files.
    std::string Schema;
    std::vector<std::string> Sheets;
};

struct ProfileFinding {
    std::string Level; // "error", "warning", "information"
    std::string Rule;  // "BR-52", "XSD", …
    std::string Location;
    std::string Message;
    std::string MessageDe; // the rule's German text (report::GermanMessage); empty: none
    // The place as a person reads it ("Rechnungsposition 2 (4711) › Nettobetrag (BT-131)"), made
    // by the check from the business terms; empty where none is known.
    std::string Place;
};

struct ProfileCheckResult {
    bool Checked = false; // false: no verdict, Failure says why
    std::string Failure;
    bool Valid = false;
    int Errors = 0;
    int Warnings = 0;
    std::vector<ProfileFinding> Findings;
};

// A PDF/A rule that failed: clause and test number ("6.2.11.4.1-1"), veraPDF's message, how often.
struct PdfaFailedRule {
    std::string Rule;
    std::string Message;
    int Times = 1;
};

// PDF/A conformance of the carrier PDF (veraPDF in the engine).
struct PdfaCheckResult {
    bool Checked = false; // false: no answer, Failure says why
    std::string Failure;
    std::string Flavour;   // "PDF/A-3B", "PDF/A-4F"; the one checked
    bool Declared = false; // the metadata declares a PDF/A part; else checked as PDF/A-3B
    bool Compliant = false;
    std::vector<PdfaFailedRule> FailedRules;
};

} // namespace belegwart::runner
