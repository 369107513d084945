// The window with the real tools and the resident engine: a ZUGFeRD invoice is judged by its own
// standard first, the XRechnung rules' verdict below it; files that hold no invoice end in a
// report page that says so.

#include "app/TFM_Haupt.h"

#include "core/runner/RunnerChoice.h"

#include "WindowFixture.h"

#include <QComboBox>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace windowtest;
namespace fs = std::filesystem;

// Empty when the engine or the profile rules are not installed.
fs::path RealDistribution() {
    const fs::path distribution = fs::path(BELEGWART_BIN_DIR) / "Distribution";
    return fs::exists(distribution / "engine/belegwart-engine.jar") &&
                   fs::exists(distribution / "profile-rules")
               ? distribution
               : fs::path();
}

// As the program starts it: the resident engine, which alone has the own standards' rules.
void StartEngine(Window& w) {
    w->Hooks().chooseRunner = [](const belegwart::runner::RunnerChoiceSettings& settings) {
        return belegwart::runner::ChooseRunner(settings);
    };
    w->StartToolEngine();
}

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// A real check takes a while on a busy machine, the engine's first one longest.
constexpr int CheckTime = 600000;

TEST(RealTools, AValidZugferdInvoiceIsValidByItsOwnStandardAndRejectedByTheXRechnungRules) {
    if (RealDistribution().empty() || TestData().empty()) {
        GTEST_SKIP() << "Werkzeuge (installtools.sh) oder gemeinsame Testdaten fehlen";
    }
    Window w(false, RealDistribution());
    w->show();
    StartEngine(w);
    w->StartCheck(Q(TestData() / "zugferd-pdf/zugferd_2p0_BASIC_Rechnungskorrektur.pdf"));
    ASSERT_TRUE(w.waitForCheck(CheckTime));
    EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
    QString page = QString::fromStdString(ReadFile(w.work() / "content.html"));
    const auto valid = page.indexOf(QStringLiteral("E-Rechnung gültig"));
    const auto xrechnung = page.indexOf(QRegularExpression(QStringLiteral(
        "XRechnung \\d\\.\\d\\.\\d \\([^)]*öffentliche Auftraggeber\\): (abgelehnt|nicht erfüllt)")));
    EXPECT_GE(valid, 0) << page.toStdString();
    EXPECT_GT(xrechnung, valid) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("ZUGFeRD"))) << page.toStdString();
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("E-Rechnung gültig")))
        << w->windowTitle().toStdString();

    w->cbDecisive->setCurrentIndex(1);
    EXPECT_FALSE(w->CheckRunning());
    EXPECT_TRUE(PageShows(w->EdgeBrowser1, QStringLiteral("E-Rechnung ungültig")));
    page = QString::fromStdString(ReadFile(w.work() / "content.html"));
    EXPECT_FALSE(page.contains(QStringLiteral("E-Rechnung gültig"))) << page.toStdString();
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("E-Rechnung ungültig")));
}

TEST(RealTools, FilesThatHoldNoInvoiceEndInTheReportPage) {
    if (RealDistribution().empty() || TestData().empty()) {
        GTEST_SKIP() << "Werkzeuge (installtools.sh) oder gemeinsame Testdaten fehlen";
    }
    const struct {
        const char* file;
        const char* what;
    } cases[] = {
        {"zugferd-pdf/pdf_plain.pdf", "Keine Rechnung: PDF-Datei ohne eingebettete Rechnung"},
        {"peppol/not-invoices/Order_sc1.xml", "Keine Rechnung: Bestellung"},
    };
    Window w(false, RealDistribution());
    w->show();
    StartEngine(w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        w->StartCheck(Q(TestData() / c.file));
        ASSERT_TRUE(w.waitForCheck(CheckTime));
        EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join(QLatin1Char('\n')).toStdString();
        const QString page = QString::fromStdString(ReadFile(w.work() / "content.html"));
        EXPECT_TRUE(page.contains(QString::fromUtf8(c.what))) << page.toStdString();
        EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Keine Rechnung")));
        EXPECT_TRUE(PageShows(w->EdgeBrowser1, QString::fromUtf8(c.what)));
    }
}

} // namespace
