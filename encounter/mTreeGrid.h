// The tree grid frame of the diagnosis lookup: a titled tree of lexicon terms and the hint area below it that
// shows the selected term's description, code and target code.
#pragma once

#include <QString>
#include <QTreeWidgetItem>
#include <QWidget>

#include <memory>

#include "encounter/mLexicon.h"

class QLabel;
class QPlainTextEdit;
class QTreeWidget;

namespace Ui {
class TTreeGridFrame;
}

// A node of the lookup's tree: its text and the term's fields.
class TLexTreeNode : public QTreeWidgetItem {
public:
    explicit TLexTreeNode(const TLexTermFields &fields);

    const TLexTermFields &Fields() const { return m_fields; }
    QString LexIEN() const { return m_fields.LexIEN; }
    QString Code() const { return m_fields.Code; }
    QString CodeSys() const { return m_fields.CodeSys; }
    QString CodeIEN() const { return m_fields.CodeIEN; }
    QString Description() const { return m_fields.Description(); }
    QString TargetCode() const { return m_fields.TargetCode; }

    // Sorting the tree orders terms as LexTermLess does.
    bool operator<(const QTreeWidgetItem &other) const override;

private:
    TLexTermFields m_fields;
};

// The frame: the title panel pnlTop with stTitle, the read-only tree tv
// (whole-row selection, hot tracking, indent 19), the spacer pnlSpace and the
// hint panel pnlHint with its rows description (pnlDescText, mmoDesc), code
// (pnlCodeSys, mmoCode) and target code (pnlTargetCodeSys, mmoTargetCode).
class TTreeGridFrame : public QWidget {
    Q_OBJECT

public:
    explicit TTreeGridFrame(QWidget *parent = nullptr);
    ~TTreeGridFrame() override;

    TTreeGridFrame(const TTreeGridFrame &) = delete;
    TTreeGridFrame &operator=(const TTreeGridFrame &) = delete;

    QTreeWidget *tv() const;
    QLabel *stTitle() const;
    QWidget *pnlHint() const;
    QPlainTextEdit *mmoDesc() const;
    QPlainTextEdit *mmoCode() const;
    QPlainTextEdit *mmoTargetCode() const;

    // Settings; each change arranges the hint area again.
    bool ShowDescription() const { return m_showDescription; }
    void setShowDescription(bool show);
    bool ShowCode() const { return m_showCode; }
    void setShowCode(bool show);
    bool ShowTargetCode() const { return m_showTargetCode; }
    void setShowTargetCode(bool show);
    int HorizSpace() const { return m_horizSpace; }
    void setHorizSpace(int pixels);
    int VertSpace() const { return m_vertSpace; }
    void setVertSpace(int pixels);
    QString CodeCaption() const;
    void setCodeCaption(const QString &caption);
    QString TargetCodeCaption() const;
    void setTargetCodeCaption(const QString &caption);

    // The target code row's own panel: an extended search hides it while its
    // setting stays; a hidden row takes no room.
    void setTargetRowVisible(bool visible);
    bool TargetRowVisible() const { return m_targetRowVisible; }

    // The selected node, or null.
    TLexTreeNode *SelectedNode() const;
    // Selects the first node, in the tree's order, whose text up to any " *"
    // equals the text without regard to case (placeholders are never
    // chosen), makes it visible and returns it; null when none does.
    TLexTreeNode *FindNode(const QString &text);
    // The hint area from the selected node: the description, the code with
    // its coding system as caption, the target code; cleared without a
    // selection. Then ArrangeHint.
    void UpdateHint();
    // Row heights from the wrapped line counts, rows one below the other,
    // the caption column as wide as the widest shown caption.
    void ArrangeHint();
    // The number of lines the memo's text wraps to at the memo's width.
    int WrappedLineCount(const QPlainTextEdit *memo) const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row;
    Row row(int index) const;

    std::unique_ptr<Ui::TTreeGridFrame> m_ui;
    bool m_showDescription = true;
    bool m_showCode = true;
    bool m_showTargetCode = true;
    bool m_targetRowVisible = true;
    int m_horizSpace = 0;
    int m_vertSpace = 0;
    bool m_arranging = false;
};
