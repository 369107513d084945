package belegwart.engine;

import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

import net.sf.saxon.s9api.Processor;

class SheetsTest {
    private static final String SHEET = "<xsl:stylesheet version=\"3.0\" "
            + "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:template match=\"/\"><r/></xsl:template>"
            + "</xsl:stylesheet>";

    @TempDir
    Path xsl;

    private void write(String name, String text) throws Exception {
        Files.write(xsl.resolve(name), text.getBytes(StandardCharsets.UTF_8));
    }

    // A folder without the dispatching sheet compiles ubl-invoice-xr.xsl for both UBL names.
    @Test
    void aFailedCompilationIsCompiledAgainOnceTheSheetIsRepaired() throws Exception {
        for (String name : new String[] {Sheets.CII, Sheets.HTML, Sheets.PDF}) {
            write(name, SHEET);
        }
        write(Sheets.UBL_ENTRY, "<kaputt");
        Sheets sheets = new Sheets(new Processor(false), xsl);
        assertThrows(Exception.class, () -> sheets.sheet(Sheets.UBL_INVOICE));

        write(Sheets.UBL_ENTRY, SHEET);
        assertNotNull(sheets.sheet(Sheets.UBL_INVOICE));
        assertSame(sheets.sheet(Sheets.UBL_INVOICE), sheets.sheet(Sheets.UBL_CREDIT_NOTE));
    }
}
