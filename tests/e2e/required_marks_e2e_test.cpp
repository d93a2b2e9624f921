// A new patient's visit shows in yellow what must be filled in; each field loses its yellow once it is filled, and a
// text emptied again is yellow again.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QTest>

#include "common/widgets/WQCtrls.h"
#include "flowsheet/fAnticoagulator.h"
#include "startup_sim.h"

namespace {

bool yellow(const QWidget *field)
{
    return field->palette().color(QPalette::Base) == QColor(Qt::yellow);
}

TEST_F(StartupTest, ARequiredFieldLosesItsYellowOnceFilled)
{
    boxes.answer(IDYES); // add the patient to the file
    TfrmZavuruzoredaz &w = startFor(demo::NewPatient);
    ASSERT_EQ(w.loadStage(), 99);

    auto *goal = child<QComboBox>("cbxINRGoal");
    auto *duration = child<QLineEdit>("edtDur");
    auto *orientation = child<QLineEdit>("edtODate");
    auto *nextDraw = child<QDateEdit>("dtpNextApp");
    auto *standard = child<QRadioButton>("rbStand");
    auto *complex = child<QRadioButton>("rbComp");
    auto *indication = child<TWQComboBox>("cbxIndic");
    for (QWidget *field :
         std::initializer_list<QWidget *>{goal, duration, orientation, nextDraw, standard, complex, indication})
        EXPECT_TRUE(yellow(field)) << field->objectName().toStdString();

    goal->setCurrentIndex(goal->findText(QStringLiteral("2.0-3.0")));
    EXPECT_FALSE(yellow(goal));

    duration->setText(QStringLiteral("indefinite"));
    EXPECT_FALSE(yellow(duration));
    duration->clear();
    EXPECT_TRUE(yellow(duration));

    // Pre-filled with the server's date: marked until changed.
    EXPECT_FALSE(orientation->text().isEmpty());
    orientation->setText(QStringLiteral("12/29/26"));
    EXPECT_FALSE(yellow(orientation));

    nextDraw->setDate(nextDraw->date().addDays(14));
    EXPECT_FALSE(yellow(nextDraw));

    complex->setChecked(true);
    EXPECT_FALSE(yellow(standard));
    EXPECT_FALSE(yellow(complex));

    ASSERT_GT(indication->Items.Count(), 0);
    indication->setItemIndex(0);
    EXPECT_FALSE(yellow(indication));
    EXPECT_TRUE(yellow(child<QLineEdit>("edtSigDC"))); // still to be signed
}

} // namespace
