#pragma once
// What the front ends say about a rendering that failed: the invoice's fault in plain German, the
// installation's with the tools' own reason.

#include "core/runner/RenderingFailure.h"

#include <string>
#include <string_view>

namespace belegwart::workflow {

// The reason after "HTML-Darstellung fehlgeschlagen: ", from the kind and the tools' output.
std::string RenderingFailureReason(runner::RenderingFailure kind, std::string_view toolOutput);

// The page shown in place of the rendering: for the invoice's fault a German page saying so,
// else the visualisation's fallback page that sends the user to the installation notes.
std::string RenderingFailurePage(runner::RenderingFailure kind);

// The report page's sentence on the renderings ("Die Rechnung lässt sich nicht darstellen …");
// empty when neither failed. htmlPartial: the HTML tools stopped after writing part of a page,
// which is shown.
std::string RenderingFailureNote(runner::RenderingFailure html, runner::RenderingFailure pdf,
                                 bool htmlPartial = false);

} // namespace belegwart::workflow
