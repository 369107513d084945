#pragma once
// The findings of a validator's XML report (KoSIT format, rep:message elements), one per
// message in document order, for front ends that list them (the command line's lines, JSON and
// HTML page; the window's report page).
//
//     for (const Finding& f : ReadFindings(reportXml))
//         show(f.level, f.rule, f.message, MakeReadablePlace(f.location, f.message, terms));

#include <string>
#include <string_view>
#include <vector>

namespace belegwart::report {

enum class FindingLevel { Error, Warning, Information };

struct Finding {
    std::string rule; // @code: the rule id ("BR-CO-10", "cvc-complex-type.2.4.a", "Verarbeitung")
    FindingLevel level = FindingLevel::Error; // the effective level (see ReadFindings)
    std::string message;   // the message text, blanks and line breaks folded to single blanks
    std::string location;  // @xpathLocation as written by the validator; may be empty
    std::string messageDe; // the rule's German text (RuleMessages); empty when the original is German
    // The line of a schema or parse error, as the validator counts (@lineNumber); 0 when not given.
    int line = 0;
};

// The attribute that carries the level after the scenario's customLevel, on rep:message.
inline constexpr const char* EffectiveLevelNamespace = "urn:belegwart:report";
inline constexpr const char* EffectiveLevelAttribute = "effectiveLevel";

// Every rep:message of the report. The level is the message's effectiveLevel (namespace
// "urn:belegwart:report") when present, else its @level; "error" and "fatal" are errors,
// "warning" a warning, anything else information. Empty or broken text gives no findings.
std::vector<Finding> ReadFindings(std::string_view reportXml);

// The level of a key: "error" and "fatal" are errors, "warning" a warning, anything else
// information (the report's flags, the engine's profile findings).
FindingLevel LevelOf(std::string_view level);

// "error", "warning" or "information": the values of the report and of JSON output.
const char* LevelKey(FindingLevel level);

} // namespace belegwart::report
