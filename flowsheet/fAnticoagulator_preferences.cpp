// The patient's preferences as start-up applies them: the indication list and its code, Apply, the discharge and message-recipient boxes, the memos' change flags, the no-draw weekdays and the bridging comments.
#include "flowsheet/fAnticoagulator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/WQCtrls.h"
#include "common/WQFn.h"
#include "flowsheet/bridgeLookup.h"
#include "flowsheet/mRecordLayouts.h"
#include "flowsheet/rCalls.h"
#include "ui_EnterInfoPage.h"
#include "ui_ExitPage.h"
#include "ui_HeaderPanel.h"
#include "ui_PreferencesPage.h"
