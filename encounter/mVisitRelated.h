// The visit-related questions frame of the encounter window.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfraVisitRelated;
}

// The group "Visit Related To" (gbVisitRelatedTo): for each of the eight
// questions a Yes box (chk..Yes, drawn narrow so that only the box shows under
// the "Yes" heading) and a No box (chk..No, whose caption is the row text),
// in the rows SC, CV, AO, IR, EC, SHAD, MST, HNC. Each box carries its number
// in the dynamic property "Tag": Yes 1 to 8 and No 11 to 18 in the question
// order SC, AO, IR, EC, MST, HNC, CV, SHAD.
class TfraVisitRelated : public QWidget {
    Q_OBJECT

public:
    explicit TfraVisitRelated(QWidget *parent = nullptr);
    ~TfraVisitRelated() override;

    TfraVisitRelated(const TfraVisitRelated &) = delete;
    TfraVisitRelated &operator=(const TfraVisitRelated &) = delete;

private:
    std::unique_ptr<Ui::TfraVisitRelated> m_ui;
};
