#pragma once
// One invoice that came as the body of a request, through workflow::CheckInvoice in a private
// folder of its own. The name is a label only: it never becomes a path outside that folder.
// Nothing of the request is kept once the answer is composed.

#include "core/platform/Cancellation.h"
#include "core/workflow/InvoiceCheck.h"

#include <optional>
#include <string>

namespace belegwart::server {

struct RemoteCheckRequest {
    std::string body;
    std::string name; // from the last path segment; sanitised here
    std::optional<workflow::RuleSet> forcedRuleSet;
    workflow::DecisiveRules decisive = workflow::DecisiveRules::OwnStandard; // ?pruefe=
    bool html = false;                                                       // the HTML rendering is wanted
    bool pdf = false;                                                        // the PDF rendering is wanted
    bool report = false; // the validator's HTML report is wanted
};

enum class RemoteFailure {
    None,
    Input,  // the invoice cannot be processed (a PDF without an invoice, …)
    Tools,  // the tools gave no verdict (engine gone, validator failed)
    TimeUp, // the check ran past its time limit
};

struct RemoteCheckAnswer {
    workflow::CheckOutcome outcome; // File is the sanitised name; Written is empty
    RemoteFailure failure = RemoteFailure::None;
    std::string reportXml;  // the validator's XML report; empty without a verdict
    std::string reportHtml; // when asked
    std::string html;       // the HTML rendering with its style inside, when asked
    std::string pdf;        // when asked
};

// A name fit for a label and a file name: the last segment, percent-decoded, only letters,
// digits, "-", "_", "." and blanks kept (others become "_"), at most 100 bytes, not starting
// with "." or a blank, and ending in ".xml" or ".pdf" as the body's first bytes say.
std::string SanitisedName(const std::string& segment, const std::string& body);

// Runs the check; the flag ends the tool runs early (the time limit).
RemoteCheckAnswer RunRemoteCheck(const RemoteCheckRequest& request, const workflow::CheckSettings& settings,
                                 const platform::CancelFlag& cancel);

} // namespace belegwart::server
