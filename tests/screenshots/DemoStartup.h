// The main window started for one patient against a fresh demonstration store on a free loopback port.
#pragma once

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "sim/SimDb.h"

class TfrmZavuruzoredaz;
namespace sim {
class SimServer;
}

// The demo's established patient and the pharmacist's codes (given to the
// broker, so no sign-on window opens).
inline constexpr int DemoEstablishedPatient = 101;
inline constexpr char DemoPharmacistCodes[] = "PHARM1234;PHARM.5678";

// A new demonstration store and, from the first start(), a stand-in server
// over it; the destructor ends the window and the server and leaves every
// process-wide seam as it found it.
class DemoStartup {
public:
    DemoStartup();
    ~DemoStartup();
    DemoStartup(const DemoStartup &) = delete;
    DemoStartup &operator=(const DemoStartup &) = delete;

    // Changes the store; only before the first start().
    void sql(const std::string &statement, const std::vector<sim::DbValue> &values = {});

    // The window after start-up for dfn, or nullptr when start-up did not
    // finish (stage() tells where it stopped).
    TfrmZavuruzoredaz *start(int dfn);
    int stage() const;

private:
    QTemporaryDir m_dir;
    std::string m_dbPath;
    std::unique_ptr<sim::SimServer> m_server;
    std::unique_ptr<TfrmZavuruzoredaz> m_window;
};
