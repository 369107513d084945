#pragma once
// The German texts of the rules on the validator's report page (the page that report.xsl writes,
// shown by the window and kept as report.html): each finding's message cell gets the German text
// first and the original smaller below it. The XML report itself keeps the original texts.

#include <string>

namespace belegwart::workflow {

// The page with the German texts in the rows of its "Befunde" table (rule id in the first cell,
// message in the last); rows of rules without German text, and a page without that table, stay
// as they are.
std::string WithGermanMessages(const std::string& html);

} // namespace belegwart::workflow
