package belegwart.validator;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.xml.sax.SAXParseException;
import org.xml.sax.helpers.DefaultHandler;

class InputsTest {
    @TempDir
    Path dir;

    private Path write(String name, String text) throws Exception {
        Path p = dir.resolve(name);
        Files.write(p, text.getBytes(StandardCharsets.UTF_8));
        return p;
    }

    // No declaration is acted on, not even one that only names a local file: the document
    // fails at its declaration, and the file it names is never read.
    @Test
    void aDocumentTypeDeclarationIsRefusedBeforeAnythingIsRead() throws Exception {
        Path secret = write("geheim.txt", "GEHEIM");
        String[] documents = {
            "<!DOCTYPE Invoice><Invoice/>",
            "<!DOCTYPE Invoice [<!ENTITY x SYSTEM \"" + secret.toUri() + "\">]><Invoice>&x;</Invoice>",
            "<!DOCTYPE Invoice SYSTEM \"" + write("d.dtd", "<!ENTITY x \"GEHEIM\">").toUri()
                    + "\"><Invoice>&x;</Invoice>",
        };
        for (String text : documents) {
            Inputs.Collector problems = new Inputs.Collector();
            StringBuilder content = new StringBuilder();
            Path file = write("r.xml", text);
            javax.xml.transform.sax.SAXSource source = Inputs.secureSource(file, problems);
            source.getXMLReader().setContentHandler(new DefaultHandler() {
                @Override
                public void characters(char[] ch, int start, int length) {
                    content.append(ch, start, length);
                }
            });
            assertThrows(SAXParseException.class, () -> source.getXMLReader().parse(source.getInputSource()), text);
            assertTrue(problems.hasErrors(), text);
            assertEquals(1, problems.lastError().size());
            assertFalse(content.toString().contains("GEHEIM"), text);
        }
    }

    // The KoSIT validator names its reports from the file's address: blanks and umlauts come
    // out percent-encoded, and only the last extension goes.
    @Test
    void reportNamesComeFromTheFilesAddress() {
        // A JVM under the C locale cannot name "ü" in a path at all; the umlaut case needs one
        // whose file names take it.
        final String umlauts = "Rechnung Müller.xml";
        if (Charset.forName(System.getProperty("sun.jnu.encoding", "UTF-8")).newEncoder().canEncode(umlauts))
            assertEquals("Rechnung%20M%C3%BCller", Check.reportBaseName(dir.resolve(umlauts)));
        assertEquals("Rechnung%20Mueller", Check.reportBaseName(dir.resolve("Rechnung Mueller.xml")));
        assertEquals("r.v2", Check.reportBaseName(dir.resolve("r.v2.xml")));
        assertEquals("ohne", Check.reportBaseName(dir.resolve("ohne")));
        assertEquals(".xml", Check.reportBaseName(dir.resolve(".xml")));
    }
}
