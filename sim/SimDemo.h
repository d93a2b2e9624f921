#pragma once
// Demonstration data: a fresh store with its clinics, users for every
// sign-on path and patients for every start-up path of the flow sheet.
// All dates are relative to "today", so a store made for a pinned date is
// the same every time.
#include "sim/SimDates.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct DemoAccount {
    std::int64_t duz = 0;
    std::string name;
    std::string access; // the demo codes: printed for the demonstrator, stored only hashed
    std::string verify;
    std::string signature; // electronic signature code, empty when none
    std::string role;      // what the account shows
};

struct DemoPatient {
    std::int64_t dfn = 0;
    std::string name;
    std::string exercises; // the start-up path it reaches
};

struct DemoSummary {
    std::string path;
    std::string variant;
    QDate today;
    std::string identity; // the operating-system identity of the codes-free user
    std::vector<DemoAccount> accounts;
    std::vector<DemoPatient> patients;
};

// The variants: "standard", and three with one database-wide condition each:
// "no-clinics" (no clinic is set up: the clinic list answers "0"),
// "no-indications" (the indication list is missing: "0") and
// "no-new-patients" (patients cannot be added: the patient check answers 99).
std::vector<std::string> DemoVariants();

struct DemoOptions {
    std::string path;
    std::string variant = "standard";
    DateSettings dates;
    bool replace = false; // overwrite an existing file
    // Identity that signs the user IRWIN,PAT on without codes when the server
    // allows it; empty: the current user's "S-1-22-1-<uid>".
    std::string identity;
};

// Creates the store (first under a temporary name, then renamed, so a failed
// run leaves nothing half-made). Throws std::runtime_error with a clear
// message: unknown variant, existing file without replace, store errors.
DemoSummary CreateDemoDatabase(const DemoOptions &options);

// The text the demo command prints: the sign-on codes and the patients.
std::string FormatDemoSummary(const DemoSummary &summary);

} // namespace sim
