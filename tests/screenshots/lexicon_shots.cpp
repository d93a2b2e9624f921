// The pictures of the diagnosis lookup: an ICD-10-CM search with a category expanded and a member selected, and a
// concept search with narrower concepts under their broader one, each with its hint area. The answers come from
// the demonstration lexicon, read straight from a demo store.
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "Shots.h"
#include "encounter/fDovraLex.h"
#include "encounter/mTreeGrid.h"
#include "encounter/rLexicon.h"
#include "sim/SimDb.h"
#include "sim/SimDemo.h"
#include "sim/SimLexicon.h"

namespace {

QTreeWidgetItem *itemNamed(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

} // namespace

void RenderLexicon(Shots &shots)
{
    QTemporaryDir dir;
    sim::DemoOptions options;
    options.path = dir.filePath(QStringLiteral("lexicon.db")).toStdString();
    sim::CreateDemoDatabase(options);
    sim::Db db(options.path, sim::Db::OpenMode::ExistingOnly);
    const QDate today = QDate::currentDate();
    const LexiconTransport previous =
        SetLexiconTransport([&db, today](const std::string &procedure, const RpcValues &values) {
            const std::string text = values.empty() ? std::string() : values[0].text();
            std::vector<std::string> lines;
            if (procedure == "WQWLEX GETFREQ")
                lines = {std::to_string(sim::LexiconFrequency(db, text))};
            else if (procedure == "WQWLEX GETI10DX")
                lines = sim::LexiconSearchLines(db, sim::LexIcd10, text, today);
            else if (procedure == "RODAREVU4 LEX")
                lines = sim::LexiconSearchLines(db, values.at(3).text() == "1" ? sim::LexIcd9 : sim::LexSnomed, text,
                                                today);
            QStringList out;
            for (const std::string &line : lines)
                out << QString::fromStdString(line);
            return out;
        });
    const double visitDate = (today.year() - 1700) * 10000 + today.month() * 100 + today.day();

    const auto shoot = [&shots, visitDate](bool useIcd10, const char *text, const char *expand, const char *select,
                                           const QString &name) {
        TfrmDovraLex dialog;
        dialog.SetDiagnosisLookup(useIcd10, visitDate);
        dialog.show();
        dialog.findChild<QLineEdit *>("txtSearch")->setText(QString::fromLatin1(text));
        dialog.findChild<QPushButton *>("cmdSearch")->click();
        QTreeWidget *tree = dialog.tgfLex()->tv();
        if (expand != nullptr)
            if (QTreeWidgetItem *item = itemNamed(tree, QString::fromLatin1(expand)))
                tree->expandItem(item);
        tree->expandAll();
        if (QTreeWidgetItem *item = itemNamed(tree, QString::fromLatin1(select)))
            tree->setCurrentItem(item);
        else
            shots.fail(QStringLiteral("no term \"%1\" in the lookup").arg(QString::fromLatin1(select)));
        shots.save(&dialog, name);
    };
    shoot(true, "atrial fibrillation", "Atrial fibrillation and flutter", "Longstanding persistent atrial fibrillation",
          QStringLiteral("lookup_icd10_category"));
    shoot(false, "atrial fibrillation", nullptr, "Paroxysmal atrial fibrillation",
          QStringLiteral("lookup_snomed_concepts"));
    SetLexiconTransport(previous);
}
