/*
 * Pins the exact command lines ToolScripts writes for the validator, the two Saxon transforms and
 * FOP under the Windows and POSIX conventions, and checks the folder setters of
 * TXRechnungValidationHelperJava. Every script first changes into the invoice's folder with pushd
 * or cd, then calls java from the runtime folder with a classpath joined by ; or :. Paths with
 * blanks are quoted, in double quotes on Windows and single quotes on POSIX, while plain paths
 * stay bare. Output names come from the invoice name, with a suffix put in place of its extension.
 */
#include "core/runner/ToolScripts.h"

#include "core/runner/TXRechnungValidationHelperJava.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace belegwart::runner {
namespace {

using platform::Conventions;
using Lines = std::vector<std::string>;

// The same folders and invoice under both conventions.
struct Setting {
    // A reference, so every Setting built from Windows() or Posix() uses the object those
    // Conventions functions return rather than a copy.
    const Conventions& conventions;
    // Given in order: Java runtime, validator, configuration, visualization and FOP folders, each
    // already ending in the convention's separator.
    ToolFolders folders;
    std::string invoice;
};

Setting Windows() {
    return {Conventions::Windows(),
            {"C:\\j\\", "C:\\v\\", "C:\\cfg\\", "C:\\x\\", "C:\\f\\"},
            "C:\\inv\\invoice.xml"};
}
Setting Posix() {
    return {Conventions::Posix(), {"/j/", "/v/", "/cfg/", "/x/", "/f/"}, "/inv/invoice.xml"};
}

TEST(ToolScripts, ValidationScriptUnderBothConventions) {
    const Setting w = Windows(), p = Posix();
    EXPECT_EQ(
        ToolScripts(w.conventions, w.folders).validation(w.invoice),
        (Lines{"pushd C:\\inv\\",
               "C:\\j\\bin\\java.exe -classpath C:\\v\\libs -jar C:\\v\\validationtool-1.5.0-standalone.jar "
               "-s C:\\cfg\\scenarios.xml -r C:\\cfg -h C:\\inv\\invoice.xml"}));
    // POSIX uses cd, java without .exe and forward slashes; otherwise the line layout matches the
    // Windows one.
    EXPECT_EQ(ToolScripts(p.conventions, p.folders).validation(p.invoice),
              (Lines{"cd /inv/", "/j/bin/java -classpath /v/libs -jar /v/validationtool-1.5.0-standalone.jar "
                                 "-s /cfg/scenarios.xml -r /cfg -h /inv/invoice.xml"}));
}

TEST(ToolScripts, ConfigurationFolderWithABlankIsQuotedWithoutItsFinalSeparator) {
    Setting w = Windows(), p = Posix();
    w.folders.configuration = "C:\\my cfg\\";
    p.folders.configuration = "/my cfg/";
    // Only substrings are checked: both the -s path and the shortened -r folder are quoted as a
    // whole because of the blank.
    EXPECT_NE(ToolScripts(w.conventions, w.folders)
                  .validation(w.invoice)[1]
                  .find(" -s \"C:\\my cfg\\scenarios.xml\" -r \"C:\\my cfg\" -h "),
              std::string::npos);
    EXPECT_NE(ToolScripts(p.conventions, p.folders)
                  .validation(p.invoice)[1]
                  .find(" -s '/my cfg/scenarios.xml' -r '/my cfg' -h "),
              std::string::npos);
}

TEST(ToolScripts, TransformScriptsUnderBothConventions) {
    const Setting w = Windows(), p = Posix();
    // The two Saxon jars are joined with ; here and with : in the POSIX line below.
    const std::string wSaxon =
        "C:\\j\\bin\\java.exe -cp C:\\v\\libs\\Saxon-HE-11.4.jar;C:\\v\\libs\\xmlresolver-4.4.3.jar "
        "net.sf.saxon.Transform";
    const std::string pSaxon =
        "/j/bin/java -cp /v/libs/Saxon-HE-11.4.jar:/v/libs/xmlresolver-4.4.3.jar net.sf.saxon.Transform";
    // With true, false the UBL stylesheet and the HTML view are used. The second step reads the
    // invoice-xr.xml written by the first and writes invoice-.html.
    EXPECT_EQ(
        ToolScripts(w.conventions, w.folders).transform(w.invoice, true, false),
        (Lines{"pushd C:\\inv\\",
               wSaxon +
                   " -s:C:\\inv\\invoice.xml -xsl:C:\\x\\xsl\\ubl-invoice-xr.xsl -o:C:\\inv\\invoice-xr.xml",
               wSaxon + " -s:C:\\inv\\invoice-xr.xml -xsl:C:\\x\\xsl\\xrechnung-html.xsl "
                        "-o:C:\\inv\\invoice-.html"}));
    // With false, true the CII stylesheet and xr-pdf.xsl are used, so the second step writes
    // invoice-.fo, the file fopRun later turns into a PDF.
    EXPECT_EQ(
        ToolScripts(p.conventions, p.folders).transform(p.invoice, false, true),
        (Lines{"cd /inv/", pSaxon + " -s:/inv/invoice.xml -xsl:/x/xsl/cii-xr.xsl -o:/inv/invoice-xr.xml",
               pSaxon + " -s:/inv/invoice-xr.xml -xsl:/x/xsl/xr-pdf.xsl -o:/inv/invoice-.fo"}));
}

TEST(ToolScripts, FopScriptUnderBothConventions) {
    const Setting w = Windows(), p = Posix();
    const Lines windows = ToolScripts(w.conventions, w.folders).fopRun(w.invoice);
    // FOP reads invoice-.fo and writes invoice-.pdf beside it. Its classpath is build/fop.jar plus
    // eight jars from fop/lib.
    EXPECT_EQ(
        windows,
        (Lines{"pushd C:\\inv\\",
               "C:\\j\\bin\\java.exe -cp C:\\f\\fop\\build\\fop.jar;C:\\f\\fop\\lib\\batik-all-1.16.jar;"
               "C:\\f\\fop\\lib\\commons-io-2.11.0.jar;C:\\f\\fop\\lib\\commons-logging-1.0.4.jar;"
               "C:\\f\\fop\\lib\\fontbox-2.0.24.jar;C:\\f\\fop\\lib\\serializer-2.7.2.jar;"
               "C:\\f\\fop\\lib\\xml-apis-1.4.01.jar;C:\\f\\fop\\lib\\xml-apis-ext-1.3.04.jar;"
               "C:\\f\\fop\\lib\\xmlgraphics-commons-2.8.jar; org.apache.fop.cli.Main "
               "C:\\inv\\invoice-.fo C:\\inv\\invoice-.pdf"}));
    EXPECT_EQ(ToolScripts(p.conventions, p.folders).fopRun(p.invoice),
              (Lines{"cd /inv/", "/j/bin/java -cp /f/fop/build/fop.jar:/f/fop/lib/batik-all-1.16.jar:"
                                 "/f/fop/lib/commons-io-2.11.0.jar:/f/fop/lib/commons-logging-1.0.4.jar:"
                                 "/f/fop/lib/fontbox-2.0.24.jar:/f/fop/lib/serializer-2.7.2.jar:"
                                 "/f/fop/lib/xml-apis-1.4.01.jar:/f/fop/lib/xml-apis-ext-1.3.04.jar:"
                                 "/f/fop/lib/xmlgraphics-commons-2.8.jar: org.apache.fop.cli.Main "
                                 "/inv/invoice-.fo /inv/invoice-.pdf"}));
}

TEST(ToolScripts, BlanksInToolAndInvoiceFoldersAreQuotedWhereThePathIsPassed) {
    Setting w = Windows(), p = Posix();
    w.folders = {"C:\\Program Files\\j\\", "C:\\Program Files\\v\\", "C:\\cfg\\", "C:\\Program Files\\x\\",
                 "C:\\f\\"};
    w.invoice = "C:\\Meine Rechnungen\\invoice.xml";
    p.folders = {"/opt/my tools/j/", "/opt/my tools/v/", "/cfg/", "/opt/my tools/x/", "/f/"};
    p.invoice = "/home/u/Meine Rechnungen/invoice.xml";
    // Each path with a blank is quoted whole: the pushd target keeps its trailing backslash inside
    // the quotes, and the whole -cp list is one quoted word. The -s:, -xsl: and -o: prefixes stay
    // outside the quotes.
    EXPECT_EQ(
        ToolScripts(w.conventions, w.folders).transform(w.invoice, true, false),
        (Lines{
            "pushd \"C:\\Meine Rechnungen\\\"",
            "\"C:\\Program Files\\j\\bin\\java.exe\" -cp \"C:\\Program Files\\v\\libs\\Saxon-HE-11.4.jar;"
            "C:\\Program Files\\v\\libs\\xmlresolver-4.4.3.jar\" net.sf.saxon.Transform "
            "-s:\"C:\\Meine Rechnungen\\invoice.xml\" -xsl:\"C:\\Program Files\\x\\xsl\\ubl-invoice-xr.xsl\" "
            "-o:\"C:\\Meine Rechnungen\\invoice-xr.xml\"",
            "\"C:\\Program Files\\j\\bin\\java.exe\" -cp \"C:\\Program Files\\v\\libs\\Saxon-HE-11.4.jar;"
            "C:\\Program Files\\v\\libs\\xmlresolver-4.4.3.jar\" net.sf.saxon.Transform "
            "-s:\"C:\\Meine Rechnungen\\invoice-xr.xml\" -xsl:\"C:\\Program "
            "Files\\x\\xsl\\xrechnung-html.xsl\" "
            "-o:\"C:\\Meine Rechnungen\\invoice-.html\""}));
    // POSIX puts single quotes at the same places, including the cd target with its trailing
    // slash.
    EXPECT_EQ(
        ToolScripts(p.conventions, p.folders).transform(p.invoice, true, false),
        (Lines{"cd '/home/u/Meine Rechnungen/'",
               "'/opt/my tools/j/bin/java' -cp '/opt/my tools/v/libs/Saxon-HE-11.4.jar:"
               "/opt/my tools/v/libs/xmlresolver-4.4.3.jar' net.sf.saxon.Transform "
               "-s:'/home/u/Meine Rechnungen/invoice.xml' -xsl:'/opt/my tools/x/xsl/ubl-invoice-xr.xsl' "
               "-o:'/home/u/Meine Rechnungen/invoice-xr.xml'",
               "'/opt/my tools/j/bin/java' -cp '/opt/my tools/v/libs/Saxon-HE-11.4.jar:"
               "/opt/my tools/v/libs/xmlresolver-4.4.3.jar' net.sf.saxon.Transform "
               "-s:'/home/u/Meine Rechnungen/invoice-xr.xml' -xsl:'/opt/my tools/x/xsl/xrechnung-html.xsl' "
               "-o:'/home/u/Meine Rechnungen/invoice-.html'"}));
}

TEST(ToolScripts, TemporaryInvoiceNames) {
    const Setting w = Windows();
    // A temporary name with a .tmp extension goes unchanged to -h, and its folder becomes the
    // pushd target.
    const Lines lines = ToolScripts(w.conventions, w.folders).validation("C:\\Temp\\tmp3F2A.tmp");
    EXPECT_EQ(lines[0], "pushd C:\\Temp\\");
    EXPECT_TRUE(lines[1].ends_with(" -h C:\\Temp\\tmp3F2A.tmp"));
    // withSuffix replaces the extension: tmp3F2A.tmp with -report.xml gives tmp3F2A-report.xml.
    EXPECT_EQ(w.conventions.withSuffix("C:\\Temp\\tmp3F2A.tmp", "-report.xml"),
              "C:\\Temp\\tmp3F2A-report.xml");
}

TEST(Setters, StoreTheFolderWithATrailingSeparatorAndChain) {
    struct Case {
        const Conventions& conventions;
        const char* given;
        const char* stored;
    };
    // Each setter appends the convention's separator unless the path already ends in it. An empty
    // path becomes just the separator, and a Windows path ending in / still gets a backslash,
    // since only the backslash counts there.
    const Case cases[] = {
        {Conventions::Windows(), "C:\\Distribution\\java", "C:\\Distribution\\java\\"},
        {Conventions::Windows(), "C:\\Distribution\\java\\", "C:\\Distribution\\java\\"},
        {Conventions::Windows(), "", "\\"},
        {Conventions::Windows(), "C:/Distribution/java/", "C:/Distribution/java/\\"},
        {Conventions::Posix(), "/opt/Distribution/java", "/opt/Distribution/java/"},
        {Conventions::Posix(), "/opt/Distribution/java/", "/opt/Distribution/java/"},
        {Conventions::Posix(), "", "/"},
    };
    for (const Case& c : cases) {
        // The runner takes the case's conventions, which decide the separator appended by each
        // setter.
        auto runner = std::make_shared<TXRechnungValidationHelperJava>(c.conventions);
        // Each setter returns the runner itself, so the calls chain; the check below compares raw
        // pointers to prove the same object came back.
        const XRechnungValidationHelperJavaPtr chained = runner->SetJavaRuntimeEnvironmentPath(c.given)
                                                             ->SetValidatorLibPath(c.given)
                                                             ->SetValidatorConfigurationPath(c.given)
                                                             ->SetVisualizationLibPath(c.given)
                                                             ->SetFopLibPath(c.given);
        EXPECT_EQ(chained.get(), runner.get());
        for (const std::string& stored :
             {runner->javaRuntimeEnvironmentPath(), runner->validatorLibPath(),
              runner->validatorConfigurationPath(), runner->visualizationLibPath(), runner->fopLibPath()})
            EXPECT_EQ(stored, c.stored) << c.given;
    }
    // A runner built without conventions has an empty Java runtime folder until a setter runs.
    auto fresh = std::make_shared<TXRechnungValidationHelperJava>();
    EXPECT_EQ(fresh->javaRuntimeEnvironmentPath(), "");
}

} // namespace
} // namespace belegwart::runner
