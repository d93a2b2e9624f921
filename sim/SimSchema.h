#pragma once
// The store's schema: every table the stand-in server reads or files, the
// schema version, and the layout of a clinic's settings lines.
#include <span>
#include <string>
#include <string_view>

namespace sim {

class Db;

inline constexpr int SchemaVersion = 1;

// Creates every table in an empty database and records the version.
void CreateSchema(Db &db);

// Checks that db is a store of this schema version; throws DbError with a
// clear message ("... has schema version 7; this server needs 1", "... is not
// a tandeo-sim database") otherwise.
void CheckSchema(Db &db);

// One named field of a clinic's settings: stored in column `column` of the
// table clinics, sent as piece `piece` of settings line `line`; when `sub` is
// not 0 it is "|"-piece `sub` of that piece.
struct ClinicSettingField {
    std::string_view column;
    int line;
    int piece;
    int sub;
};
std::span<const ClinicSettingField> ClinicSettingFields();

// Number of pieces of each settings line (line 1 has 18: 17 carets).
inline constexpr int ClinicSettingLinePieces[4] = {18, 8, 11, 2};

} // namespace sim
