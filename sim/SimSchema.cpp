// The SQLite schema of the stand-in records server.
#include "sim/SimSchema.h"

#include "sim/SimDb.h"

#include <array>

namespace sim {
namespace {

constexpr std::array<ClinicSettingField, 37> Fields{{
    {"settings_name", 1, 1, 0},
    {"start_note_title", 1, 4, 0},
    {"clinic_note_title", 1, 5, 0},
    {"discharge_note_title", 1, 6, 0},
    {"phone_simple_code", 1, 7, 0},
    {"subsequent_office_code", 1, 8, 0},
    {"phone_complex_code", 1, 9, 0},
    {"orientation_class_code", 1, 10, 0},
    {"initial_office_code", 1, 11, 0},
    {"consult_resolution", 1, 12, 0},
    {"encounter_filing", 1, 13, 0},
    {"letter_code", 1, 14, 0},
    {"site_address1", 1, 16, 0},
    {"site_address2", 1, 17, 0},
    {"site_address3", 1, 18, 0},
    {"letter_signature", 2, 1, 0},
    {"letter_signer_title", 2, 2, 0},
    {"letter_clinic_name", 2, 3, 0},
    {"clinic_phone", 2, 4, 1},
    {"clinic_fax", 2, 4, 2},
    {"letter_heading", 2, 5, 0},
    {"default_pill_strength", 2, 6, 0},
    {"appointment_time_mode", 2, 7, 0},
    {"toll_free_phone", 2, 8, 0},
    {"face_to_face_location", 3, 1, 1},
    {"telephone_location", 3, 1, 2},
    {"no_count_location", 3, 1, 3},
    {"inr_order_item", 3, 2, 1},
    {"cbc_order_item", 3, 2, 2},
    {"encounter_filing_code", 3, 5, 0},
    {"consult_service", 3, 6, 0},
    {"report_folder", 3, 8, 0},
    {"auto_primary_code", 3, 9, 0},
    {"auto_primary_text", 3, 10, 0},
    {"use_icd10", 3, 11, 0},
    {"auto_secondary_code", 4, 1, 0},
    {"auto_secondary_text", 4, 2, 0},
}};

// Dates are ISO texts (yyyy-MM-dd, or yyyy-MM-ddTHH:mm for moments); fields
// that may also hold a word ("Indefinite", "pending") keep the word instead.
const char *const Tables = R"SQL(
CREATE TABLE meta (
    key   TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

-- Sign-on ------------------------------------------------------------------
CREATE TABLE divisions (
    number TEXT PRIMARY KEY,
    name   TEXT NOT NULL,
    active INTEGER NOT NULL DEFAULT 1      -- 0: listed, but refused at selection
);
CREATE TABLE users (
    duz               INTEGER PRIMARY KEY,
    name              TEXT NOT NULL,         -- LAST,FIRST MIDDLE
    initials          TEXT NOT NULL,
    title             TEXT NOT NULL DEFAULT '',
    service           TEXT NOT NULL DEFAULT '',
    person_id         TEXT NOT NULL DEFAULT '',
    access_salt       TEXT,
    access_hash       TEXT,
    verify_salt       TEXT,
    verify_hash       TEXT,
    verify_expired    INTEGER NOT NULL DEFAULT 0,
    signon_refused    TEXT,                  -- NULL: may sign on; else why not
    signon_message    TEXT NOT NULL DEFAULT '', -- lines separated by LF
    identity          TEXT,                  -- identifies the user without codes
    esig_salt         TEXT,
    esig_hash         TEXT,
    timeout_seconds   INTEGER NOT NULL DEFAULT 900,
    selected_patient  INTEGER,               -- patient chosen in the front end
    default_cosigner  INTEGER REFERENCES users(duz),
    requires_cosigner INTEGER NOT NULL DEFAULT 0,
    may_cosign        INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE verify_history (
    duz        INTEGER NOT NULL REFERENCES users(duz),
    salt       TEXT NOT NULL,
    hash       TEXT NOT NULL,
    changed_on TEXT NOT NULL
);
CREATE TABLE user_keys (
    duz INTEGER NOT NULL REFERENCES users(duz),
    key TEXT NOT NULL,
    PRIMARY KEY (duz, key)
);
CREATE TABLE user_contexts (
    duz     INTEGER NOT NULL REFERENCES users(duz),
    context TEXT NOT NULL,
    PRIMARY KEY (duz, context)
);
CREATE TABLE user_divisions (
    duz        INTEGER NOT NULL REFERENCES users(duz),
    division   TEXT NOT NULL REFERENCES divisions(number),
    is_default INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (duz, division)
);
CREATE TABLE handle_tokens (
    token   TEXT PRIMARY KEY,
    duz     INTEGER NOT NULL REFERENCES users(duz),
    expires TEXT NOT NULL                    -- ISO date and time
);

-- Clinics and their settings --------------------------------------------------
CREATE TABLE locations (
    ien  TEXT PRIMARY KEY,
    name TEXT NOT NULL
);
CREATE TABLE note_titles (
    ien  TEXT PRIMARY KEY,
    name TEXT NOT NULL
);
CREATE TABLE lab_orderables (
    ien  TEXT PRIMARY KEY,
    name TEXT NOT NULL
);
CREATE TABLE indications (
    seq   INTEGER PRIMARY KEY,
    text  TEXT NOT NULL,
    icd9  TEXT NOT NULL,
    icd10 TEXT NOT NULL
);

-- Patients -------------------------------------------------------------------
CREATE TABLE patients (
    dfn          INTEGER PRIMARY KEY,
    name         TEXT NOT NULL,
    sex          TEXT NOT NULL,
    dob          TEXT NOT NULL DEFAULT '',
    ssn          TEXT NOT NULL DEFAULT '',
    street1      TEXT NOT NULL DEFAULT '',
    street2      TEXT NOT NULL DEFAULT '',
    street3      TEXT NOT NULL DEFAULT '',
    city         TEXT NOT NULL DEFAULT '',
    state        TEXT NOT NULL DEFAULT '',
    zip          TEXT NOT NULL DEFAULT '',
    bad_address  INTEGER NOT NULL DEFAULT 0,
    temp_street1 TEXT NOT NULL DEFAULT '',
    temp_street2 TEXT NOT NULL DEFAULT '',
    temp_street3 TEXT NOT NULL DEFAULT '',
    temp_city    TEXT NOT NULL DEFAULT '',
    temp_state   TEXT NOT NULL DEFAULT '',
    temp_zip     TEXT NOT NULL DEFAULT '',
    temp_from    TEXT,                       -- temporary address in force from..to
    temp_to      TEXT,
    home_phone   TEXT NOT NULL DEFAULT '',
    work_phone   TEXT NOT NULL DEFAULT ''
);

-- The anticoagulation record: one header per enrolled patient.
CREATE TABLE ac_patients (
    dfn                INTEGER PRIMARY KEY REFERENCES patients(dfn),
    clinic_key         TEXT REFERENCES clinics(clinic_key),
    goal               TEXT NOT NULL DEFAULT '',
    indication_text    TEXT NOT NULL DEFAULT '',
    indication_code    TEXT NOT NULL DEFAULT '',
    next_draw          TEXT NOT NULL DEFAULT '', -- ISO date
    next_draw_time     TEXT NOT NULL DEFAULT '', -- HH:mm or empty
    start_date         TEXT NOT NULL DEFAULT '', -- date or word
    stop_date          TEXT NOT NULL DEFAULT '', -- date or word
    duration           TEXT NOT NULL DEFAULT '',
    signed_agreement   TEXT NOT NULL DEFAULT '',
    orientation_date   TEXT NOT NULL DEFAULT '', -- date or word
    complexity         INTEGER NOT NULL DEFAULT 0,
    msg_permission     INTEGER NOT NULL DEFAULT 0,
    am_meds            INTEGER NOT NULL DEFAULT 0,
    entry_status       TEXT NOT NULL DEFAULT '',
    fee_basis          INTEGER NOT NULL DEFAULT 0,
    fee_basis_exp      TEXT NOT NULL DEFAULT '',
    updated_by         INTEGER REFERENCES users(duz),
    standing_order_exp TEXT NOT NULL DEFAULT '',
    reminder_date      TEXT NOT NULL DEFAULT '',
    lock_duz           INTEGER REFERENCES users(duz),
    locked_at          TEXT,
    next_day_callback  INTEGER NOT NULL DEFAULT 0,
    no_draw_days       TEXT NOT NULL DEFAULT '',
    bridging           INTEGER NOT NULL DEFAULT 0,
    added_on           TEXT NOT NULL DEFAULT '',
    updated_at         TEXT
);
-- The record's text lines: special instructions, risks, persons who may take
-- a message, reminder text and bridging comments.
CREATE TABLE ac_texts (
    dfn  INTEGER NOT NULL REFERENCES patients(dfn),
    kind TEXT NOT NULL CHECK (kind IN ('special', 'risks', 'people', 'reminder', 'bridging')),
    seq  INTEGER NOT NULL,
    text TEXT NOT NULL,
    PRIMARY KEY (dfn, kind, seq)
);

-- Flow-sheet entries (visits), in the order they were made.
CREATE TABLE entries (
    id             INTEGER PRIMARY KEY,
    dfn            INTEGER NOT NULL REFERENCES patients(dfn),
    entry_number   INTEGER NOT NULL,
    entry_date     TEXT NOT NULL,             -- ISO date of the INR
    inr            TEXT NOT NULL DEFAULT '',
    lab_location   TEXT NOT NULL DEFAULT '',  -- DUZE / ZIVAD, or name|phone|fax
    pill_strength  TEXT NOT NULL DEFAULT '',
    twd            TEXT NOT NULL DEFAULT '',
    daily_mg       TEXT NOT NULL DEFAULT '',  -- Sunday..Saturday joined by "|"
    patient_notice TEXT NOT NULL DEFAULT '',
    visit_datetime TEXT NOT NULL DEFAULT '',  -- server date/time
    entered_by     INTEGER REFERENCES users(duz),
    indication     TEXT NOT NULL DEFAULT '',
    goal           TEXT NOT NULL DEFAULT '',
    attendance     TEXT NOT NULL DEFAULT '',  -- 0..3
    status         TEXT NOT NULL DEFAULT 'SAVE' CHECK (status IN ('SAVE', 'TEMPSAVE')),
    complex        INTEGER NOT NULL DEFAULT 0, -- the patient was complex at this visit
    clinic_id      TEXT NOT NULL DEFAULT '',
    no_draw_days   TEXT NOT NULL DEFAULT '',
    hct_value      TEXT NOT NULL DEFAULT '',
    hct_date       TEXT NOT NULL DEFAULT '',
    hct_location   TEXT NOT NULL DEFAULT '',
    deleted        INTEGER NOT NULL DEFAULT 0,
    filed_at       TEXT,
    UNIQUE (dfn, entry_number)
);
CREATE TABLE entry_comments (
    entry_id INTEGER NOT NULL REFERENCES entries(id) ON DELETE CASCADE,
    seq      INTEGER NOT NULL,
    text     TEXT NOT NULL,
    PRIMARY KEY (entry_id, seq)
);
CREATE TABLE entry_letter_lines (
    entry_id INTEGER NOT NULL REFERENCES entries(id) ON DELETE CASCADE,
    seq      INTEGER NOT NULL,
    text     TEXT NOT NULL,
    PRIMARY KEY (entry_id, seq)
);
-- Complications, filed with an entry or alone.
CREATE TABLE complications (
    id         INTEGER PRIMARY KEY,
    dfn        INTEGER NOT NULL REFERENCES patients(dfn),
    entry_id   INTEGER REFERENCES entries(id) ON DELETE SET NULL,
    code       INTEGER NOT NULL,
    comp_date  TEXT NOT NULL,                 -- ISO date
    items      TEXT NOT NULL,                 -- items each followed by "^"
    report     TEXT NOT NULL DEFAULT '',
    entered_by INTEGER REFERENCES users(duz),
    entered_on TEXT NOT NULL,
    removed    INTEGER NOT NULL DEFAULT 0
);

-- Laboratory results of the hospital's own lab.
CREATE TABLE lab_results (
    id        INTEGER PRIMARY KEY,
    dfn       INTEGER NOT NULL REFERENCES patients(dfn),
    test      TEXT NOT NULL CHECK (test IN ('INR', 'HCT', 'HGB')),
    value     TEXT NOT NULL,
    collected TEXT NOT NULL                   -- ISO date and time
);
CREATE TABLE appointments (
    id         INTEGER PRIMARY KEY,
    dfn        INTEGER NOT NULL REFERENCES patients(dfn),
    clinic_key TEXT NOT NULL REFERENCES clinics(clinic_key),
    starts     TEXT NOT NULL,                 -- ISO date and time
    status     TEXT NOT NULL DEFAULT 'scheduled'
);

-- What a completed visit files besides the entry.
CREATE TABLE team_list (
    clinic_id TEXT NOT NULL,
    dfn       INTEGER NOT NULL REFERENCES patients(dfn),
    list_date TEXT NOT NULL,
    added_by  INTEGER REFERENCES users(duz),
    PRIMARY KEY (clinic_id, dfn, list_date)
);
CREATE TABLE encounters (
    id               INTEGER PRIMARY KEY,
    dfn              INTEGER NOT NULL REFERENCES patients(dfn),
    encounter_text   TEXT NOT NULL,
    location         TEXT NOT NULL,
    visit_datetime   TEXT NOT NULL,
    service_category TEXT NOT NULL,
    indication       TEXT NOT NULL DEFAULT '',
    auto_primary     TEXT NOT NULL DEFAULT '',
    auto_secondary   TEXT NOT NULL DEFAULT '',
    filed_by         INTEGER REFERENCES users(duz),
    filed_at         TEXT NOT NULL
);
CREATE TABLE lab_orders (
    id        INTEGER PRIMARY KEY,
    dfn       INTEGER NOT NULL REFERENCES patients(dfn),
    provider  INTEGER REFERENCES users(duz),
    location  TEXT NOT NULL,
    orderable TEXT NOT NULL,
    draw_date TEXT NOT NULL,                  -- as sent (date, optional @time)
    placed_by INTEGER REFERENCES users(duz),
    placed_at TEXT NOT NULL
);

-- Progress notes and consults.
CREATE TABLE notes (
    ien        INTEGER PRIMARY KEY,
    dfn        INTEGER NOT NULL REFERENCES patients(dfn),
    title      TEXT NOT NULL,
    visit      TEXT NOT NULL DEFAULT '',      -- location;visit date/time;category
    author     INTEGER REFERENCES users(duz),
    cosigner   INTEGER REFERENCES users(duz),
    location   TEXT NOT NULL DEFAULT '',
    status     TEXT NOT NULL DEFAULT 'unsigned' CHECK (status IN ('unsigned', 'signed', 'deleted')),
    created_at TEXT NOT NULL,
    signed_at  TEXT
);
CREATE TABLE note_lines (
    ien  INTEGER NOT NULL REFERENCES notes(ien) ON DELETE CASCADE,
    seq  INTEGER NOT NULL,
    text TEXT NOT NULL,
    PRIMARY KEY (ien, seq)
);
CREATE TABLE consults (
    id          INTEGER PRIMARY KEY,
    dfn         INTEGER NOT NULL REFERENCES patients(dfn),
    service     TEXT NOT NULL,
    text        TEXT NOT NULL,
    status      TEXT NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'complete')),
    note_ien    INTEGER REFERENCES notes(ien),
    resolved_by INTEGER REFERENCES users(duz),
    resolved_at TEXT
);

-- Encounter questions and the diagnosis lexicon.
CREATE TABLE service_connection (
    dfn       INTEGER PRIMARY KEY REFERENCES patients(dfn),
    summary   TEXT NOT NULL DEFAULT '',       -- e.g. "Service Connected: 75%"
    questions TEXT NOT NULL DEFAULT '00000000' -- applies flags SC AO IR EC MST HNC CV SHAD
);
CREATE TABLE rated_disabilities (
    dfn  INTEGER NOT NULL REFERENCES patients(dfn),
    seq  INTEGER NOT NULL,
    text TEXT NOT NULL,
    PRIMARY KEY (dfn, seq)
);
CREATE TABLE lexicon (
    ien         INTEGER PRIMARY KEY,
    term        TEXT NOT NULL,
    code_sys    TEXT NOT NULL,                -- "ICD-10-CM", "ICD-9-CM", "SNOMED CT"
    code        TEXT NOT NULL DEFAULT '',
    target_code TEXT NOT NULL DEFAULT '',     -- ICD-9-CM code a concept maps to
    category    TEXT,                         -- code of the category holding it
    is_category INTEGER NOT NULL DEFAULT 0,
    code_ien    TEXT NOT NULL DEFAULT '',
    active_from TEXT NOT NULL DEFAULT '0000-01-01',
    active_to   TEXT NOT NULL DEFAULT '9999-12-31'
);

CREATE INDEX entries_by_patient ON entries (dfn, entry_number);
CREATE INDEX lab_by_patient ON lab_results (dfn, test, collected);
CREATE INDEX appointments_by_patient ON appointments (dfn, starts);
CREATE INDEX lexicon_by_term ON lexicon (term);

-- Patient preferences and the record-header save --------------------------------
-- The team-list parameter of a clinic: the team whose list "BLIX1 TERASE"
-- takes a patient off. A clinic without a row has no such parameter.
CREATE TABLE clinic_team_lists (
    clinic_id TEXT PRIMARY KEY,
    team_name TEXT NOT NULL
);

-- Diagnosis lookup: the broader entry a lexicon entry is shown under when a
-- search finds both, and the full lexicon's counts of broad search words.
ALTER TABLE lexicon ADD COLUMN parent_ien INTEGER;
CREATE TABLE lexicon_frequencies (
    text  TEXT PRIMARY KEY,
    count INTEGER NOT NULL
);
)SQL";

} // namespace

std::span<const ClinicSettingField> ClinicSettingFields()
{
    return Fields;
}

void CreateSchema(Db &db)
{
    // The clinics table holds one column per named settings field; a clinic
    // whose settings are missing has them empty.
    std::string clinics = "CREATE TABLE clinics (\n"
                          "    clinic_key TEXT PRIMARY KEY,      -- its \";\"-piece 1 is the clinic id\n"
                          "    clinic_id  TEXT NOT NULL UNIQUE,\n"
                          "    name       TEXT NOT NULL,\n"
                          "    listed     INTEGER NOT NULL DEFAULT 1";
    for (const ClinicSettingField &f : Fields)
        clinics += ",\n    " + std::string(f.column) + " TEXT NOT NULL DEFAULT ''";
    clinics += "\n);\n";
    Transaction tx(db);
    db.execScript(clinics);
    db.execScript(Tables);
    db.exec("INSERT INTO meta (key, value) VALUES ('schema_version', ?)", {std::to_string(SchemaVersion)});
    tx.commit();
}

void CheckSchema(Db &db)
{
    const auto hasMeta = db.queryInt("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'meta'");
    if (!hasMeta || *hasMeta == 0)
        throw DbError("database " + db.path() + " is not a tandeo-sim database");
    const auto version = db.queryText("SELECT value FROM meta WHERE key = 'schema_version'");
    if (!version)
        throw DbError("database " + db.path() + " is not a tandeo-sim database");
    if (*version != std::to_string(SchemaVersion))
        throw DbError("database " + db.path() + " has schema version " + *version + "; this server needs " +
                      std::to_string(SchemaVersion));
}

} // namespace sim
