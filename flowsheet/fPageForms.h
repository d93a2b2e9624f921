// Stand-alone builds of the Exit and Utilities tab pages from their forms.
#pragma once

class QWidget;

// A new page widget (parent may be null) carrying every control of the Exit
// tab (objectName "tsExit") or of the Utilities tab ("tsSTAT"), exactly as the
// main window's tab gets them; the controls are found by their names. Used by
// tests and the screenshot renderer; the main window builds its own pages.
QWidget *CreateExitPage(QWidget *parent = nullptr);
QWidget *CreateUtilitiesPage(QWidget *parent = nullptr);
