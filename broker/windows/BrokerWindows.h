#pragma once
// The real windows behind the broker logic's interfaces (broker/BrokerUi.h,
// common/MessageBox.h): installed once at start-up by the program's
// application object and by the test main.

// Installs the windows: the wait cursor, the debug window, the sign-on and
// division windows, the tunnel's questions, the server list, the real
// message box. Harmless to repeat.
void InstallBrokerWindows();
