// What one window shows stays its own: two windows of one program keep their results apart,
// nothing is written beside the program, and a cancelled file dialog changes nothing.

#include "app/TFM_Haupt.h"

#include "WindowFixture.h"

#include <QPlainTextEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using namespace windowtest;

const char* const Rejected =
    "<?xml version=\"1.0\"?>\n"
    "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"\n"
    "    xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n"
    "  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#"
    "urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>\n"
    "  <cbc:ID>ABGELEHNT-1</cbc:ID><!-- STANDIN-REJECT -->\n"
    "</Invoice>\n";
const char* const Accepted =
    "<?xml version=\"1.0\"?>\n"
    "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"\n"
    "    xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n"
    "  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#"
    "urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>\n"
    "  <cbc:ID>ANGENOMMEN-2</cbc:ID>\n"
    "</Invoice>\n";

std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

TEST(Separation, TwoWindowsOfOneProgramKeepTheirResultsApart) {
    Window first;
    WriteFile(first.dir / "in/abgelehnt.xml", Rejected);
    WriteFile(first.dir / "in/angenommen.xml", Accepted);
    const auto programFolder = Names(first.dir.path());
    first->show();
    first->StartCheck(Q(first.dir / "in/abgelehnt.xml"));
    ASSERT_TRUE(first.waitForCheck());
    ASSERT_FALSE(first->LastReport().accepted);

    // A second window of the same program, checking another invoice.
    TFM_Haupt second(Q(first.dir / "belegwart"), first.hooks);
    second.show();
    EXPECT_NE(second.Layout().WebBrowserContentFilename, first->Layout().WebBrowserContentFilename);
    second.StartCheck(Q(first.dir / "in/angenommen.xml"));
    ASSERT_TRUE(WaitUntil([&] { return !second.CheckRunning(); }, 60000));
    ASSERT_TRUE(second.LastReport().accepted);

    // The first window still saves its own report.
    first.saveAs = Q(first.dir / "bericht.html");
    first->SaveReportClick();
    const std::string saved = ReadFile(first.dir / "bericht.html");
    EXPECT_NE(saved.find("abgelehnt.xml"), std::string::npos);
    EXPECT_NE(saved.find("E-Rechnung ungültig"), std::string::npos);
    EXPECT_EQ(saved.find("angenommen.xml"), std::string::npos);
    EXPECT_EQ(saved.find("E-Rechnung gültig"), std::string::npos);

    // Nothing of either window beside the program: only the saved report is new.
    auto now = Names(first.dir.path());
    now.erase("bericht.html");
    now.erase("einstellungen.ini"); // the tests' stand-in for the user's settings
    EXPECT_EQ(now, programFolder);
    // Each window's folder goes with it.
    const auto secondFolder = std::filesystem::path(second.Layout().WebBrowserContentFilename).parent_path();
    EXPECT_TRUE(std::filesystem::exists(secondFolder / "content2.html"));
    second.close();
}

TEST(Separation, AWindowsWorkingFolderGoesWithIt) {
    std::filesystem::path folder;
    {
        Window w;
        folder = w.work();
        EXPECT_NE(folder.parent_path(), w.dir.path());
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(Separation, CancelInTheOpenDialogKeepsTheResult) {
    Window w;
    w->show();
    WriteFile(w.dir / "in/r.xml", Rejected);
    w.chosen = Q(w.dir / "in/r.xml");
    ASSERT_TRUE(w.runCheck());
    ASSERT_TRUE(PageShows(w->EdgeBrowser1, QStringLiteral("E-Rechnung ungültig")));
    const QString title = w->windowTitle();
    const QString log = w->Memo3->toPlainText();
    const QUrl urls[] = {w->EdgeBrowser1->url(), w->EdgeBrowser2->url(), w->EdgeBrowser3->url()};
    w->PageControl1->setCurrentIndex(1);

    w.chosen.reset(); // "Abbrechen" in the dialog
    w->Action_XRechnung_tst->trigger();
    EXPECT_FALSE(w->CheckRunning());
    EXPECT_EQ(w->windowTitle(), title);
    EXPECT_EQ(w->Memo3->toPlainText(), log);
    EXPECT_EQ(w->PageControl1->currentIndex(), 1);
    EXPECT_EQ(w->EdgeBrowser1->url(), urls[0]);
    EXPECT_EQ(w->EdgeBrowser2->url(), urls[1]);
    EXPECT_EQ(w->EdgeBrowser3->url(), urls[2]);
    EXPECT_TRUE(PageShows(w->EdgeBrowser1, QStringLiteral("E-Rechnung ungültig")));
}

} // namespace
