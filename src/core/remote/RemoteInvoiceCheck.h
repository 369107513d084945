#pragma once
// One invoice checked by a running belegwart-server instead of the local tools: the file is
// sent, the JSON answer becomes the same CheckOutcome a local check gives, and with an out
// folder the returned report and renderings are kept as a local run keeps them. A refused or
// broken connection and an overloaded server (502/503/504) are tried again a bounded number of
// times; when no verdict comes back, the outcome has none and says why.

#include "core/remote/HttpClient.h"
#include "core/workflow/InvoiceCheck.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace belegwart::remote {

struct RemoteSettings {
    HttpUrl url;
    std::string token; // bearer token; empty: none
    int attempts = 7;
    std::chrono::milliseconds pause{250}; // before the second attempt; doubled up to 2 s
    // One exchange, from the connection to the answer's last byte; zero: DefaultDeadline.
    std::chrono::seconds deadline{0};
};

// Long enough for a first check that waits for its rules to compile and for the renderings of a
// large invoice, short enough that a server that hangs is given up within minutes.
std::chrono::seconds DefaultDeadline(bool renderings);

// The largest answer taken for an invoice of `invoiceBytes`: its report with findings, as JSON
// and XML, and its renderings grow with it; far more is no answer but a server gone wrong.
std::uint64_t AnswerLimit(std::uint64_t invoiceBytes, bool renderings);

// The HTTP status of a checked file's answer: 200 a valid e-invoice, 406 an invalid one, 422 no
// e-invoice or no invoice, 500 no check possible.
int StatusForBottomLine(workflow::BottomLineKind kind);

workflow::CheckOutcome CheckInvoiceRemotely(const std::string& file, const workflow::CheckSettings& settings,
                                            const std::string& outName, const RemoteSettings& remote);

} // namespace belegwart::remote
