// The picture folder of the screenshot tool.
#include "Shots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QProcess>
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

void Shots::savePdfPage(const QString &pdfPath, const QString &name)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"),
                                         QStringLiteral("-singlefile"), pdfPath, m_folder + u'/' + name});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        fail(QStringLiteral("pdftoppm could not turn %1 into a picture").arg(pdfPath));
}
