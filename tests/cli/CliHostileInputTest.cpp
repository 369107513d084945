// belegwart-cli with the stand-in tools on hostile input: names that would drive the terminal
// or forge lines, names at the file system's limit, and files the version detection cannot read.

#include "CliFixture.h"
#include "CliRun.h"
#include "support/StandinDistribution.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace belegwart::test {
namespace {

namespace fs = std::filesystem;

using CliHostileInput = CliFixture;

TEST_F(CliHostileInput, ControlCharactersInNamesAreShownEscaped) {
    const std::string colour = "rot\x1B[31m\x1B]0;Titel\x07.xml";
    Put(colour, Ubl30());
    const std::string forged = "x.xml\nbelegwart-cli: 9 Dateien geprüft: 9 akzeptiert";
    const CliResult r = Run({colour, forged});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out,
              "rot\\x1B[31m\\x1B]0;Titel\\x07.xml\tXRechnung 3.0 (UBL)\tRegelwerk 3.0.1\takzeptiert\t0 "
              "Fehler\t0 Warnungen\n"
              "x.xml\\nbelegwart-cli: 9 Dateien geprüft: 9 akzeptiert\tunbekannt\tRegelwerk 3.0.1\t"
              "Prüfung nicht möglich\t0 Fehler\t0 Warnungen\tDatei nicht gefunden\n");
    const auto errors = Lines(r.err);
    ASSERT_EQ(errors.size(), 2u) << r.err;
    EXPECT_EQ(errors[0],
              "belegwart-cli: x.xml\\nbelegwart-cli: 9 Dateien geprüft: 9 akzeptiert: Datei nicht gefunden");
    EXPECT_EQ(errors[1].rfind("belegwart-cli: 2 Dateien geprüft: 1 gültige E-Rechnung, 1 nicht prüfbar; "
                              "XRechnung-Regeln: 1 akzeptiert, 0 abgelehnt, 1 Prüfung nicht möglich",
                              0),
              0u)
        << errors[1];
    EXPECT_EQ((r.out + r.err).find('\x1B'), std::string::npos);

    // The version alone, as its own job.
    const CliResult v = RunCli({"--only-version", colour, forged}, work, temp);
    EXPECT_EQ(v.out, "rot\\x1B[31m\\x1B]0;Titel\\x07.xml\tXRechnungVersion_30x_UBL\n");
    ASSERT_EQ(Lines(v.err).size(), 1u) << v.err;
    EXPECT_NE(v.err.find("x.xml\\nbelegwart-cli"), std::string::npos) << v.err;
    EXPECT_EQ((v.out + v.err).find('\x1B'), std::string::npos);
}

// The private copy of a 255-byte name is shortened; the tools' names derived from it fit, and
// the user's name stays in every output.
TEST_F(CliHostileInput, ANameAtTheFileSystemsLimitIsChecked) {
    const std::string plain = std::string(251, 'R') + ".xml";
    std::string umlauts;
    for (int i = 0; i < 125; ++i)
        umlauts += "Ü";
    umlauts += "1.xml";
    ASSERT_EQ(umlauts.size(), 255u);
    Put(plain, Ubl30());
    Put(umlauts, Ubl30());
    const CliResult r = Run({"--out", "aus", plain, umlauts});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string tail = "\tXRechnung 3.0 (UBL)\tRegelwerk 3.0.1\takzeptiert\t0 Fehler\t0 Warnungen\n";
    EXPECT_EQ(r.out, plain + tail + umlauts + tail);
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    for (const std::string& name : {plain, umlauts})
        EXPECT_TRUE(fs::exists(work / "aus" / name / "content2.html")) << name;
}

// A file the version detection cannot read gets no verdict from a rule set nobody chose (the
// stand-in validator accepts anything); with a rule set named on the command line it is checked.
TEST_F(CliHostileInput, AFileTheDetectionCannotReadIsNotJudged) {
    // XML 1.1 allows the escape character as a reference; libxml2 does not.
    Put("xml11.xml", "<?xml version=\"1.1\"?>\n" + Ubl30("&#x1B;").substr(Ubl30().find('\n') + 1));
    Put("kein-xml.xml", "Das ist kein XML.\n");
    const CliResult r = Run({"xml11.xml", "kein-xml.xml"});
    EXPECT_EQ(r.status, 1);
    const auto errors = Lines(r.err);
    ASSERT_EQ(errors.size(), 3u) << r.err;
    // The line ends with the reason of the error line.
    const std::string prefix = "\tunbekannt\tRegelwerk 3.0.1\tPrüfung nicht möglich\t0 Fehler\t0 Warnungen\t";
    EXPECT_EQ(r.out, "xml11.xml" + prefix +
                         errors[0].substr(std::string("belegwart-cli: xml11.xml: ").size()) +
                         "\nkein-xml.xml" + prefix +
                         errors[1].substr(std::string("belegwart-cli: kein-xml.xml: ").size()) + "\n");
    EXPECT_EQ(errors[0].rfind(
                  "belegwart-cli: xml11.xml: nicht prüfbar: Datei „xml11.xml“ ist kein wohlgeformtes XML", 0),
              0u)
        << errors[0];
    EXPECT_EQ(errors[1].rfind("belegwart-cli: kein-xml.xml: nicht prüfbar: ", 0), 0u) << errors[1];

    const CliResult forced = Run({"--xrechnung", "3.0.1", "--validate-only", "xml11.xml"});
    EXPECT_EQ(forced.out, "xml11.xml\tunbekannt\tRegelwerk 3.0.1\takzeptiert\t0 Fehler\t0 Warnungen\n")
        << forced.err;
}

} // namespace
} // namespace belegwart::test
