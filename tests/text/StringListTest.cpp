/*
 * Checks the line list type: how text splits into lines and joins back with CR LF, how loading
 * picks an encoding from a byte-order mark and saving writes it back, and how the UTF-8-only
 * loaders and writers treat a mark and bad bytes. It also covers how insert handles an index past
 * the end, and that file failures throw FileError. Each table-driven test runs every row through
 * the same steps and streams the row's name or text into the failure message, so a failing row can
 * be told apart.
 */
#include "core/text/StringList.h"

#include "core/Error.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace belegwart::text {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

TEST(StringList, SplitsAtEveryLineEndAndJoinsWithCrLf) {
    struct Case {
        std::string text;
        Lines lines;
        std::string joined;
    };
    // A lone CR, a lone LF and CR LF each end a line, and a trailing break adds no empty line. So
    // "a" and "a\n" both give one line, "\n" gives one empty line, and "\r\r\n" gives two: the CR
    // ends the first, the CR LF the second. Joined text ends with CR LF unless it is empty, and
    // leading or trailing blanks and tabs stay.
    const Case cases[] = {
        {"", {}, ""},
        {"a", {"a"}, "a\r\n"},
        {"a\n", {"a"}, "a\r\n"},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}, "a\r\nb\r\nc\r\nd\r\n"},
        {"\n", {""}, "\r\n"},
        {"a\n\nb\r\n\r\n", {"a", "", "b", ""}, "a\r\n\r\nb\r\n\r\n"},
        {"\r\r\n", {"", ""}, "\r\n\r\n"},
        {"  Größe \t\n", {"  Größe \t"}, "  Größe \t\r\n"},
    };
    for (const Case& c : cases) {
        StringList list;
        list.setText(c.text);
        EXPECT_EQ(list.lines(), c.lines) << c.text;
        EXPECT_EQ(list.text(), c.joined) << c.text;
        EXPECT_EQ(CrLfText(c.text), c.joined) << c.text; // the same without the list
    }
}

TEST(StringList, LoadTakesTheEncodingFromTheByteOrderMarkAndSaveKeepsIt) {
    struct Case {
        const char* name;
        std::string bytes;
        Encoding encoding;
    };
    // Each byte string starts with its encoding's byte-order mark and holds the same two lines, so
    // after loading they compare equal to one UTF-8 vector. The s suffix keeps the embedded zero
    // bytes that a plain literal would cut off at the first one. The UTF-8 literal is split before
    // "e" because a hex escape would otherwise swallow that hex digit.
    const Case cases[] = {
        {"UTF-8",
         "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F"
         "e\r\nzwei\r\n",
         Encoding::Utf8},
        {"UTF-16 LE", "\xFF\xFEG\0r\0\xF6\0\xDF\0e\0\r\0\n\0z\0w\0e\0i\0\r\0\n\0"s, Encoding::Utf16LE},
        {"UTF-16 BE", "\xFE\xFF\0G\0r\0\xF6\0\xDF\0e\0\r\0\n\0z\0w\0e\0i\0\r\0\n"s, Encoding::Utf16BE},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        test::WriteFile(dir / "in.txt", c.bytes);
        StringList list;
        list.loadFromFile(dir / "in.txt");
        EXPECT_EQ(list.encoding(), c.encoding) << c.name;
        EXPECT_EQ(list.lines(), (Lines{"Größe", "zwei"})) << c.name;
        // Without an encoding argument, saveToFile uses the loaded encoding, so the output equals
        // the input byte for byte, mark included; this holds because each input already uses CR
        // LF.
        list.saveToFile(dir / "out.txt");
        EXPECT_EQ(test::ReadFile(dir / "out.txt"), c.bytes) << c.name;
    }
}

TEST(StringList, WithoutByteOrderMarkTheLocaleSetIsAssumed) {
    test::TempDir dir;
    test::WriteFile(dir / "in.txt", "eins\nzwei");
    StringList list;
    list.loadFromFile(dir / "in.txt");
    // Without a mark the encoding is Locale, and saving adds no mark but still turns the lone LF
    // and the unterminated last line into CR LF.
    EXPECT_EQ(list.encoding(), Encoding::Locale);
    EXPECT_EQ(list.lines(), (Lines{"eins", "zwei"}));
    list.saveToFile(dir / "out.txt");
    EXPECT_EQ(test::ReadFile(dir / "out.txt"), "eins\r\nzwei\r\n");
    // An explicit encoding on save overrides the loaded one; here it prepends the UTF-8 mark.
    list.saveToFile(dir / "bom.txt", Encoding::Utf8);
    EXPECT_EQ(test::ReadFile(dir / "bom.txt"), "\xEF\xBB\xBF"
                                               "eins\r\nzwei\r\n");
}

TEST(StringList, Utf8LoadSkipsTheByteOrderMarkOnly) {
    test::TempDir dir;
    test::WriteFile(dir / "a.xml", "\xEF\xBB\xBF<a/>\n<b/>");
    test::WriteFile(dir / "b.xml", "<a>\xEF\xBB\xBF</a>\r\n");
    StringList list;
    // loadFromFileUtf8 drops the mark only at the very start; the same three bytes inside b.xml
    // stay in the text.
    list.loadFromFileUtf8(dir / "a.xml");
    EXPECT_EQ(list.text(), "<a/>\r\n<b/>\r\n");
    list.loadFromFileUtf8(dir / "b.xml");
    EXPECT_EQ(list.text(), "<a>\xEF\xBB\xBF</a>\r\n");
    // ReadUtf8Text yields the same text as the list loader, CR LF normalisation included.
    EXPECT_EQ(ReadUtf8Text(dir / "a.xml"), "<a/>\r\n<b/>\r\n");
    EXPECT_EQ(ReadUtf8Text(dir / "b.xml"), "<a>\xEF\xBB\xBF</a>\r\n");

    // Written as a list saves it: byte-order mark, CR LF, bad bytes replaced.
    WriteUtf8Text(dir / "c.html", "<p>\xFF</p>\n<p/>");
    list.setText("<p>\xFF</p>\n<p/>");
    list.saveToFile(dir / "d.html", Encoding::Utf8);
    // Comparing the two files with each other, rather than each with a literal, shows both paths
    // agree without fixing what the stray byte is replaced by.
    EXPECT_EQ(test::ReadFile(dir / "c.html"), test::ReadFile(dir / "d.html"));
}

TEST(StringList, InsertAndEntriesWithLineBreaks) {
    StringList list;
    // add keeps an embedded LF inside one entry, so count is 3 although the text shows four
    // pieces; insert at 99 into a two-entry list appends instead of failing.
    list.add("a\nb");
    list.insert(0, "first");
    list.insert(99, "last");
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.text(), "first\r\na\nb\r\nlast\r\n");
}

TEST(StringList, FileFailuresAreErrors) {
    test::TempDir dir;
    StringList list;
    list.add("x");
    // Each failing load or save throws FileError; the save fails because no/such does not exist in
    // the fresh temporary folder.
    EXPECT_THROW(list.loadFromFile(dir / "missing.txt"), FileError);
    EXPECT_THROW(list.loadFromFileUtf8(dir / "missing.txt"), FileError);
    EXPECT_THROW(list.saveToFile(dir / "no/such/folder.txt", Encoding::Utf8), FileError);
}

} // namespace
} // namespace belegwart::text
