// The main window fits the screen: on a 1024 x 768 work area it opens inside it, frame and all; at its minimum size no
// header control overlaps another or leaves the window, the patient's name is shown whole, and the header's controls
// keep their places whatever the last-INR panel shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRect>
#include <QTest>
#include <QTextLayout>
#include <QTextOption>

#include <string>
#include <vector>

#include "flowsheet/fAnticoagulator.h"
#include "startup_sim.h"

namespace {

// The header's controls a clinician reads side by side.
const char *const kHeaderControls[] = {"pnlPatient", "lblAutoPrim", "lblAutoPrimText", "lblAutoSec", "lblAutoSecText",
                                       "lblIndic",   "cbxIndic",    "lblINRGoal",      "cbxINRGoal", "lblSite",
                                       "cbxSite",    "gbxContact",  "pnlStatus"};
const char *const kPatientControls[] = {"lblPname", "lblSSN", "pnlINR"};

class WindowFitTest : public StartupTest {
protected:
    // The window, started for the established patient under a long name,
    // shown at its minimum size.
    TfrmZavuruzoredaz &startAtMinimum()
    {
        sql("UPDATE patients SET name = 'FITZGERALD-MONTGOMERY,CHRISTOPHER ALEXANDER' WHERE dfn = 101");
        TfrmZavuruzoredaz &w = startFor(demo::Established);
        EXPECT_EQ(w.loadStage(), 99);
        w.show();
        w.resize(w.minimumSizeHint());
        QApplication::processEvents();
        return w;
    }
    // The rectangle of the named control in window coordinates; empty when
    // it is hidden.
    QRect rectOf(TfrmZavuruzoredaz &w, const char *name)
    {
        auto *control = child<QWidget>(name);
        EXPECT_NE(control, nullptr) << name;
        if (control == nullptr || !control->isVisible())
            return {};
        return QRect(control->mapTo(&w, QPoint(0, 0)), control->size());
    }
    void expectApartAndInside(TfrmZavuruzoredaz &w, const QRect &inside, const std::vector<const char *> &names)
    {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const QRect a = rectOf(w, names[i]);
            if (a.isEmpty())
                continue;
            EXPECT_TRUE(inside.contains(a)) << names[i] << " leaves its place";
            for (std::size_t j = i + 1; j < names.size(); ++j) {
                const QRect b = rectOf(w, names[j]);
                EXPECT_FALSE(!b.isEmpty() && a.intersects(b)) << names[i] << " overlaps " << names[j];
            }
        }
    }
};

TEST_F(WindowFitTest, OnA1024By768WorkAreaTheWindowOpensInsideIt)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    const QRect workArea(0, 0, 1024, 768);
    w.PlaceOnWorkArea(workArea);
    w.show();
    QApplication::processEvents();
    // A desktop's title bar and borders around it.
    EXPECT_TRUE(workArea.contains(w.geometry().marginsAdded(QMargins(4, 30, 4, 4))))
        << w.geometry().x() << "," << w.geometry().y() << " " << w.width() << "x" << w.height();
    EXPECT_GE(w.width(), w.minimumSizeHint().width());
    EXPECT_GE(w.height(), w.minimumSizeHint().height());
}

TEST_F(WindowFitTest, AtTheMinimumSizeNoHeaderControlOverlapsAnother)
{
    TfrmZavuruzoredaz &w = startAtMinimum();
    EXPECT_LE(w.width(), 1016);
    EXPECT_LE(w.height(), 734);
    expectApartAndInside(w, w.rect(),
                         std::vector<const char *>(std::begin(kHeaderControls), std::end(kHeaderControls)));
    expectApartAndInside(w, rectOf(w, "pnlPatient"),
                         std::vector<const char *>(std::begin(kPatientControls), std::end(kPatientControls)));

    // The other-goal group takes the contact group's place, and the
    // automatic indications take their rows, without overlapping either.
    for (const char *name : {"lblAutoPrim", "lblAutoPrimText", "lblAutoSec", "lblAutoSecText"})
        child<QWidget>(name)->show();
    child<QLabel>("lblAutoPrimText")->setText(QStringLiteral("Long-term (current) use of anticoagulants"));
    child<QWidget>("gbxContact")->hide();
    child<QWidget>("gbxINRset")->show();
    QApplication::processEvents();
    std::vector<const char *> names(std::begin(kHeaderControls), std::end(kHeaderControls));
    names.push_back("gbxINRset");
    expectApartAndInside(w, w.rect(), names);
}

TEST_F(WindowFitTest, ThePatientsNameIsShownWhole)
{
    TfrmZavuruzoredaz &w = startAtMinimum();
    auto *name = child<QLabel>("lblPname");
    EXPECT_EQ(name->text(), "FITZGERALD-MONTGOMERY,CHRISTOPHER ALEXANDER ");
    // Laid out as the label wraps it, no line is wider than the label.
    QTextLayout layout(name->text(), name->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(name->width());
        EXPECT_LE(line.naturalTextWidth(), name->width()) << line.textStart();
    }
    layout.endLayout();
    EXPECT_GE(name->height(), name->heightForWidth(name->width()));
    EXPECT_TRUE(rectOf(w, "pnlPatient").contains(rectOf(w, "lblPname")));
}

TEST_F(WindowFitTest, TheHeaderKeepsItsPlacesWhateverTheLastINRShows)
{
    TfrmZavuruzoredaz &w = startAtMinimum();
    std::vector<QRect> before;
    for (const char *n : kHeaderControls)
        before.push_back(rectOf(w, n));
    child<QLabel>("lblINRval")->setText(QStringLiteral("10.5"));
    child<QLabel>("lblINRdt")->setText(QStringLiteral("11/30/26"));
    QApplication::processEvents();
    for (std::size_t i = 0; i < std::size(kHeaderControls); ++i)
        EXPECT_EQ(rectOf(w, kHeaderControls[i]), before[i]) << kHeaderControls[i];
    // The panel's own texts are not squeezed.
    for (const char *name : {"lblLastINR", "lblINRval", "lblINRdt"})
        EXPECT_GE(child<QLabel>(name)->width(), child<QLabel>(name)->sizeHint().width()) << name;
    expectApartAndInside(w, rectOf(w, "pnlPatient"),
                         std::vector<const char *>(std::begin(kPatientControls), std::end(kPatientControls)));
}

} // namespace
