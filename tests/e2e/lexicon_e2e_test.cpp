// The diagnosis lookup against the demonstration server: an ICD-10-CM category expanded and a member chosen, and
// the ICD-9-CM path whose concept search finds nothing and turns to the ICD-9-CM diagnoses by itself.
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "broker/Trpcb.h"
#include "encounter/fDovraLex.h"
#include "encounter/mTreeGrid.h"
#include "signon_sim.h"
#include "support/ModalDriver.h"

namespace {

class LookupSimTest : public SignonSimTest {
protected:
    void SetUp() override
    {
        SignonSimTest::SetUp();
        EnsureBroker();
        AppBroker->AccessVerifyPreset = "PHARM1234;PHARM.5678";
        ASSERT_TRUE(ConnectAndSignOn(SignonContextName));
    }
    // Today as the server's date number.
    static double today()
    {
        const QDate d = QDate::currentDate();
        return (d.year() - 1700) * 10000 + d.month() * 100 + d.day();
    }
    static void search(TfrmDovraLex &w, const char *text)
    {
        QTest::keyClicks(w.findChild<QLineEdit *>("txtSearch"), text);
        QTest::keyClick(w.findChild<QLineEdit *>("txtSearch"), Qt::Key_Return);
    }
};

} // namespace

TEST_F(LookupSimTest, Icd10CategoryExpandsAndAMemberIsChosen)
{
    ModalDriver modals;
    modals.on<TfrmDovraLex>([](TfrmDovraLex &w) {
        search(w, "atrial fibrillation");
        QTreeWidget *tree = w.tgfLex()->tv();
        QTreeWidgetItem *category = nullptr;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == "Atrial fibrillation and flutter")
                category = tree->topLevelItem(i);
        ASSERT_NE(category, nullptr);
        EXPECT_EQ(category->child(0)->text(0), "Searching...");
        tree->expandItem(category);
        QTreeWidgetItem *chosen = nullptr;
        for (int i = 0; i < category->childCount(); ++i)
            if (category->child(i)->text(0) == "Paroxysmal atrial fibrillation")
                chosen = category->child(i);
        ASSERT_NE(chosen, nullptr);
        tree->setCurrentItem(chosen);
        QTest::mouseClick(w.findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
    });
    EXPECT_EQ(LookupDiagnosis(true, today(), nullptr), "I48.0^Paroxysmal atrial fibrillation^501002^ICD-10-CM");
    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_EQ(callsTo("WQWLEX GETI10DX").size(), 2u);
}

TEST_F(LookupSimTest, Icd9PathFallsBackToTheDiagnosesAndAsksForTheCodeOfALayTerm)
{
    ModalDriver modals;
    modals.on<TfrmDovraLex>([](TfrmDovraLex &w) {
        search(w, "blood clot in leg");
        ASSERT_NE(w.tgfLex()->SelectedNode(), nullptr);
        EXPECT_EQ(w.tgfLex()->SelectedNode()->text(0), "Blood clot in leg *");
        QTest::keyClick(w.tgfLex()->tv(), Qt::Key_Return);
    });
    EXPECT_EQ(LookupDiagnosis(false, today(), nullptr), "453.40^Blood clot in leg *");
    EXPECT_EQ(modals.pending(), 0u);
    EXPECT_EQ(callsTo("RODAREVU4 LEX").size(), 2u);
    EXPECT_EQ(callsTo("RODAREVU LEXCODE").size(), 1u);
}
