/*
 * Tests the Content-Security-Policy helpers for rendered invoice pages. KnownRenderingHandler
 * decides which inline handler texts count as the rendering's own. RenderingPolicy turns those
 * handlers into a script-src list of SHA-256 hashes. WithPolicy puts the policy's meta element
 * first in the head, creating a head or prepending when the page has none.
 */
#include "core/workflow/PagePolicy.h"

#include "core/text/Sha256.h"

#include <gtest/gtest.h>

namespace belegwart::workflow {
namespace {

TEST(PagePolicy, OnlyTheRenderingsOwnHandlerFormsMayRun) {
    const struct {
        const char* handler;
        bool known;
    } cases[] = {
        {"show(this)", true},
        {"show(this);", true},
        {"downloadData('Anlage 1.pdf')", true},
        {"downloadData('')", true},
        // As the sheet escapes a hostile reference: one string, nothing runs.
        {"downloadData('\\x27+(function(){location.href=\\x27http://127.0.0.1/\\x27})()+\\x27')", true},
        {"downloadData('a\\\\b\\nc\\u2028')", true},
        // Unescaped, as the unpatched sheet wrote it.
        {"downloadData(''+(function(){location.href='http://127.0.0.1/'})()+'')", false},
        {"downloadData('a\\'+alert(1)+\\'')", false},
        {"downloadData('a\\\\')+alert(1)+('')", false},
        {"downloadData('zeile\nzwei')", false},
        {"alert(1)", false},
        {"show(this);alert(1)", false},
    };
    // Streaming the handler names the failing case in the message.
    for (const auto& c : cases)
        EXPECT_EQ(KnownRenderingHandler(c.handler), c.known) << c.handler;
}

TEST(PagePolicy, TheRenderingPolicyNamesItsKnownHandlersByHash) {
    // The second handler is written with onClick and &amp;, so the policy must see attributes in
    // any case and hash the entity-decoded text. The third handler is unknown and must not be
    // hashed.
    const std::string page = "<html><head></head><body><button onclick=\"show(this)\">A</button>"
                             "<a href=\"#\" onClick=\"downloadData('R&amp;1')\">Öffnen</a>"
                             "<a href=\"#\" onClick=\"downloadData(''+(function(){})()+'')\">Öffnen</a>"
                             "<p title=\"x\">on=\"show(this)\"</p></body></html>";
    const std::string policy = RenderingPolicy(page);
    // rfind at position 0 is a prefix test.
    EXPECT_EQ(policy.rfind("default-src 'none'; script-src 'self' 'unsafe-hashes' ", 0), 0u) << policy;
    EXPECT_NE(policy.find("'sha256-" + text::Sha256Base64("show(this)") + "'"), std::string::npos) << policy;
    EXPECT_NE(policy.find("'sha256-" + text::Sha256Base64("downloadData('R&1')") + "'"), std::string::npos);
    EXPECT_EQ(policy.find(text::Sha256Base64("downloadData(''+(function(){})()+'')")), std::string::npos);
    // Only the text up to the first ';' after script-src is searched, so unsafe-inline in another
    // directive would not fail this check.
    const std::string scripts = policy.substr(0, policy.find(';', policy.find("script-src")));
    EXPECT_EQ(scripts.find("unsafe-inline"), std::string::npos) << scripts;
    // A page without handlers needs no hash at all.
    EXPECT_EQ(RenderingPolicy("<html><body>x</body></html>").find("unsafe-hashes"), std::string::npos);
    // The known value of SHA-256 in base64.
    EXPECT_EQ(text::Sha256Base64("show(this)"), "UAy/ZMAe3d/FRA36ZMpOsPfvtaD87fV6JkF7QZPxSSg=");
}

// The meta goes right after the head start tag, whatever its case or attributes. Without a head
// but with html, a head is built after the html tag. A page with neither gets the meta prepended,
// and header is not taken as head.
TEST(PagePolicy, ThePolicyIsTheFirstElementOfTheHead) {
    // The single quotes of the policy are written as &#39; inside the content attribute.
    const std::string meta =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src &#39;none&#39;\">";
    const struct {
        std::string page, expected;
    } cases[] = {
        {"<!DOCTYPE HTML><html lang=\"de\">\n   <head>\n<meta charset=\"UTF-8\">",
         "<!DOCTYPE HTML><html lang=\"de\">\n   <head>" + meta + "\n<meta charset=\"UTF-8\">"},
        {"<HTML><HEAD id=\"h\"><title>t</title>", "<HTML><HEAD id=\"h\">" + meta + "<title>t</title>"},
        {"<html><body>Visualisierung nicht erfolgreich.</body></html>",
         "<html><head>" + meta + "</head><body>Visualisierung nicht erfolgreich.</body></html>"},
        {"<header>kein Kopf</header>", meta + "<header>kein Kopf</header>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithPolicy(c.page, "default-src 'none'"), c.expected) << c.page;
}

} // namespace
} // namespace belegwart::workflow
