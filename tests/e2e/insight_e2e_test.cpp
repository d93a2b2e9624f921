// The advisory figures of demonstration patients against a hand computation from the store's rows: time in range
// over six months and the whole history, the poor-control badge, and the weekly change with the nomogram's row.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "common/ShortDate.h"
#include "sim/SimDates.h"
#include "startup_sim.h"

namespace {

struct Row {
    QDate date;
    double value = 0;
};

// Time in range worked out step by step: each interval of 56 days or less
// walked in hundredths of a day at its straight-line value, the steps before
// `from` left out.
struct HandFigure {
    double in = 0, above = 0, below = 0;
    double percent() const { return 100 * in / (in + above + below); }
};

HandFigure byHand(const std::vector<Row> &rows, double low, double high, const QDate &from)
{
    HandFigure f;
    constexpr int steps = 100;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const qint64 days = rows[i - 1].date.daysTo(rows[i].date);
        if (days > 56)
            continue;
        for (qint64 k = 0; k < days * steps; ++k) {
            const double t = (double(k) + 0.5) / double(days * steps);
            if (from.isValid() && rows[i - 1].date.addDays(k / steps) < from)
                continue;
            const double v = rows[i - 1].value + (rows[i].value - rows[i - 1].value) * t;
            (v > high ? f.above : v < low ? f.below : f.in) += 1;
        }
    }
    return f;
}

class InsightE2ETest : public StartupTest {
protected:
    // The patient's flow-sheet INRs as the store holds them, oldest first.
    std::vector<Row> storedINRs(int dfn)
    {
        sim::Db db(dbPath(), sim::Db::OpenMode::ExistingOnly);
        sim::DbStatement st(db.handle(), "SELECT entry_date, inr FROM entries WHERE dfn = ? AND deleted = 0 "
                                         "AND inr <> '' ORDER BY entry_date, entry_number");
        st.bind(1, std::int64_t{dfn});
        std::vector<Row> rows;
        while (st.step()) {
            const auto date = sim::ParseIsoDate(st.text(0));
            bool ok = false;
            const double value = QString::fromStdString(st.text(1)).toDouble(&ok);
            if (date && ok)
                rows.push_back({*date, value});
        }
        return rows;
    }

    QString text(const char *name) { return child<QLabel>(name)->text(); }

    // The shown whole percent agrees with the hand figure.
    static void expectPercent(const QString &shown, double expected, const char *what)
    {
        ASSERT_TRUE(shown.endsWith(u'%')) << what << ": " << shown.toStdString();
        const double value = shown.chopped(1).toDouble();
        EXPECT_LE(std::abs(value - expected), 0.51)
            << what << ": shown " << shown.toStdString() << ", by hand " << expected;
    }

    void checkPatient(int dfn)
    {
        const std::vector<Row> rows = storedINRs(dfn);
        ASSERT_GT(rows.size(), 10u);
        const std::string goal = sqlText("SELECT goal FROM ac_patients WHERE dfn = ?", {std::int64_t{dfn}});
        ASSERT_EQ(goal, "2.0-3.0");
        const QDate start =
            *sim::ParseIsoDate(sqlText("SELECT start_date FROM ac_patients WHERE dfn = ?", {std::int64_t{dfn}}));

        TfrmZavuruzoredaz &w = startFor(dfn);
        ASSERT_EQ(w.loadStage(), 99);
        const QDate today = Today();

        const HandFigure recent = byHand(rows, 2.0, 3.0, today.addMonths(-6));
        const HandFigure all = byHand(rows, 2.0, 3.0, QDate());
        expectPercent(text("lblTTR6"), recent.percent(), "6 months");
        expectPercent(text("lblTTRAll"), all.percent(), "all");
        const QString split = text("lblTTR6Split").trimmed();
        EXPECT_TRUE(split.startsWith("above ")) << split.toStdString();
        EXPECT_EQ(child<QLabel>("lblTTR6")->accessibleName(),
                  "Time in therapeutic range, last 6 months: " + text("lblTTR6"));
        EXPECT_TRUE(child<QLabel>("lblTTRAll")->toolTip().contains("goal history is not loaded"));

        // The markers by hand: the six months' values, and time in range
        // from six weeks after the start.
        int above5 = 0, above8 = 0, below15 = 0;
        for (const Row &r : rows) {
            if (r.date < today.addMonths(-6) || r.date > today)
                continue;
            above5 += r.value > 5;
            above8 += r.value > 8;
            below15 += r.value < 1.5;
        }
        const HandFigure maintenance = byHand(rows, 2.0, 3.0, start.addDays(42));
        QStringList expected;
        if (maintenance.percent() < 65)
            expected << "Time in range below 65%";
        if (above5 >= 2)
            expected << "2 or more INRs above 5 in 6 months";
        else if (above8 >= 1)
            expected << "An INR above 8 in 6 months";
        if (below15 >= 2)
            expected << "2 or more INRs below 1.5 in 6 months";
        auto *badge = child<QLabel>("lblPoorControl");
        EXPECT_EQ(badge->isVisibleTo(child<QGroupBox>("gbxPC")), !expected.isEmpty());
        EXPECT_EQ(badge->text(), expected.isEmpty() ? QString() : "Poor control: " + expected.join("; "));
        EXPECT_TRUE(badge->accessibleDescription().contains("NG196"));
        // Six weeks after the start lie more than six months back: assessable.
        const QString ttrShown = QString::number(std::round(maintenance.percent() * 10) / 10, 'f', 1);
        EXPECT_TRUE(badge->accessibleDescription().startsWith(
            (maintenance.percent() < 65 ? "Holds: time in range " : "Clear: time in range ") + ttrShown + "% since " +
            FormatShortDate(start.addDays(42))))
            << badge->accessibleDescription().toStdString();

        // The dosing group: the day boxes come from the last entry, so no change yet.
        const std::string twd = sqlText("SELECT twd FROM entries WHERE dfn = ? AND deleted = 0 "
                                        "ORDER BY entry_number DESC LIMIT 1",
                                        {std::int64_t{dfn}});
        EXPECT_EQ(text("lblWeekChange"), "Weekly change: no change");
        const QString inr = child<QLabel>("lblINRval")->text();
        const double x = inr.toDouble();
        const char *row = x < 2.0    ? "below 2.0"
                          : x <= 3.0 ? "2.0-3.0"
                          : x <= 3.5 ? "above 3.0 to 3.5"
                          : x <= 4.0 ? "above 3.5 to 4.0"
                                     : "above 4.0";
        EXPECT_TRUE(text("lblNomogram").startsWith("Nomogram for INR " + inr + " (" + row + "): "))
            << text("lblNomogram").toStdString();

        // One more 2.5 mg on Sunday, as a user types it.
        QLineEdit *sunday = child<QLineEdit>("edtCMSun");
        const double before = sunday->text().toDouble();
        sunday->setText(QString::number(before + 2.5));
        const double last = std::stod(twd);
        const double percent = std::round(250.0 / last * 10) / 10;
        EXPECT_EQ(text("lblWeekChange"), "Weekly change: +2.5 mg (+" + QString::number(percent) + "%)");
    }
};

TEST_F(InsightE2ETest, EstablishedPatientFiguresAgreeWithTheStore)
{
    checkPatient(demo::Established);
}

TEST_F(InsightE2ETest, TenYearPatientFiguresAgreeWithTheStore)
{
    checkPatient(demo::LongHistory);
}

TEST_F(InsightE2ETest, NewPatientShowsNoBandAndHidesTheFigures)
{
    boxes.answer(IDYES); // add the patient to the file
    TfrmZavuruzoredaz &w = startFor(demo::NewPatient);
    ASSERT_EQ(w.loadStage(), 99);
    EXPECT_TRUE(child<QGroupBox>("gbxPC")->isHidden());
    EXPECT_TRUE(child<QLabel>("lblNomogram")->isHidden());
    EXPECT_EQ(child<QLabel>("lblWeekChange")->text(), "Weekly change: none to compare");
}

} // namespace
