#pragma once
// The Content-Security-Policy of the pages we write (a meta element at the start of the head):
// no network, no file beyond those the page itself links, no plugin, no form. The HTML rendering
// keeps the script it needs: the viewer's script beside it ('self') and those inline handlers of
// the visualisation that have exactly their known form (the tab buttons, "downloadData" with a
// well-formed string), each allowed by its SHA-256. A handler of any other form does not run,
// whatever the sheet put into the page.

#include <string>
#include <string_view>

namespace belegwart::workflow {

// For pages without script: the report pages, the fallback pages, the batch overview.
inline constexpr const char* StaticPagePolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'";

// The policy for the HTML rendering `html`.
std::string RenderingPolicy(std::string_view html);

// True when the handler's text is one the rendering may run.
bool KnownRenderingHandler(std::string_view handler);

// The page with the policy as its head's first element (a head is made where there is none).
std::string WithPolicy(std::string_view html, const std::string& policy);

} // namespace belegwart::workflow
