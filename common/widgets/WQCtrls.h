// List controls whose items are caret records: the list box TWQListBox, the
// combo box TWQComboBox (edit TWQComboEdit, inner list, drop-down panel
// TWQDropPanel), the item tip TItemTip shared by all lists, the edit with an
// accessible caption TCaptionEdit and the proportional panel TWQAutoPanel.
//
// Bases, for forms that promote widgets to these classes:
//   TWQListBox    <- QListWidget      TWQComboBox  <- QFrame
//   TCaptionEdit  <- QLineEdit        TWQAutoPanel <- QFrame
//   TWQComboEdit  <- QLineEdit        TWQDropPanel <- QFrame (a top-level tool tip window)
//   TItemTip      <- QWidget (a top-level tool tip window)
// Properties such as Pieces, TabPositions, Caption or ListItemsOnly are Qt
// properties too, so a form may also set them as dynamic properties.
//
// Events are signals named as the events (OnChange, OnClick, ...). OnChange
// also fires for changes made by code, as each property's comment says.
#pragma once

#include <QChar>
#include <QColor>
#include <QFrame>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "common/widgets/WQCtrlsText.h"

class QLabel;
class QTimer;
class QToolButton;
class TWQListBox;
class TWQComboBox;

// The accessible caption of a control: an invisible static text of zero size
// beside the control on the same parent, the control's buddy, so that a
// screen reader reads it as the control's label. The control's accessible
// name is set to the same text.
class TWQCaptionHolder {
public:
    TWQCaptionHolder() = default;
    TWQCaptionHolder(const TWQCaptionHolder &) = delete;
    TWQCaptionHolder &operator=(const TWQCaptionHolder &) = delete;
    ~TWQCaptionHolder();

    QString text() const { return m_caption; }
    // Sets the caption of owner; names also get the caption as accessible name.
    void set(QWidget *owner, const QString &caption, const QList<QWidget *> &names);
    // Puts the static text on owner's parent again after owner moved to
    // another parent.
    void follow(QWidget *owner);

private:
    QString m_caption;
    QPointer<QLabel> m_label;
};

// The items of a list: each has its full record (item i of the list), the
// display text derived from it and an object reference the list does not own.
// Every change keeps the three in step and the list's OnChange informed.
class TWQListItems {
public:
    explicit TWQListItems(TWQListBox *list) : m_list(list) {}
    TWQListItems(const TWQListItems &) = delete;
    TWQListItems &operator=(const TWQListItems &) = delete;

    int Count() const;
    // The full record of item index.
    QString Strings(int index) const;
    QString operator[](int index) const { return Strings(index); }
    // The text the list shows for item index.
    QString DisplayText(int index) const;
    QStringList Records() const;

    // Adds a record (at its sorted place when the list is sorted) and
    // returns its index.
    int Add(const QString &record);
    int AddObject(const QString &record, QObject *object);
    void AddStrings(const QStringList &records);
    // Inserts a record before index (0..Count); a sorted list puts it at its
    // sorted place instead.
    void Insert(int index, const QString &record);
    void InsertObject(int index, const QString &record, QObject *object);
    // Replaces the record of item index, keeping its object and the selection.
    void Put(int index, const QString &record);
    void Delete(int index);
    void Clear();
    // Replaces every item: by these records (without objects), or by the
    // records and objects of another list.
    void Assign(const QStringList &records);
    void Assign(const TWQListItems &other);

    // The first item whose display text equals text, ignoring case (the
    // full records are not compared); -1 when there is none.
    int IndexOf(const QString &text) const;
    int IndexOfObject(const QObject *object) const;

    QObject *Objects(int index) const;
    void PutObject(int index, QObject *object);

private:
    TWQListBox *m_list;
};

// List box of caret records (a single-selection list). Item i of Items is its
// full record; the list shows the chosen Pieces at TabPositions.
class TWQListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(QString Pieces READ Pieces WRITE setPieces)
    Q_PROPERTY(QString TabPositions READ TabPositions WRITE setTabPositions)
    Q_PROPERTY(bool TabPosInPixels READ TabPosInPixels WRITE setTabPosInPixels)
    Q_PROPERTY(QChar Delimiter READ Delimiter WRITE setDelimiter)
    Q_PROPERTY(bool Sorted READ Sorted WRITE setSorted)
    Q_PROPERTY(bool ItemTipEnable READ ItemTipEnable WRITE setItemTipEnable)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit TWQListBox(QWidget *parent = nullptr);
    ~TWQListBox() override;

    TWQListItems Items{this};

    // Comma-separated piece numbers shown for each record; empty shows the
    // whole record. Changing it rebuilds every display text.
    QString Pieces() const { return WQList::formatNumberList(m_pieces); }
    void setPieces(const QString &pieces);
    // Comma-separated tab positions, in characters unless TabPosInPixels; a
    // negative position is a right-aligned column. Throws EWQListError
    // "Tab positions must be in ascending order" and keeps the previous
    // positions when they do not rise.
    QString TabPositions() const { return WQList::formatNumberList(m_tabPositions); }
    void setTabPositions(const QString &positions);
    bool TabPosInPixels() const { return m_tabPosInPixels; }
    void setTabPosInPixels(bool inPixels);
    QChar Delimiter() const { return m_delimiter; }
    void setDelimiter(QChar delimiter);
    // Items kept in the order of their display texts, ignoring case.
    bool Sorted() const { return m_sorted; }
    void setSorted(bool sorted);
    bool ItemTipEnable() const { return m_itemTipEnable; }
    void setItemTipEnable(bool enable);
    // With hints shown, the item tip waits as long as a hint would.
    bool ShowHint() const { return m_showHint; }
    void setShowHint(bool show) { m_showHint = show; }
    int ItemHeight() const;
    void setItemHeight(int height);

    // The selected item, -1 for none. Setting it selects the item and
    // scrolls it into view; OnChange fires when it changed.
    int ItemIndex() const;
    void setItemIndex(int index);
    // Selects the first item (from the top) whose piece 1 equals key exactly
    // and returns its index; -1, leaving the selection alone, when none does.
    int SelectByFirstPiece(const QString &key);
    // The first item whose display text begins with text, ignoring case;
    // -1 for none and for an empty text.
    int FindPrefix(const QString &text) const;

    QString Caption() const { return m_caption.text(); }
    void setCaption(const QString &caption);

    // The tab stops in pixels (negative: right-aligned) and the character
    // width they are measured in.
    QList<int> PixelTabStops() const { return m_pixelTabStops; }
    int CharWidth() const { return m_charWidth; }
    // Where an item's text starts inside its row.
    static constexpr int TextMargin = 2;
    // The number of rows a Page Up or Page Down moves: whole visible rows
    // minus one, at least one.
    int PageRows() const;
    // Moves the selection as the navigation keys of a list do (Up, Down,
    // Left, Right, Page Up, Page Down, Home, End); true when key is one.
    bool MoveByKey(int key);

signals:
    void OnChange();
    void OnClick();
    void OnDblClick();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class TWQListItems;
    friend class TWQComboBox;

    // Runs f with OnChange held back, then fires it once if ItemIndex moved.
    template <typename F> void changing(F &&f);
    void checkIndexChange();
    QString makeDisplay(const QString &record) const;
    int sortedPlace(const QString &display) const;
    // Inserts before index, or at the sorted place; returns where it went.
    int insertRecord(int index, const QString &record, QObject *object);
    void rebuildDisplayTexts();
    void resort();
    void fontChanged();
    void showTipFor(int row);
    void hideTip();

    QList<int> m_pieces;
    QList<int> m_tabPositions;
    QList<int> m_pixelTabStops;
    int m_charWidth = 1;
    bool m_tabPosInPixels = false;
    QChar m_delimiter = QLatin1Char('^');
    bool m_sorted = false;
    bool m_itemTipEnable = true;
    bool m_showHint = true;
    int m_itemHeight = 0; // 0: from the font
    int m_lastIndex = -1;
    int m_holdChange = 0;
    int m_pressedRow = -1;
    int m_hoverRow = -1;
    QTimer *m_tipTimer = nullptr;
    TWQCaptionHolder m_caption;
};

// The edit of a combo box; it hands its keys to the combo box.
class TWQComboEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TWQComboEdit(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class TWQComboBox;
    TWQComboBox *combo() const;
    void baseKeyPress(QKeyEvent *event) { QLineEdit::keyPressEvent(event); }
};

// The window that holds a combo box's dropped-down list: top-level, not
// activated, not part of the form.
class TWQDropPanel : public QFrame {
    Q_OBJECT
public:
    explicit TWQDropPanel(QWidget *parent = nullptr);
    void setList(QWidget *list);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_list = nullptr;
};

enum TWQComboStyle { wqcsDropDown, wqcsSimple };

// Combo box of caret records: an edit that finds and completes the item that
// begins with what is typed, and a list that drops down below it
// (wqcsDropDown) or stands beneath it (wqcsSimple).
class TWQComboBox : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Pieces READ Pieces WRITE setPieces)
    Q_PROPERTY(QString TabPositions READ TabPositions WRITE setTabPositions)
    Q_PROPERTY(bool TabPosInPixels READ TabPosInPixels WRITE setTabPosInPixels)
    Q_PROPERTY(QChar Delimiter READ Delimiter WRITE setDelimiter)
    Q_PROPERTY(bool Sorted READ Sorted WRITE setSorted)
    Q_PROPERTY(bool ItemTipEnable READ ItemTipEnable WRITE setItemTipEnable)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE setAutoSelect)
    Q_PROPERTY(bool ListItemsOnly READ ListItemsOnly WRITE setListItemsOnly)
    Q_PROPERTY(int CharsNeedMatch READ CharsNeedMatch WRITE setCharsNeedMatch)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE setDropDownCount)
    Q_PROPERTY(bool DropDownOpen READ DropDownOpen WRITE setDropDownOpen)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE setItemIndex)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

private:
    // Created before Items, which refers to the list's items.
    TWQComboEdit *m_edit;
    TWQListBox *m_list;

public:
    explicit TWQComboBox(QWidget *parent = nullptr);
    ~TWQComboBox() override;

    TWQListItems &Items;

    // wqcsDropDown (the default) or wqcsSimple.
    TWQComboStyle Style() const { return m_style; }
    void setStyle(TWQComboStyle style);
    using QWidget::setStyle; // the widget style stays reachable

    // These are the inner list's.
    QString Pieces() const { return m_list->Pieces(); }
    void setPieces(const QString &pieces) { m_list->setPieces(pieces); }
    QString TabPositions() const { return m_list->TabPositions(); }
    void setTabPositions(const QString &positions) { m_list->setTabPositions(positions); }
    bool TabPosInPixels() const { return m_list->TabPosInPixels(); }
    void setTabPosInPixels(bool inPixels) { m_list->setTabPosInPixels(inPixels); }
    QChar Delimiter() const { return m_list->Delimiter(); }
    void setDelimiter(QChar delimiter) { m_list->setDelimiter(delimiter); }
    bool Sorted() const { return m_list->Sorted(); }
    void setSorted(bool sorted) { m_list->setSorted(sorted); }
    bool ItemTipEnable() const { return m_list->ItemTipEnable(); }
    void setItemTipEnable(bool enable) { m_list->setItemTipEnable(enable); }
    int ItemHeight() const { return m_list->ItemHeight(); }
    void setItemHeight(int height) { m_list->setItemHeight(height); }

    // The edit's text. Setting it replaces the text with the caret at its
    // start and runs the typed-text lookup: a list-only combo box is thereby
    // emptied and deselected (OnChange fires); a free one keeps a non-empty
    // text and its selection; an empty text deselects (OnChange fires).
    QString Text() const;
    void setText(const QString &text);
    // Sets the text with the caret at its end and looks it up as if typed.
    void SetTextAndLookup(const QString &text);

    int MaxLength() const; // 0: no limit
    void setMaxLength(int length);
    QColor Color() const;
    void setColor(const QColor &color);
    bool AutoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool autoSelect) { m_autoSelect = autoSelect; }
    // Typed text must begin an item's display text; other keystrokes are undone.
    bool ListItemsOnly() const { return m_listItemsOnly; }
    void setListItemsOnly(bool only) { m_listItemsOnly = only; }
    // Typed characters needed before the lookup starts (1..15).
    int CharsNeedMatch() const { return m_charsNeedMatch; }
    void setCharsNeedMatch(int chars);
    // Rows of the dropped-down list (values below 1 are ignored).
    int DropDownCount() const { return m_dropDownCount; }
    void setDropDownCount(int count);
    // Opens or closes the list (drop-down style only).
    bool DropDownOpen() const { return m_dropped; }
    void setDropDownOpen(bool open);

    // The selected item, -1 for none. Setting it selects the item, shows its
    // display text wholly selected in the edit, and fires no OnChange.
    int ItemIndex() const { return m_list->ItemIndex(); }
    void setItemIndex(int index);
    // Selects the first item whose piece 1 equals key exactly; a key that
    // matches nothing deselects and empties the edit. Returns the index or -1.
    int SelectByFirstPiece(const QString &key);

    QString Caption() const { return m_caption.text(); }
    void setCaption(const QString &caption);

    TWQComboEdit *Edit() const { return m_edit; }
    TWQListBox *List() const { return m_list; }
    QToolButton *Button() const { return m_button; }
    TWQDropPanel *DropPanel() const { return m_panel; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void OnChange();
    void OnClick();
    void OnDblClick();
    void OnDropDown();
    void OnDropDownClose();
    void OnEnter();
    void OnExit();
    // A handler may change Key (0 swallows the key).
    void OnKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void OnKeyPress(QChar &Key);
    void OnKeyUp(int &Key, Qt::KeyboardModifiers Shift);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class TWQComboEdit;

    // The edit's key handling; true when the key was dealt with here.
    bool editKeyPress(QKeyEvent *event);
    bool editTab(QKeyEvent *event);
    void editTextChanged();
    void lookup();
    void chooseCurrent();
    void showItemText(int index);
    void setEditText(const QString &text);
    void listPressed(const QModelIndex &index);
    void buttonPressed();
    void focusChanged(QWidget *old, QWidget *now);
    bool contains(const QWidget *widget) const;
    void layoutChildren();
    void placePanel();
    void suspendHints();

    QToolButton *m_button = nullptr;
    TWQDropPanel *m_panel = nullptr;
    TWQComboStyle m_style = wqcsDropDown;
    bool m_autoSelect = true;
    bool m_listItemsOnly = false;
    int m_charsNeedMatch = 1;
    int m_dropDownCount = 8;
    bool m_dropped = false;
    bool m_selfChange = false;
    bool m_focusInside = false;
    bool m_hintsSuspended = false;
    QString m_lastTyped;
    TWQCaptionHolder m_caption;
};

// The item tip: a borderless window, not activated, that shows an item's
// whole display text exactly over the item's row. One tip serves all lists.
class TItemTip : public QWidget {
    Q_OBJECT
public:
    explicit TItemTip(QWidget *parent = nullptr);

    static TItemTip *Shared();
    // Shows the tip over row of list (nothing happens for a row that is not
    // in view).
    void ShowItem(TWQListBox *list, int row);
    void HideTip();
    TWQListBox *List() const { return m_list; }
    int Row() const { return m_row; }
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // While shown: any key or mouse press in the application hides the tip.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<TWQListBox> m_list;
    int m_row = -1;
    QString m_text;
    QList<int> m_stops;
    int m_charWidth = 1;
    QColor m_background;
    QColor m_foreground;
};

// A plain edit with an accessible caption.
class TCaptionEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    explicit TCaptionEdit(QWidget *parent = nullptr);

    QString Caption() const { return m_caption.text(); }
    void setCaption(const QString &caption);

protected:
    bool event(QEvent *event) override;

private:
    TWQCaptionHolder m_caption;
};

// A panel that keeps its children in proportion. It has no layout: it records
// every child's left, top, width and height (children of group boxes too) as
// fractions of its client size once, and applies them on every resize;
// labels keep their own size. Form rescaling leaves its children to it (it
// carries KeepsChildrenInProportionProperty). Given a Qt layout after all, it
// leaves its children to that layout.
class TWQAutoPanel : public QFrame {
    Q_OBJECT
public:
    explicit TWQAutoPanel(QWidget *parent = nullptr);

    // Records the fractions of the children as they stand now, against the
    // panel's current size or the size the children were laid out for. The
    // form calls it once its children exist; otherwise the first resize or
    // show records them.
    void RecordProportions();
    void RecordProportions(const QSize &designSize);
    bool ProportionsRecorded() const { return m_recorded; }
    // Places the children by the recorded fractions.
    void ApplyProportions();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void recordChildren(QWidget *container, const QSize &size);

    QSize designSize() const;

    struct Fraction {
        QPointer<QWidget> widget;
        QRectF rect; // left, top, width, height as fractions of the client size
    };
    bool m_recorded = false;
    QList<Fraction> m_fractions;
};
