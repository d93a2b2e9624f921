// The encounter's calls to the server: the patient's service connection, which visit-related questions apply, and
// the filing of the encounter. Texts go out and come back through Windows-1252.
#pragma once

#include <QString>
#include <QStringList>

// "RODAREVU SCDIS": the lines describing the patient's service connection
// and rated disabilities, as the server sends them.
QStringList ServiceConnectionLines(const QString &patientDFN);

// "RODAREVU SCSEL": the first result line (empty when there is none).
QString VisitQuestionLine(const QString &patientDFN, const QString &visitDateTime, const QString &location);

// "BLIXX DOVRASET" with the parameters in order, each a literal. The result
// is not examined.
void FileEncounterCall(const QStringList &parameters);
