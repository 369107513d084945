// The setting "Maßgeblich": which verdict makes the report page's bottom line. A change decides
// the shown page anew without a check, a cancelled check brings back its page decided by the
// setting as it is now, and the choice outlives the window.

#include "app/TFM_Haupt.h"

#include "WindowFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace windowtest;
using belegwart::test::StandinTool;
using belegwart::test::StandinToolBehaviour;
using belegwart::workflow::DecisiveRules;

// Its own rules need the engine, which the stand-in tools lack: by them it gets no verdict,
// by the XRechnung rules the stand-in validator's.
const char* const Peppol =
    "<?xml version=\"1.0\"?>\n"
    "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"\n"
    "    xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">\n"
    "  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#"
    "urn:fdc:peppol.eu:2017:poacc:billing:3.0</cbc:CustomizationID>\n"
    "  <cbc:ProfileID>urn:fdc:peppol.eu:2017:poacc:billing:01:1.0</cbc:ProfileID>\n"
    "  <cbc:ID>P-1</cbc:ID>\n"
    "</Invoice>\n";

const std::string ByXRechnung = "Beurteilt nach den XRechnung-Regeln";
const std::string ByOwnStandard = "Beurteilt nach dem eigenen Standard der Rechnung";

TEST(Decisive, AChangeDecidesTheShownPageAnewAndTheChoiceIsRemembered) {
    Window w;
    w->show();
    EXPECT_EQ(w->DecisiveLabel->text(), QStringLiteral("Maßgeblich:"));
    EXPECT_EQ(w->cbDecisive->itemText(0), QStringLiteral("eigener Standard der Rechnung"));
    EXPECT_EQ(w->cbDecisive->itemText(1), QStringLiteral("XRechnung (öffentlicher Auftraggeber)"));
    EXPECT_EQ(w->Decisive(), DecisiveRules::OwnStandard);
    // Beside the rule-set choice, in sight and clear of every other control of the panel.
    for (QWidget* control : {static_cast<QWidget*>(w->DecisiveLabel), static_cast<QWidget*>(w->cbDecisive)}) {
        EXPECT_TRUE(control->isVisibleTo(w.window.get()));
        EXPECT_TRUE(w->Panel1->rect().contains(control->geometry()));
        for (QWidget* other : w->Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != w->DecisiveLabel && other != w->cbDecisive && other->isVisibleTo(w.window.get())) {
                EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                    << other->metaObject()->className();
            }
        }
    }
    w.dist->setVerdict(false, 2, 0);
    WriteFile(w.dir / "in/p.xml", Peppol);
    w->cbDecisive->setCurrentIndex(1);
    w->StartCheck(QString::fromStdString((w.dir / "in/p.xml").string()));
    ASSERT_TRUE(w.waitForCheck());
    std::string page = ReadFile(w.work() / "content.html");
    EXPECT_NE(page.find("E-Rechnung ungültig"), std::string::npos) << page;
    EXPECT_NE(page.find(ByXRechnung), std::string::npos);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("p.xml – E-Rechnung ungültig – Belegwart"));

    // Decided anew from the same facts: no tool runs.
    const auto calls = w.dist->calls().size();
    w->cbDecisive->setCurrentIndex(0);
    EXPECT_FALSE(w->CheckRunning());
    EXPECT_EQ(w.dist->calls().size(), calls);
    page = ReadFile(w.work() / "content.html");
    EXPECT_NE(page.find(ByOwnStandard), std::string::npos) << page;
    EXPECT_EQ(page.find("E-Rechnung ungültig"), std::string::npos) << page;
    EXPECT_FALSE(w->windowTitle().contains(QStringLiteral("E-Rechnung ungültig")));
    EXPECT_TRUE(PageShows(w->EdgeBrowser1, QString::fromStdString(ByOwnStandard)));

    // A check cancelled after a change of the setting brings back its page as now decided.
    w.dist->set(StandinTool::Validator, StandinToolBehaviour().withSleep(30));
    w->StartCheck(QString::fromStdString((w.dir / "in/p.xml").string()));
    ASSERT_TRUE(WaitUntil([&] { return w.dist->calls().size() > calls; }));
    w->cbDecisive->setCurrentIndex(1);
    w->ButtonCancel->click();
    ASSERT_TRUE(w.waitForCheck(15000));
    page = ReadFile(w.work() / "content.html");
    EXPECT_NE(page.find(ByXRechnung), std::string::npos) << page;
    EXPECT_NE(page.find("E-Rechnung ungültig"), std::string::npos);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("p.xml – E-Rechnung ungültig – Belegwart"));

    w.reopen();
    EXPECT_EQ(w->Decisive(), DecisiveRules::XRechnung);
    w->cbDecisive->setCurrentIndex(0);
    w.reopen();
    EXPECT_EQ(w->Decisive(), DecisiveRules::OwnStandard);
}

} // namespace
