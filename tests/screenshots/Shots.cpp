// The picture folder of the screenshot tool.
#include "Shots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

Shots::Shots(QString folder) : m_folder(std::move(folder))
{
    QDir().mkpath(m_folder);
}

void Shots::save(QWidget *w, const QString &name)
{
    w->show();
    QApplication::processEvents();
    grab(w, name);
}

void Shots::grab(QWidget *w, const QString &name)
{
    QApplication::processEvents();
    const QString path = m_folder + u'/' + name + QStringLiteral(".png");
    if (w->grab().save(path))
        ++m_written;
    else
        fail(QStringLiteral("cannot write ") + path);
}

void Shots::fail(const QString &what)
{
    ++m_failures;
    std::fprintf(stderr, "screenshots: %s\n", qPrintable(what));
}
