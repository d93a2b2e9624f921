// Table checks of the forms' named controls (see FormChecks.h).
#include "support/FormChecks.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QWidget>

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace FormChecks {

QString captionOf(QObject *object)
{
    if (auto *label = qobject_cast<QLabel *>(object))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    if (auto *group = qobject_cast<QGroupBox *>(object))
        return group->title();
    if (auto *action = qobject_cast<QAction *>(object))
        return action->text();
    if (auto *menu = qobject_cast<QMenu *>(object))
        return menu->title();
    if (auto *edit = qobject_cast<QLineEdit *>(object))
        return edit->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(object))
        return memo->toPlainText();
    if (auto *widget = qobject_cast<QWidget *>(object)) {
        for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
            if (auto *tabs = qobject_cast<QTabWidget *>(p)) {
                const int index = tabs->indexOf(widget);
                if (index >= 0)
                    return tabs->tabText(index);
                break;
            }
        }
        return widget->windowTitle();
    }
    return {};
}

QString hintOf(QObject *object)
{
    if (auto *action = qobject_cast<QAction *>(object))
        return action->toolTip();
    if (auto *widget = qobject_cast<QWidget *>(object))
        return widget->toolTip();
    return {};
}

void checkControls(QObject *root, const std::vector<Control> &controls)
{
    for (const Control &c : controls) {
        SCOPED_TRACE(c.name);
        QObject *object = find<QObject>(root, c.name);
        ASSERT_NE(object, nullptr) << c.name << " missing from " << root->objectName().toStdString();
        EXPECT_STREQ(object->metaObject()->className(), c.type);
        if (c.caption) {
            EXPECT_EQ(captionOf(object), QString::fromUtf8(c.caption));
        }
        if (c.hint) {
            EXPECT_EQ(hintOf(object), QString::fromUtf8(c.hint));
        }
    }
}

void checkStates(QObject *root, const std::vector<State> &states)
{
    for (const State &s : states) {
        SCOPED_TRACE(s.name);
        auto *widget = find<QWidget>(root, s.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(!widget->isHidden(), s.shown);
        // Its own flag, and - as the window shows it - with its parents.
        EXPECT_EQ(widget->isEnabledTo(widget->parentWidget()), s.enabled);
        EXPECT_EQ(widget->isEnabled(), s.enabled);
    }
}

void checkChecks(QObject *root, const std::vector<Checked> &checks)
{
    for (const Checked &c : checks) {
        SCOPED_TRACE(c.name);
        auto *button = find<QAbstractButton>(root, c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isChecked(), c.checked);
    }
}

void checkLimits(QObject *root, const std::vector<Limit> &limits)
{
    for (const Limit &l : limits) {
        SCOPED_TRACE(l.name);
        auto *edit = find<QLineEdit>(root, l.name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->maxLength(), l.maxLength);
    }
}

} // namespace FormChecks
