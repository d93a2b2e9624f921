// What closing would lose: the kinds of work that differ between the read at the end of start-up and the read at
// closing, and the question that names them.
#include <gtest/gtest.h>

#include "common/MessageBox.h"
#include "flowsheet/mUnfiledWork.h"

namespace {

TVisitWork startedWith()
{
    TVisitWork work;
    work.INR = {"2.4", "05/02/24", "edtNewInr="};
    work.Dosing = {"edtCMSun=5", "edtCMMon=5", "cboPS=5 MG"};
    work.Comments = {"memNCom=", "edtPtNote="};
    work.Complication = {"ckbMinorC=0", "0"};
    work.Reminder = {""};
    work.Preferences = {"ckbSA=1", "2.0-3.0", "ATRIAL FIBRILLATION"};
    return work;
}

struct ChangeCase {
    const char *name;
    void (*change)(TVisitWork &);
    QList<TWorkKind> expected;
};

TEST(UnfiledWork, EachChangedKindIsNamedOnceInItsOrder)
{
    const ChangeCase cases[] = {
        {"nothing", [](TVisitWork &) {}, {}},
        {"an INR typed", [](TVisitWork &w) { w.INR[2] = "edtNewInr=2.9"; }, {TWorkKind::INR}},
        {"one day's dose", [](TVisitWork &w) { w.Dosing[1] = "edtCMMon=7.5"; }, {TWorkKind::Dosing}},
        {"a comment", [](TVisitWork &w) { w.Comments[0] = "memNCom=bruising"; }, {TWorkKind::Comments}},
        {"a complication", [](TVisitWork &w) { w.Complication[0] = "ckbMinorC=1"; }, {TWorkKind::Complication}},
        {"a reminder",
         [](TVisitWork &w) {
             w.Reminder = {"call", "2030-01-02"};
         },
         {TWorkKind::Reminder}},
        {"a preference", [](TVisitWork &w) { w.Preferences[0] = "ckbSA=0"; }, {TWorkKind::Preferences}},
        {"a value dropped", [](TVisitWork &w) { w.Dosing.removeLast(); }, {TWorkKind::Dosing}},
        {"several, listed in kind order",
         [](TVisitWork &w) {
             w.Preferences[1] = "2.5-3.5";
             w.Comments[1] = "edtPtNote=seen";
             w.INR[0] = "3.1";
         },
         {TWorkKind::INR, TWorkKind::Comments, TWorkKind::Preferences}},
        {"changed and changed back",
         [](TVisitWork &w) {
             w.Dosing[0] = "edtCMSun=10";
             w.Dosing[0] = "edtCMSun=5";
         },
         {}},
    };
    for (const ChangeCase &c : cases) {
        TVisitWork now = startedWith();
        c.change(now);
        EXPECT_EQ(ChangedWork(startedWith(), now), c.expected) << c.name;
    }
}

TEST(UnfiledWork, QuestionListsWhatWouldBeLostAndDefaultsToNo)
{
    const TMessage question =
        UnfiledWorkQuestion({TWorkKind::INR, TWorkKind::Dosing, TWorkKind::Comments, TWorkKind::Complication,
                             TWorkKind::Reminder, TWorkKind::Preferences});
    EXPECT_EQ(question.Text, "This visit has changes that have not been filed:\r\n"
                             "\r\n    - the INR"
                             "\r\n    - the dosing"
                             "\r\n    - the comments"
                             "\r\n    - the complication"
                             "\r\n    - the reminder"
                             "\r\n    - the patient preferences"
                             "\r\n\r\nClosing now discards them. Close Tandeo anyway?");
    EXPECT_EQ(question.Caption, "Discard Unfiled Changes?");
    EXPECT_EQ(question.Flags, MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2);

    EXPECT_EQ(UnfiledWorkQuestion({TWorkKind::Dosing}).Text,
              "This visit has changes that have not been filed:\r\n\r\n    - the dosing"
              "\r\n\r\nClosing now discards them. Close Tandeo anyway?");
}

} // namespace
