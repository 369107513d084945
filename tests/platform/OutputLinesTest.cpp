/*
 * Feeds chunks into OutputLines the way successive reads would deliver them, calls finish, and
 * compares the collected lines. The table covers line ends, CR LF pairs and multi-byte characters
 * cut anywhere between chunks. It also checks that zero bytes vanish and that invalid UTF-8 is
 * replaced.
 */
#include "core/platform/OutputLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace belegwart::platform {
namespace {

// One table row: a label printed on failure, the chunks fed in order, and the lines expected after
// finish.
struct SplitCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
};

TEST(OutputLines, KeepsLinesIntactAcrossReads) {
    using namespace std::string_literals;
    // Split below at 255 bytes, so one line spans chunks of very different sizes.
    const std::string longLine(100000, 'x');
    const SplitCase cases[] = {
        {"nothing", {}, {}},
        {"empty reads", {"", ""}, {}},
        {"one line without end", {"abc"}, {"abc"}},
        {"LF, CR LF and CR", {"a\nb\r\nc\rd\n"}, {"a", "b", "c", "d"}},
        {"empty lines stay", {"\n\r\n  \n"}, {"", "", "  "}},
        {"CR LF split between reads", {"a\r", "\nb\r", "", "\n"}, {"a", "b"}},
        {"CR at the very end", {"a\r"}, {"a"}},
        {"blanks at a seam stay", {"Rechnung ", " Nr. 1\n"}, {"Rechnung  Nr. 1"}},
        {"umlaut split between reads",
         {"Gr\xC3", "\xB6\xC3\x9F"
                    "e\n"},
         {"Größe"}},
        {"zero bytes dropped, the rest kept", {"a\0b"s, "\0c\n"s}, {"abc"}},
        {"output of a UTF-16 tool", {"O\0K\0\n\0"s}, {"OK"}},
        {"invalid UTF-8 replaced",
         {"a\xFF"
          "b\n"},
         {"a\xEF\xBF\xBD"
          "b"}},
        {"long line", {longLine.substr(0, 255), longLine.substr(255), "\n"}, {longLine}},
    };
    for (const SplitCase& c : cases) {
        // A fresh OutputLines for each case, so a pending partial line or a held CR cannot carry
        // over into the next case.
        OutputLines output;
        for (const std::string& chunk : c.chunks)
            output.feed(chunk);
        // finish emits the last line still pending, which is how "abc" and a trailing "a\r" come
        // out as lines.
        output.finish();
        EXPECT_EQ(output.lines(), c.lines) << c.name;
    }
}

TEST(OutputLines, NoteComesAfterAnUnfinishedLine) {
    OutputLines output;
    output.feed("half");
    // No finish here: the note itself ends the pending "half", so the note lands after it as a
    // line of its own.
    output.addNote("Abgebrochen");
    EXPECT_EQ(output.lines(), (std::vector<std::string>{"half", "Abgebrochen"}));
}

} // namespace
} // namespace belegwart::platform
