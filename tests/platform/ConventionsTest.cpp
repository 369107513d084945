/*
 * Tests the POSIX and Windows rule sets of Conventions, which turn paths and values into text for
 * the platform's shell and file system. The tables fix how words are quoted for the command
 * interpreter, how a file's extension is replaced, and how folder separators are added, removed
 * and converted. Each case runs through both Conventions::Posix() and Conventions::Windows(), so
 * one input shows how the two differ.
 */
#include "core/platform/Conventions.h"

#include <gtest/gtest.h>

#include <string>

namespace belegwart::platform {
namespace {

// One input with its expected quoted form for each platform.
struct QuoteCase {
    const char* value;
    const char* posix;
    const char* windows;
};

// POSIX leaves words made of safe characters bare and puts anything else in single quotes, writing
// a quote inside as '\''. Windows uses double quotes only when it has to, doubles " and %, and
// drops a line break. It leaves backslashes, semicolons, backticks and apostrophes bare. An empty
// value stays empty on both.
TEST(Conventions, QuotesEveryWordSoThatTheInterpreterReadsItBack) {
    const QuoteCase cases[] = {
        {"", "", ""},
        {"/opt/belegwart/Distribution/java/bin/java", "/opt/belegwart/Distribution/java/bin/java",
         "/opt/belegwart/Distribution/java/bin/java"},
        {"C:\\cfg\\scenarios.xml", "'C:\\cfg\\scenarios.xml'", "C:\\cfg\\scenarios.xml"},
        {"a-b_c.d:e=f+g,h@i%j", "a-b_c.d:e=f+g,h@i%j", "\"a-b_c.d:e=f+g,h@i%%j\""},
        {"C:\\v\\a.jar;C:\\v\\b.jar", "'C:\\v\\a.jar;C:\\v\\b.jar'", "C:\\v\\a.jar;C:\\v\\b.jar"},
        {"/a b/c", "'/a b/c'", "\"/a b/c\""},
        {"\"quoted name\"", "'\"quoted name\"'", "\"\"\"quoted name\"\"\""},
        {"it's", "'it'\\''s'", "it's"},
        {"$(touch x)", "'$(touch x)'", "\"$(touch x)\""},
        {"`id`", "'`id`'", "`id`"},
        {"a;b&c|d", "'a;b&c|d'", "\"a;b&c|d\""},
        {"100%", "100%", "\"100%%\""},
        {"tab\there", "'tab\there'", "\"tab\there\""},
        {"line\nbreak", "'line\nbreak'", "\"linebreak\""},
        {"Müller", "'Müller'", "\"Müller\""},
        {"a^b!c<d>e(f)", "'a^b!c<d>e(f)'", "\"a^b!c<d>e(f)\""},
    };
    for (const QuoteCase& c : cases) {
        EXPECT_EQ(Conventions::Posix().quote(c.value), c.posix) << c.value;
        EXPECT_EQ(Conventions::Windows().quote(c.value), c.windows) << c.value;
    }
}

struct NameCase {
    const char* file;
    const char* suffix;
    const char* posix;
    const char* windows;
};

// Only the last extension is cut, and only after the last delimiter. POSIX treats just "/" as a
// delimiter, so a backslash is ordinary. Windows treats "\" and ":" as delimiters but not "/". So
// "C:\a.b\invoice" loses ".b\invoice" on POSIX, while on Windows "D:x.y:z" has no extension and
// the suffix is simply appended.
TEST(Conventions, ReplacesTheExtensionAfterTheLastFolderDelimiter) {
    const NameCase cases[] = {
        {"/a/invoice.xml", "-report.xml", "/a/invoice-report.xml", "/a/invoice-report.xml"},
        {"C:\\a\\invoice.xml", "-.html", "C:\\a\\invoice-.html", "C:\\a\\invoice-.html"},
        {"/a.b/invoice", "-.fo", "/a.b/invoice-.fo", "/a-.fo"}, // "/" is no delimiter on Windows
        {"C:\\a.b\\invoice", "-.fo", "C:\\a-.fo", "C:\\a.b\\invoice-.fo"},
        {"C:invoice", "-.pdf", "C:invoice-.pdf", "C:invoice-.pdf"},
        {"D:x.y:z", "-xr.xml", "D:x-xr.xml", "D:x.y:z-xr.xml"},
        {"/a/tmp.x.tmp", "-report.html", "/a/tmp.x-report.html", "/a/tmp.x-report.html"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(Conventions::Posix().withSuffix(c.file, c.suffix), c.posix) << c.file;
        EXPECT_EQ(Conventions::Windows().withSuffix(c.file, c.suffix), c.windows) << c.file;
    }
}

TEST(Conventions, FolderRules) {
    const Conventions& p = Conventions::Posix();
    const Conventions& w = Conventions::Windows();
    // A separator is only added when missing, and only the platform's own counts: "\" on POSIX and
    // "/" on Windows are ordinary characters, so one is still appended. An empty folder becomes
    // the bare separator.
    EXPECT_EQ(p.withTrailingSeparator("/opt/d"), "/opt/d/");
    EXPECT_EQ(p.withTrailingSeparator("/opt/d/"), "/opt/d/");
    EXPECT_EQ(p.withTrailingSeparator(""), "/");
    EXPECT_EQ(p.withTrailingSeparator("C:\\d\\"), "C:\\d\\/");
    EXPECT_EQ(w.withTrailingSeparator("C:\\d"), "C:\\d\\");
    EXPECT_EQ(w.withTrailingSeparator("C:\\d\\"), "C:\\d\\");
    EXPECT_EQ(w.withTrailingSeparator(""), "\\");
    EXPECT_EQ(w.withTrailingSeparator("C:/d/"), "C:/d/\\");
    EXPECT_EQ(p.withoutTrailingSeparator("/cfg/"), "/cfg");
    EXPECT_EQ(w.withoutTrailingSeparator("C:\\cfg\\"), "C:\\cfg");
    // folderOf keeps the trailing separator, and on Windows a drive prefix "C:" alone counts as
    // the folder.
    EXPECT_EQ(p.folderOf("/a b/invoice.xml"), "/a b/");
    EXPECT_EQ(w.folderOf("C:\\a\\invoice.xml"), "C:\\a\\");
    EXPECT_EQ(w.folderOf("C:invoice.xml"), "C:");
    EXPECT_EQ(p.native("fop/lib/x.jar"), "fop/lib/x.jar");
    // native turns "/" into "\" on Windows and leaves the path unchanged on POSIX.
    EXPECT_EQ(w.native("fop/lib/x.jar"), "fop\\lib\\x.jar");
    EXPECT_EQ(p.launcher(), "bin/java");
    EXPECT_EQ(w.launcher(), "bin\\java.exe");
    EXPECT_EQ(p.scriptSuffix(), ".sh");
    EXPECT_EQ(w.scriptSuffix(), ".bat");
    EXPECT_EQ(p.scriptLineEnd(), "\n");
    EXPECT_EQ(w.scriptLineEnd(), "\r\n");
}

} // namespace
} // namespace belegwart::platform
