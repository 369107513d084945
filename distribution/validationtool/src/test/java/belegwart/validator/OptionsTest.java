package belegwart.validator;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Paths;
import java.util.Arrays;

import org.junit.jupiter.api.Test;

class OptionsTest {
    // The call the runner composes, in short and long form, with the files after the options.
    @Test
    void theRunnersCallIsRead() {
        for (String[] args : new String[][] {
            {"-s", "/c/scenarios.xml", "-r", "/c", "-h", "-o", "/out", "a.xml", "b.xml"},
            {"--scenarios", "/c/scenarios.xml", "--repository", "/c", "--html", "--output-directory", "/out", "a.xml",
                "b.xml"},
        }) {
            Options o = Options.parse(args);
            assertEquals(Paths.get("/c/scenarios.xml"), o.scenarios);
            assertEquals(Paths.get("/c"), o.repository);
            assertEquals(Paths.get("/out"), o.outputDirectory);
            assertTrue(o.html);
            assertEquals(Arrays.asList(Paths.get("a.xml"), Paths.get("b.xml")), o.inputs);
        }
        // Without -o the reports go into the working folder; a lone "-" is a file's name.
        Options o = Options.parse(new String[] {"-s", "s.xml", "-r", "r", "-"});
        assertEquals(Paths.get("").toAbsolutePath(), o.outputDirectory);
        assertEquals(Arrays.asList(Paths.get("-")), o.inputs);
    }

    @Test
    void aFaultyCallIsRefusedWithItsReason() {
        String[][] calls = {
            {"-r", "r", "a.xml"},
            {"-s", "s.xml", "a.xml"},
            {"-s", "s.xml", "-r", "r"},
            {"-s", "s.xml", "-r", "r", "--druck", "a.xml"},
            {"-s", "s.xml", "-r", "r", "a.xml", "-o"},
        };
        String[] reasons = {
            "Die Szenario-Datei fehlt (-s).",
            "Das Repository fehlt (-r).",
            "Keine zu prüfende Datei angegeben.",
            "Unbekannte Option: --druck",
            "Option -o erwartet einen Wert.",
        };
        for (int i = 0; i < calls.length; ++i) {
            String[] call = calls[i];
            assertEquals(reasons[i], assertThrows(IllegalArgumentException.class, () -> Options.parse(call)).getMessage());
        }
        // Help and version need nothing else.
        assertTrue(Options.parse(new String[] {"--help"}).help);
        assertTrue(Options.parse(new String[] {"-v"}).version);
    }
}
