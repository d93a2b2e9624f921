#pragma once
// Hooks that every test program installs before its first test (for example
// the scripted message-box presenter). Each subsystem adds its own here.
namespace TestEnv {
void installGlobalHooks();
}
