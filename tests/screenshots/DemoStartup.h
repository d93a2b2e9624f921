// The main window started for one patient against a fresh demonstration store on a free loopback port.
#pragma once

#include <QTemporaryDir>

#include <memory>

class TfrmZavuruzoredaz;
namespace sim {
class SimServer;
}

// The demo's established patient and the pharmacist's codes (given to the
// broker, so no sign-on window opens).
inline constexpr int DemoEstablishedPatient = 101;
inline constexpr char DemoPharmacistCodes[] = "PHARM1234;PHARM.5678";

// Starts a stand-in server over a new demonstration store; the destructor
// ends the window and the server and leaves every process-wide seam as it
// found it.
class DemoStartup {
public:
    DemoStartup();
    ~DemoStartup();
    DemoStartup(const DemoStartup &) = delete;
    DemoStartup &operator=(const DemoStartup &) = delete;

    // The window after start-up for dfn, or nullptr when start-up did not
    // finish (stage() tells where it stopped).
    TfrmZavuruzoredaz *start(int dfn);
    int stage() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<sim::SimServer> m_server;
    std::unique_ptr<TfrmZavuruzoredaz> m_window;
};
