package belegwart.engine;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.Arrays;

import org.junit.jupiter.api.Test;

import com.fasterxml.jackson.databind.JsonNode;

class JsonTest {
    // The parent and the engine's tests read these lines: fields in this order, those an
    // operation did not make left out.
    @Test
    void answersKeepTheirFieldOrderAndLeaveOutWhatWasNotMade() {
        Reply reply = new Reply();
        reply.id = "c";
        reply.validate = true;
        reply.ok = true;
        reply.ms = 5;
        reply.output.add("Prüfe r.xml");
        assertEquals("{\"id\":\"c\",\"validate\":true,\"ok\":true,\"ms\":5,\"output\":[\"Prüfe r.xml\"]}",
                Json.line(reply));

        ProfileAnswer profile = new ProfileAnswer();
        profile.add(new ProfileFinding(ProfileFinding.ERROR, "BR-52", "/Invoice[1]", "Text"));
        reply = new Reply();
        reply.id = "p";
        reply.profile = profile;
        reply.ok = true;
        assertEquals("{\"id\":\"p\",\"profile\":{\"valid\":false,\"errors\":1,\"warnings\":0,\"findings\":"
                + "[{\"level\":\"error\",\"rule\":\"BR-52\",\"location\":\"/Invoice[1]\",\"message\":\"Text\"}]},"
                + "\"ok\":true,\"ms\":0,\"output\":[]}", Json.line(reply));

        assertEquals("{\"ready\":true,\"engine\":\"E\",\"validator\":\"V\",\"saxon\":\"S\",\"jobs\":2}",
                Json.line(new Ready("E", "V", "S", 2)));
    }

    @Test
    void anAnswerIsOneLineOfWellFormedText() {
        Reply reply = new Reply();
        reply.id = "a\n\u0001";
        // A message cut in the middle of a character, in the output and in a finding.
        reply.output.add("abgeschnitten \uD83D");
        reply.pdfa = new PdfaAnswer();
        reply.pdfa.findings.add(new PdfaFinding("6.1-1", "\uDE00 Rest", 2));
        String line = Json.line(reply);
        assertFalse(line.contains("\n"));
        assertTrue(line.contains("\"id\":\"a\\n\\u0001\""), line);
        assertTrue(line.contains("\"abgeschnitten \uFFFD\""), line);
        assertTrue(line.contains("{\"rule\":\"6.1-1\",\"message\":\"\uFFFD Rest\",\"times\":2}"), line);
    }

    @Test
    void aRequestIsReadIntoItsFields() {
        Request r = Json.request(Json.tree("{\"id\":\"1\",\"op\":\"profile\",\"file\":\"/r.xml\",\"schema\":\"/s.xsd\","
                + "\"sheets\":[\"/a.xslt\",\"/b.xslt\"],\"ubl\":true,\"cen\":null}"));
        assertEquals("profile", r.op);
        assertEquals("/r.xml", r.file);
        assertEquals(Arrays.asList("/a.xslt", "/b.xslt"), r.sheets);
        assertTrue(r.ubl);
        assertEquals("", r.cen);
        assertEquals("", r.scenarios);
    }

    // A faulty request is refused with a reason, and its id still comes back with the refusal,
    // so that the parent is not left waiting for it.
    @Test
    void aFaultyRequestIsRefusedButKeepsItsId() {
        String[] faulty = {
            "{\"id\":\"7\",\"op\":\"html\",\"ubl\":\"ja\"}",
            "{\"id\":\"7\",\"op\":\"html\",\"ubl\":1}",
            "{\"id\":\"7\",\"op\":\"profile\",\"sheets\":\"/a.xslt\"}",
            "{\"id\":\"7\",\"op\":\"html\",\"file\":{\"name\":\"r.xml\"}}",
            "{\"id\":\"7\",\"op\":\"html\",\"datei\":\"r.xml\"}",
        };
        for (String text : faulty) {
            JsonNode tree = Json.tree(text);
            assertEquals("7", Json.id(tree), text);
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> Json.request(tree), text);
            assertTrue(e.getMessage().startsWith("Kein gültiger Auftrag: "), e.getMessage());
        }
        for (String text : new String[] {"", "[1]", "{\"id\":\"7\"} x", "{\"id\":\"7\",\"id\":\"8\"}", "\"7\""}) {
            assertThrows(IllegalArgumentException.class, () -> Json.tree(text), text);
        }
        assertEquals("", Json.id(Json.tree("{\"id\":7}")));
    }
}
