#pragma once
// The program's run once the application object exists: the splash, the main
// window whose creation runs the whole start-up, the windows made with it, and
// the event loop. The start-up benchmark watches this same run through its hooks.
#include <functional>

class TfrmZavuruzoredaz;

struct TProgramRunHooks {
    // Just before the window's start-up, and just after it.
    std::function<void(TfrmZavuruzoredaz &)> BeforeStartup;
    std::function<void(TfrmZavuruzoredaz &)> AfterStartup;
    // After the splash closed, before the window is placed and shown (only
    // when the start-up left the program running).
    std::function<void(TfrmZavuruzoredaz &)> BeforeShow;
};

// Runs the program to its end; the event loop's result, or 0 when start-up
// ended the program.
int RunProgram(const TProgramRunHooks &hooks = {});
