#pragma once
// One invoice checked by a running belegwart-server instead of the local tools: the file is
// sent, the JSON answer becomes the same CheckOutcome a local check gives, and with an out
// folder the returned report and renderings are kept as a local run keeps them. A refused or
// broken connection and an overloaded server (502/503/504) are tried again a bounded number of
// times; when no verdict comes back, the outcome has none and says why.

#include "core/remote/HttpClient.h"
#include "core/workflow/InvoiceCheck.h"

#include <chrono>
#include <string>

namespace belegwart::remote {

struct RemoteSettings {
    HttpUrl url;
    std::string token; // bearer token; empty: none
    int attempts = 7;
    std::chrono::milliseconds pause{250}; // before the second attempt; doubled up to 2 s
    std::chrono::seconds timeout{900};    // one exchange
};

// The HTTP status of a checked file's answer: 200 a valid e-invoice, 406 an invalid one, 422 no
// e-invoice or no invoice, 500 no check possible.
int StatusForBottomLine(workflow::BottomLineKind kind);

workflow::CheckOutcome CheckInvoiceRemotely(const std::string& file, const workflow::CheckSettings& settings,
                                            const std::string& outName, const RemoteSettings& remote);

} // namespace belegwart::remote
