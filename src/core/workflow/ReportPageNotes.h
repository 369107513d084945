#pragma once
// The test run's own words on the validator's report page: the document the user chose named
// in place of the file the validator was given, and notes at the top of the page.

#include <string>
#include <vector>

namespace belegwart::workflow {

// One line of the list under the notes; a raw place (a path) goes under it, smaller.
struct ReportPageDetail {
    std::string Text;
    std::string RawPlace;
};

struct ReportPageNotes {
    // Every element text that ends in ValidatedName (the page's title, its "Dokument" cell) is
    // made to end in ShownName instead; nothing is replaced while ShownName is empty. A path
    // ("…/zugfred.xml") is left alone.
    std::string ValidatedName;
    std::string ShownName;
    std::vector<std::string> Lines;        // plain text, one paragraph each, after the first heading
    std::vector<ReportPageDetail> Details; // plain text, a list after the paragraphs
};

// The page with the notes applied; the page as it is when there is nothing to apply.
std::string AddReportPageNotes(const std::string& html, const ReportPageNotes& notes);

} // namespace belegwart::workflow
