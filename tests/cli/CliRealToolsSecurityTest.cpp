// The HTML rendering of a hostile invoice through the real tools, as the command line writes it:
// the attachment's reference (BT-122) stays inside its JavaScript string, a "javascript:" address
// (BT-124) is no link, and the page's policy lets only the rendering's own handlers run.

#include "CliRun.h"
#include "core/workflow/PagePolicy.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace belegwart::test {
namespace {

namespace fs = std::filesystem;

std::string Attachment(const std::string& id, const std::string& uri) {
    return "<cac:AdditionalDocumentReference><cbc:ID>" + id +
           "</cbc:ID><cac:Attachment><cbc:EmbeddedDocumentBinaryObject mimeCode=\"text/plain\" "
           "filename=\"a.txt\">aGFsbG8=</cbc:EmbeddedDocumentBinaryObject><cac:ExternalReference><cbc:URI>" +
           uri + "</cbc:URI></cac:ExternalReference></cac:Attachment></cac:AdditionalDocumentReference>\n";
}

TEST(CliRealToolsSecurity, AHostileAttachmentStaysTextInTheRendering) {
    const fs::path distribution = CliExecutable().parent_path() / "Distribution";
    if (!fs::exists(distribution / "visualization30x/xsl/xrechnung-html-only.xsl") || TestData().empty())
        GTEST_SKIP() << "Werkzeug-Distribution mit den angepassten Stylesheets oder Testdaten fehlen";
    std::string invoice = ReadFile(TestData() / "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml");
    const std::string payload = "'+(function(){location.href='http://127.0.0.1:9/exfil?'})()+'";
    invoice.insert(invoice.find("<cac:AccountingSupplierParty>"),
                   Attachment(payload, "javascript:location.href='http://127.0.0.1:9/js'") +
                       Attachment("Anlage-2", "https://rechnung.example/beleg?a=1&amp;b=2"));
    TempDir work;
    WriteFile(work / "r.xml", invoice);
    fs::create_directories(work / "tmp");
    const CliResult r = RunCli({"--out", "aus", "r.xml"}, work.path(), work / "tmp");
    ASSERT_NE(r.out.find("\tRegelwerk 3.0.1\t"), std::string::npos) << r.out << r.err;
    const std::string page = ReadFile(work / "aus/r.xml/content2.html");
    ASSERT_NE(page.find("Öffnen"), std::string::npos) << r.err;

    EXPECT_NE(page.find("onClick=\"downloadData('\\x27+(function(){location.href=\\x27http://127.0.0.1:9/"
                        "exfil?\\x27})()+\\x27')\""),
              std::string::npos);
    EXPECT_EQ(page.find("downloadData(''+"), std::string::npos);
    EXPECT_EQ(page.find("href=\"javascript:"), std::string::npos);
    EXPECT_NE(page.find("javascript:location.href="), std::string::npos); // shown as text
    EXPECT_NE(page.find("<a href=\"https://rechnung.example/beleg?a=1&amp;b=2\">"), std::string::npos);
    EXPECT_NE(page.find("onClick=\"downloadData('Anlage-2')\""), std::string::npos);
    // The escaped handler is one of the rendering's own; the policy names it (and no other).
    EXPECT_TRUE(workflow::KnownRenderingHandler(
        "downloadData('\\x27+(function(){location.href=\\x27http://127.0.0.1:9/exfil?\\x27})()+\\x27')"));
    EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src &#39;none&#39;; "
                        "script-src &#39;self&#39; &#39;unsafe-hashes&#39; &#39;sha256-"),
              std::string::npos);
}

} // namespace
} // namespace belegwart::test
