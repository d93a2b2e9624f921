// The "Lookup Diagnosis" dialog: searching the server's lexicon and choosing a term from a tree.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TLexTreeNode;
class TTreeGridFrame;

namespace Ui {
class TfrmDovraLex;
}

// Looks a diagnosis up in the lexicon, dated with the visit date (the
// visit's server date as a number, -1 when there is none), in ICD-10-CM with
// UseICD10 and otherwise in SNOMED CT concepts mapped to ICD-9-CM (extended:
// the ICD-9-CM diagnoses). Shows the dialog modally over parent's window and
// returns the chosen term as a caret record (piece 1 the diagnosis code,
// piece 2 the text), or an empty text when the user cancelled.
QString LookupDiagnosis(bool UseICD10, double visitDate, QWidget *parent);

// The dialog: the search box txtSearch with "&Search" (cmdSearch), the label
// lblSelect and the tree grid tgfLex, "&Extend Search" (cmdExtendedSearch),
// "&OK" (cmdOK), "&Cancel" (cmdCancel) and the status line lblStatus. Which
// button answers Enter follows the lookup's own rules (no button is an auto
// default).
class TfrmDovraLex : public QDialog {
    Q_OBJECT

public:
    explicit TfrmDovraLex(QWidget *parent = nullptr);
    ~TfrmDovraLex() override;

    TfrmDovraLex(const TfrmDovraLex &) = delete;
    TfrmDovraLex &operator=(const TfrmDovraLex &) = delete;

    // What LookupDiagnosis sets before showing the dialog: the caption and
    // label of a diagnosis lookup, the date, the coding system and its texts,
    // and the extended search that diagnosis lookups start with.
    void SetDiagnosisLookup(bool UseICD10, double visitDate);

    // The chosen term's caret record; empty until OK.
    QString ResultText() const { return m_result; }
    bool ExtendedSearch() const { return m_extendedSearch; }
    QString CodingSystem() const { return m_codingSystem; }

    // The handlers.
    void txtSearchChange();
    void cmdSearchClick();
    void cmdExtendedSearchClick();
    void cmdOKClick();
    void cmdCancelClick();
    void tgfLextvChange();
    void tgfLextvClick();
    void tgfLextvDblClick();
    void tgfLextvEnter();
    void tgfLextvExit();
    void tgfLextvExpanding(QTreeWidgetItem *item);
    bool tgfLextvHint(QTreeWidgetItem *item) const;
    bool isNumeric(const QString &text) const;

    TTreeGridFrame *tgfLex() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Escape answers as Cancel does.
    void reject() override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void RunSearch();
    void FillTree(const QStringList &lines);
    void FitWidth();
    void ClearTree();
    // Makes button the default button (or none) and sets its enabled state.
    void setDefaultButton(QPushButton *button);
    void enableOK(bool enabled, bool makeDefault);
    bool realTermSelected() const;
    QWidget *ownerWindow() const;

    std::unique_ptr<Ui::TfrmDovraLex> m_ui;
    double m_visitDate = -1;
    bool m_UseICD10 = true;
    bool m_extendedSearch = false;
    QString m_codingSystem;
    QString m_result;
    bool m_shown = false;
};
