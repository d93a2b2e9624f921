// The real message box behind TopmostMessageBox (common/MessageBox.h).
#pragma once

#include <QString>

#include "common/MessageBox.h"

class QMessageBox;

// The real box, built but not shown: what TopmostMessageBox shows when no
// presenter is installed. The caller owns it.
QMessageBox *CreateTopmostMessageBox(const QString &text, const QString &caption, int flags);

// Makes real boxes the default of TopmostMessageBox and the application's
// display name the caption of ApplicationTitle. Called once at start-up by
// the program and the test main; harmless to repeat.
void InstallMessageBoxWindow();
