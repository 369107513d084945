#include "RunnerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace belegwart::runner::test {
namespace {

// Names at the file system's limit of 255 bytes: the tools' names derived from them (script,
// "-report.xml", "-xr.xml", ...) would be longer.
const std::string LongName = std::string(251, 'a') + ".xml";
const std::string LongUmlautName = [] {
    std::string name;
    for (int i = 0; i < 125; ++i)
        name += "Ä";
    return name + "1.xml";
}();

// Names that a shell would read as commands, were they written into a script unquoted. Each
// would create "pwned" in the script's working folder.
const char* const Names[] = {
    LongName.c_str(),
    LongUmlautName.c_str(),
    "Rechnung 1.xml",
    "$(touch pwned).xml",
    "`touch pwned`.xml",
    "a;touch pwned;.xml",
    "a&touch pwned&.xml",
    "a|touch pwned.xml",
    "it's \"quoted\" 'touch pwned'.xml",
    "100% $HOME %PATH%.xml",
    "line\ntouch pwned\n.xml",
    "Rechnung Nr 1 – Müller & Söhne.xml",
    "-h.xml",
    ".xml",
    "a#b?c*d[e].xml",
};

class HostileNames : public RunnerFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileNames, AnInvoiceNameRunsNothingAndItsResultsComeBack) {
    const std::string file = invoice(GetParam());
    std::string output, xml, html;
    EXPECT_TRUE(runner()->ValidateFile(file, output, xml, html));
    EXPECT_NE(xml.find("<rep:accept>"), std::string::npos) << "the report was not found";
    EXPECT_FALSE(html.empty());

    std::string rendering;
    EXPECT_TRUE(runner()->VisualizeFile(file, false, output, rendering));
    EXPECT_FALSE(rendering.empty());

    std::unique_ptr<text::ByteBuffer> pdf;
    EXPECT_TRUE(runner()->VisualizeFileAsPdf(file, true, output, pdf));
    EXPECT_NE(pdf, nullptr);

    EXPECT_EQ(Listing(invoices()), (std::set<std::string>{GetParam()}));
    EXPECT_EQ(ReadFile(file), InvoiceText);
    EXPECT_FALSE(fs::exists(ExecutablePathFolder() / "pwned"));
    // The tools were given a copy under a safe name, short enough for the names derived from it.
    for (const StandinCall& call : dist().calls()) {
        EXPECT_EQ(call.arguments.back().find_first_of(" $`;&|'\"%\n#?*[–ÜÄ"), std::string::npos)
            << call.arguments.back();
        EXPECT_LE(fs::path(call.arguments.back()).filename().string().size(), 255u);
    }
}

INSTANTIATE_TEST_SUITE_P(Runner, HostileNames, ::testing::ValuesIn(Names));

// Folder names are written into the scripts as they are (quoted), with no copy involved.
class HostileFolders : public RunnerFixture {
protected:
    HostileFolders() : RunnerFixture("tools $(touch pwned) `touch pwned`; & 'x' \"y\" 100%\nz") {}
};

TEST_F(HostileFolders, ToolAndInvoiceFoldersRunNothing) {
    const fs::path folder = invoices() / "Ordner $(touch pwned);touch pwned";
    fs::create_directories(folder);
    WriteFile(folder / "invoice.xml", InvoiceText);
    const std::string file = (folder / "invoice.xml").string();

    std::string output, xml, html;
    EXPECT_TRUE(runner()->ValidateFile(file, output, xml, html));
    EXPECT_FALSE(xml.empty());
    std::unique_ptr<text::ByteBuffer> pdf;
    EXPECT_TRUE(runner()->VisualizeFileAsPdf(file, true, output, pdf));
    EXPECT_NE(pdf, nullptr);

    EXPECT_EQ(Listing(folder), (std::set<std::string>{"invoice.xml"}));
    for (const StandinCall& call : dist().calls())
        EXPECT_EQ(call.workingFolder, folder.string()); // no copy: the folder was used as it is
    EXPECT_FALSE(fs::exists(ExecutablePathFolder() / "pwned"));
    EXPECT_FALSE(fs::exists(invoices() / "pwned"));
}

} // namespace
} // namespace belegwart::runner::test
