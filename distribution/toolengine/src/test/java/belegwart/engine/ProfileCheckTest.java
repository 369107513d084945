package belegwart.engine;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

import net.sf.saxon.s9api.Processor;

class ProfileCheckTest {
    private static final String SCHEMA = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
            + "<xs:element name=\"Invoice\"><xs:complexType><xs:sequence>"
            + "<xs:element name=\"Line\" type=\"xs:string\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>"
            + "</xs:sequence></xs:complexType></xs:element></xs:schema>";

    @TempDir
    Path dir;

    private Path write(String name, String text) throws Exception {
        Path p = dir.resolve(name);
        Files.write(p, text.getBytes(StandardCharsets.UTF_8));
        return p;
    }

    /** Compiled Schematron in miniature: a sheet that writes these SVRL results. */
    private Path rules(String name, String... results) throws Exception {
        StringBuilder s = new StringBuilder("<xsl:stylesheet version=\"2.0\" "
                + "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" xmlns:svrl=\"http://purl.oclc.org/dsdl/svrl\">"
                + "<xsl:template match=\"/\"><svrl:schematron-output><svrl:active-pattern/>");
        for (String r : results) {
            s.append(r);
        }
        return write(name, s.append("</svrl:schematron-output></xsl:template></xsl:stylesheet>").toString());
    }

    private static String result(String kind, String id, String flag, String text) {
        return "<svrl:" + kind + " id=\"" + id + "\" flag=\"" + flag + "\""
                + " location=\"/*:Invoice[namespace-uri()=''][1]/*:Line[namespace-uri()=''][2]\">"
                + "<svrl:text>" + text + "</svrl:text></svrl:" + kind + ">";
    }

    private ProfileAnswer check(String invoice, Path... sheets) throws Exception {
        Request request = new Request();
        request.profile = "Test";
        request.schema = write("s.xsd", SCHEMA).toString();
        request.sheets = new ArrayList<>();
        for (Path p : sheets) {
            request.sheets.add(p.toString());
        }
        return new ProfileCheck(new Processor(false)).check(request, write("r.xml", invoice));
    }

    private static List<String> lines(ProfileAnswer answer) {
        List<String> lines = new ArrayList<>();
        for (ProfileFinding f : answer.findings) {
            lines.add(f.level + "|" + f.rule + "|" + f.location + "|" + f.message);
        }
        return lines;
    }

    // The profile's rules and the CEN rules both report BR-52 at one place: told and counted once.
    @Test
    void findingsOfSeveralSheetsAreCountedByLevelAndToldOnce() throws Exception {
        Path profile = rules("profil.xslt",
                result("failed-assert", "FX-1", "fatal", "[BR-52]-Each   document\n reference"),
                result("failed-assert", "FX-2", "warning", "Warnung"),
                result("successful-report", "FX-3", "information", "Hinweis"));
        Path cen = rules("cen.xslt",
                result("failed-assert", "BR-52", "fatal", "[BR-52]-Each document reference"),
                result("failed-assert", "BR-CO-16", "fatal", "Summe"));
        ProfileAnswer answer = check("<Invoice><Line/><Line/></Invoice>", profile, cen);
        assertFalse(answer.valid);
        assertEquals(2, answer.errors);
        assertEquals(1, answer.warnings);
        assertEquals(Arrays.asList(
                "error|BR-52|/Invoice[1]/Line[2]|Each document reference",
                "warning|FX-2|/Invoice[1]/Line[2]|Warnung",
                "information|FX-3|/Invoice[1]/Line[2]|Hinweis",
                "error|BR-CO-16|/Invoice[1]/Line[2]|Summe"), lines(answer));

        ProfileAnswer clean = check("<Invoice/>", rules("leer.xslt",
                result("successful-report", "FX-3", "information", "Hinweis")));
        assertTrue(clean.valid);
        assertEquals(0, clean.errors);
        assertEquals(1, clean.findings.size());
    }

    // A document the schema refuses is not judged by the Schematron rules.
    @Test
    void schemaErrorsComeAloneWithTheirPlace() throws Exception {
        ProfileAnswer answer = check("<Invoice>\n<Posten/></Invoice>",
                rules("profil.xslt", result("failed-assert", "FX-1", "fatal", "nie")));
        assertFalse(answer.valid);
        assertEquals(1, answer.errors);
        assertEquals("XSD", answer.findings.get(0).rule);
        assertEquals("Zeile 2, Spalte 10", answer.findings.get(0).location);
    }

    @Test
    void everyFindingCountsBeyondTheOnesHandedOn() {
        ProfileAnswer answer = new ProfileAnswer();
        for (int i = 0; i < ProfileAnswer.MAX_FINDINGS + 100; ++i) {
            answer.add(new ProfileFinding(i % 2 == 0 ? ProfileFinding.ERROR : ProfileFinding.WARNING, "R" + i, "", ""));
        }
        assertEquals(300, answer.errors);
        assertEquals(300, answer.warnings);
        assertEquals(ProfileAnswer.MAX_FINDINGS, answer.findings.size());
    }
}
