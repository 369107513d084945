/*
 * Checks three readers of a tool's captured console text against one table: ReasonLine picks the
 * line shown as the reason, OwnErrorLine returns that line only when it is an error of the tool
 * itself, and RanOutOfMemory flags heap exhaustion. Each row feeds the same output to all three,
 * so it also fixes how they agree. A Java exception or a processing failure counts as an own
 * error, while a reject verdict or a findings count does not.
 */
#include "core/runner/ToolOutput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace belegwart::runner {
namespace {

// A launcher notice that starts most outputs; the "launcher note alone" row expects no reason from
// it, so it must be skipped rather than reported.
const char* const Note = "NOTE: Picked up JDK_JAVA_OPTIONS: -Xmx2048m -XX:+ExitOnOutOfMemoryError\r\n";

// One row of the table: raw output, the expected reason, the expected own error (nullopt when
// there is none) and the out-of-memory flag.
struct OutputCase {
    const char* name;
    std::string output;
    std::string reason;
    std::optional<std::string> ownError;
    bool outOfMemory;
};

TEST(ToolOutput, ReasonOwnErrorAndMemory) {
    // The rows set the rules: leading blanks are trimmed, trailing empty lines are ignored and
    // stack frames after an exception are dropped. A tab or a control byte each become one blank,
    // so "\tbad \x01 byte" yields three blanks before "byte".
    const OutputCase cases[] = {
        {"empty", "", "", std::nullopt, false},
        {"launcher note alone", Note, "", std::nullopt, false},
        {"plain lines", std::string(Note) + "Prüfe r.xml\r\n  Ergebnis: abgelehnt (reject)\r\n\r\n",
         "Ergebnis: abgelehnt (reject)", std::nullopt, false},
        {"exception with stack",
         std::string(Note) +
             "Exception in thread \"main\" java.io.IOException: kaputt\r\n\tat a.B.c(B.java:1)\r\n"
             "\t... 3 more\r\n",
         "Exception in thread \"main\" java.io.IOException: kaputt",
         "Exception in thread \"main\" java.io.IOException: kaputt", false},
        {"validator's own error",
         "Prüfe r.xml\n  Fehler bei der Verarbeitung: java.io.IOException: Failure\n",
         "Fehler bei der Verarbeitung: java.io.IOException: Failure",
         "Fehler bei der Verarbeitung: java.io.IOException: Failure", false},
        {"out of memory",
         std::string(Note) + "Terminating due to java.lang.OutOfMemoryError: Java heap space\n",
         "Terminating due to java.lang.OutOfMemoryError: Java heap space",
         "Terminating due to java.lang.OutOfMemoryError: Java heap space", true},
        {"findings are no own error", "  Schematron: 3 Befunde\n  Ergebnis: abgelehnt (reject)\n",
         "Ergebnis: abgelehnt (reject)", std::nullopt, false},
        {"raw bytes and a tab stay on one line", "Fehler:\tbad \x01 byte\n", "Fehler: bad   byte",
         "Fehler: bad   byte", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReasonLine(c.output), c.reason);
        EXPECT_EQ(OwnErrorLine(c.output), c.ownError);
        EXPECT_EQ(RanOutOfMemory(c.output), c.outOfMemory);
    }
    // A 1000-character line must come back cut to at most 305 bytes, so a huge line cannot flood
    // the reason.
    EXPECT_LE(ReasonLine("Error " + std::string(1000, 'x')).size(), 305u);
}

} // namespace
} // namespace belegwart::runner
