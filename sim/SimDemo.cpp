// The demonstration store of the stand-in server.
#include "sim/SimDemo.h"

#include "sim/SimConfig.h"
#include "sim/SimCosigners.h"
#include "sim/SimDb.h"
#include "sim/SimEncounterData.h"
#include "sim/SimLexicon.h"
#include "sim/SimProcedures.h"
#include "sim/SimSchema.h"
#include "sim/SimSecrets.h"

#include <QTime>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace sim {
namespace {

namespace fs = std::filesystem;

constexpr char ClinicA[] = "1;101";
constexpr char ClinicB[] = "2;102";

enum Duz : std::int64_t {
    Pharmacist = 201,
    Nurse = 202,
    Physician = 203,
    Expired = 204,
    Refused = 205,
    OneDivision = 206,
    Identified = 207,
    NoContext = 208,
};

enum Dfn : std::int64_t {
    Established = 101,
    NewPatient = 102,
    InUse = 103,
    TempSave = 104,
    BadAddress = 105,
    TempAddress = 106,
    Discharged = 107,
    ReminderDue = 108,
    LongHistory = 109,
    LifelongHistory = 110,
};

const std::vector<DemoAccount> &accounts()
{
    static const std::vector<DemoAccount> list = {
        {Pharmacist, "CARTER,JANE E", "PHARM1234", "PHARM.5678", "PHARMSIGN1",
         "pharmacist: ZEPROGMODE and the order keys, sign-on message, selected patient 101"},
        {Nurse, "DAVIS,ROBERT L", "NURSE1234", "NURSE.5678", "NURSESIGN1",
         "nurse: needs a cosigner and an ordering provider; holds the lock of patient 103"},
        {Physician, "EVANS,MARIA K", "DOCTOR1234", "DOCTOR.5678", "DOCSIGN1",
         "physician and cosigner: three divisions (default 500, 500GB is refused)"},
        {Expired, "FOSTER,KEVIN M", "EXPIRED1234", "EXPIRED.5678", "",
         "verify code expired: must change it at sign-on"},
        {Refused, "GRANT,LISA A", "REFUSED1234", "REFUSED.5678", "", "sign-on refused outright"},
        {OneDivision, "HUGHES,SAMUEL T", "CLERK1234", "CLERK.5678", "", "one division (500)"},
        {Identified, "IRWIN,PAT", "IDENT1234", "IDENT.5678", "",
         "identified without codes when the server runs with --identity-signon"},
        {NoContext, "JONES,TERRY", "NOCTX1234", "NOCTX.5678", "", "may not open BLIX ANTICOAGULATION CONTEXT"},
    };
    return list;
}

const std::vector<DemoPatient> &patientList()
{
    static const std::vector<DemoPatient> list = {
        {Established, "ANDERSON,MARGARET ROSE",
         "established: two years of visits, comments, complications, hemoglobin last, bridging"},
        {NewPatient, "BAKER,THOMAS EDWARD", "not yet in the anticoagulation database (new patient)"},
        {InUse, "CHEN,LINDA MAY", "record in use by DAVIS,ROBERT L (nurse 202 may reopen it)"},
        {TempSave, "DIAZ,CARLOS MANUEL", "resumed temporary save with an outside lab"},
        {BadAddress, "FISHER,HAROLD JAMES", "bad address flag; service connected 30%: only the SC question applies"},
        {TempAddress, "GARCIA,ROSA ELENA", "temporary address (one street line); the Combat Vet question applies"},
        {Discharged, "HARRIS,WALTER LEE", "discharged from the clinic (\"Inactive\")"},
        {ReminderDue, "JACKSON,DOROTHY ANN", "reminder due today; service connected 70%: every visit question applies"},
        {LongHistory, "KING,ROBERT WILLIAM",
         "ten years of weekly visits; not service connected, no visit question applies"},
        {LifelongHistory, "LAMBERT,EDITH JOAN", "thirty years of weekly visits (about 1,560 entries)"},
    };
    return list;
}

// Deterministic numbers, so a store made for the same day is the same.
class Sequence {
public:
    explicit Sequence(std::uint32_t seed) : m_state(seed) {}
    double next() // 0 <= x < 1
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<double>(m_state >> 8) / static_cast<double>(1u << 24);
    }

private:
    std::uint32_t m_state;
};

std::string oneDecimal(double v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

class Builder {
public:
    Builder(Db &db, const DateSettings &dates) : m_db(db), m_dates(dates), m_today(dates.today()) {}

    QDate day(int offset) const { return m_today.addDays(offset); }
    std::string iso(int offset) const { return IsoDate(day(offset)); }
    std::string shortDate(int offset) const { return ShortDate(day(offset), m_dates); }

    void meta(const std::string &key, const std::string &value)
    {
        m_db.exec("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)", {key, value});
    }

    void user(const DemoAccount &a, const std::string &initials, const std::string &title, const std::string &service)
    {
        const CodeHash access = HashCode(a.access);
        const CodeHash verify = HashCode(a.verify);
        DbValue esigSalt = nullptr, esigHash = nullptr;
        if (!a.signature.empty()) {
            const CodeHash esig = HashCode(a.signature);
            esigSalt = esig.salt;
            esigHash = esig.hash;
        }
        m_db.exec("INSERT INTO users (duz, name, initials, title, service, person_id, access_salt, "
                  "access_hash, verify_salt, verify_hash, esig_salt, esig_hash) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {a.duz, a.name, initials, title, service, "PID" + std::to_string(100000 + a.duz), access.salt,
                   access.hash, verify.salt, verify.hash, esigSalt, esigHash});
    }
    void set(std::int64_t duz, const char *column, const DbValue &value)
    {
        // column names come from this file only
        m_db.exec("UPDATE users SET " + std::string(column) + " = ? WHERE duz = ?", {value, duz});
    }
    void key(std::int64_t duz, const char *name)
    {
        m_db.exec("INSERT INTO user_keys (duz, key) VALUES (?, ?)", {duz, std::string(name)});
    }
    void context(std::int64_t duz)
    {
        m_db.exec("INSERT INTO user_contexts (duz, context) VALUES (?, ?)", {duz, std::string(AnticoagulationContext)});
    }
    void division(std::int64_t duz, const char *number, bool isDefault)
    {
        m_db.exec("INSERT INTO user_divisions (duz, division, is_default) VALUES (?, ?, ?)",
                  {duz, std::string(number), std::int64_t{isDefault}});
    }

    struct Person {
        std::int64_t dfn;
        std::string name, sex, dob, ssn, street1, street2, city, zip, home, work;
    };
    void patient(const Person &p)
    {
        m_db.exec("INSERT INTO patients (dfn, name, sex, dob, ssn, street1, street2, city, state, zip, "
                  "home_phone, work_phone) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'IL', ?, ?, ?)",
                  {p.dfn, p.name, p.sex, p.dob, p.ssn, p.street1, p.street2, p.city, p.zip, p.home, p.work});
    }

    static constexpr int kNone = 1 << 20;

    struct Record {
        std::string goal = "2.0-3.0";
        std::string indication = "ATRIAL FIBRILLATION";
        std::string code = "I48.91";
        int nextDraw = 0; // days from today; kNoDraw for none
        int startOffset = -365;
        std::string stop = "Indefinite";
        std::string duration = "indefinite";
        std::string agreement = "Y";
        int complexity = 0;
        int msgPermission = 2;
        int amMeds = 0;
        std::string entryStatus;
        int reminderOffset = kNone;
        std::string noDraw;
        bool bridging = false;
        std::int64_t lockedBy = 0;
    };

    void record(std::int64_t dfn, const Record &r)
    {
        m_db.exec("INSERT INTO ac_patients (dfn, clinic_key, goal, indication_text, indication_code, next_draw, "
                  "start_date, stop_date, duration, signed_agreement, orientation_date, complexity, "
                  "msg_permission, am_meds, entry_status, fee_basis, standing_order_exp, reminder_date, "
                  "lock_duz, locked_at, no_draw_days, bridging, added_on) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)",
                  {dfn,
                   std::string(ClinicA),
                   r.goal,
                   r.indication,
                   r.code,
                   r.nextDraw == kNone ? std::string() : iso(r.nextDraw),
                   iso(r.startOffset),
                   r.stop,
                   r.duration,
                   r.agreement,
                   iso(r.startOffset + 7),
                   std::int64_t{r.complexity},
                   std::int64_t{r.msgPermission},
                   std::int64_t{r.amMeds},
                   r.entryStatus,
                   iso(180),
                   r.reminderOffset == kNone ? std::string() : iso(r.reminderOffset),
                   r.lockedBy ? DbValue(r.lockedBy) : DbValue(nullptr),
                   r.lockedBy ? DbValue(iso(0) + "T08:15:00") : DbValue(nullptr),
                   r.noDraw,
                   std::int64_t{r.bridging},
                   iso(r.startOffset)});
    }
    void texts(std::int64_t dfn, const char *kind, const std::vector<std::string> &lines)
    {
        for (std::size_t i = 0; i < lines.size(); ++i)
            m_db.exec("INSERT INTO ac_texts (dfn, kind, seq, text) VALUES (?, ?, ?, ?)",
                      {dfn, std::string(kind), static_cast<std::int64_t>(i + 1), lines[i]});
    }

    struct Entry {
        int offset = 0;
        std::string inr;
        std::string location = "DUZE";
        std::string strength = "5";
        std::string dailyMg = "5|5|5|5|5|5|5";
        std::string twd = "35";
        std::string notice = "Phone";
        std::int64_t by = Pharmacist;
        std::string goal = "2.0-3.0";
        std::string indication = "ATRIAL FIBRILLATION";
        std::string attendance = "0";
        std::string status = "SAVE";
        bool complex = false;
        std::vector<std::string> comments;
        bool labResult = true; // the lab also holds this INR
    };
    std::int64_t entry(std::int64_t dfn, int number, const Entry &e)
    {
        const QDateTime when(day(e.offset), QTime(9, 0));
        m_db.exec(
            "INSERT INTO entries (dfn, entry_number, entry_date, inr, lab_location, pill_strength, "
            "twd, daily_mg, patient_notice, visit_datetime, entered_by, indication, goal, attendance, "
            "status, complex, clinic_id, filed_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', ?)",
            {dfn, std::int64_t{number}, iso(e.offset), e.inr, e.location, e.strength, e.twd, e.dailyMg, e.notice,
             ServerDateTime(when), e.by, e.indication, e.goal, e.attendance, e.status, std::int64_t{e.complex},
             iso(e.offset) + "T09:30:00"});
        const std::int64_t id = m_db.lastInsertId();
        for (std::size_t i = 0; i < e.comments.size(); ++i)
            m_db.exec("INSERT INTO entry_comments (entry_id, seq, text) VALUES (?, ?, ?)",
                      {id, static_cast<std::int64_t>(i + 1), e.comments[i]});
        if (e.labResult && !e.inr.empty() && e.location == "DUZE")
            lab(dfn, "INR", e.inr, e.offset, "08:10");
        return id;
    }
    void lab(std::int64_t dfn, const char *test, const std::string &value, int offset, const char *time)
    {
        m_db.exec("INSERT INTO lab_results (dfn, test, value, collected) VALUES (?, ?, ?, ?)",
                  {dfn, std::string(test), value, iso(offset) + "T" + time + ":00"});
    }
    void complication(std::int64_t dfn, std::int64_t entryId, int code, int offset, const std::string &items,
                      const std::string &initials)
    {
        m_db.exec("INSERT INTO complications (dfn, entry_id, code, comp_date, items, report, entered_by, "
                  "entered_on) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {dfn, entryId, std::int64_t{code}, iso(offset), items,
                   items + "         entered: " + shortDate(offset) + " -" + initials, std::int64_t{Pharmacist},
                   iso(offset)});
    }
    void appointment(std::int64_t dfn, int offset, const char *time)
    {
        m_db.exec("INSERT INTO appointments (dfn, clinic_key, starts) VALUES (?, ?, ?)",
                  {dfn, std::string(ClinicA), iso(offset) + "T" + time + ":00"});
    }

    // A run of visits `every` days apart, the last one `lastOffset` days from
    // today, with INR values around the goal. Returns the entry ids, oldest first.
    std::vector<std::int64_t> history(std::int64_t dfn, int count, int every, int lastOffset, std::uint32_t seed,
                                      const std::string &initials, int firstNumber = 1,
                                      bool (*complexAt)(int) = nullptr)
    {
        Sequence seq(seed);
        std::vector<std::int64_t> ids;
        for (int i = 0; i < count; ++i) {
            Entry e;
            e.offset = lastOffset - (count - 1 - i) * every;
            const double r = seq.next();
            const double inr =
                r < 0.7 ? 2.0 + seq.next() : (r < 0.85 ? 1.4 + seq.next() * 0.5 : 3.1 + seq.next() * 0.9);
            e.inr = oneDecimal(inr);
            e.complex = complexAt && complexAt(i);
            const bool low = inr < 2.0;
            const bool high = inr > 3.0;
            e.dailyMg = high ? "5|2.5|5|2.5|5|2.5|5" : "5|5|5|5|5|5|5";
            e.twd = high ? "27.5" : "35";
            e.by = i % 3 == 2 ? Nurse : Pharmacist;
            const std::string who = e.by == Nurse ? "RLD" : initials;
            std::string note = low    ? "INR below goal; dose increased for two days."
                               : high ? "INR above goal; held one dose, then reduced."
                                      : "INR in goal; no change.";
            if (i % 7 == 3) {
                e.location = "KESTREL LABORATORIES|217-555-0300|217-555-0301";
                note = "Outside lab result. " + note;
            }
            if (i % 11 == 5 && i + 1 < count) {
                e.attendance = "3";
                e.inr.clear();
                note = "Missed appointment; letter sent.";
            } else if (i % 5 == 1) {
                e.attendance = "1";
            }
            e.comments = {note};
            if (e.complex)
                e.comments.push_back("COMPLEX PATIENT");
            e.comments.push_back("Next draw: " + shortDate(e.offset + every) + " -" + who);
            ids.push_back(entry(dfn, firstNumber + i, e));
        }
        return ids;
    }

private:
    Db &m_db;
    const DateSettings &m_dates;
    QDate m_today;
};

void clinics(Db &db)
{
    db.exec("INSERT INTO clinics (clinic_key, clinic_id, name, settings_name, start_note_title, clinic_note_title, "
            "discharge_note_title, phone_simple_code, subsequent_office_code, phone_complex_code, "
            "orientation_class_code, initial_office_code, consult_resolution, encounter_filing, letter_code, "
            "site_address1, site_address2, site_address3, letter_signature, letter_signer_title, "
            "letter_clinic_name, clinic_phone, clinic_fax, letter_heading, default_pill_strength, "
            "appointment_time_mode, toll_free_phone, face_to_face_location, telephone_location, "
            "no_count_location, inr_order_item, cbc_order_item, encounter_filing_code, consult_service, "
            "report_folder, auto_primary_code, auto_primary_text, use_icd10, auto_secondary_code, "
            "auto_secondary_text) VALUES (?, '1', 'ANTICOAGULATION CLINIC', 'ANTICOAGULATION CLINIC', "
            "'1101', '1102', '1103', '99441', '99212', '99442', '99078', '99203', '1', '1', '98966', "
            "'1 HOSPITAL DRIVE', 'BUILDING 2, ROOM 210', 'SPRINGFIELD, IL 62701', 'JANE E CARTER, PharmD', "
            "'Clinical Pharmacist Practitioner', 'Anticoagulation Clinic', '217-555-0100', '217-555-0101', "
            "'SPRINGFIELD MEDICAL CENTER', '5', '0', '1-800-555-0199', '101', '103', '104', '3001', '3002', "
            "'A', 'ANTICOAGULATION CONSULT', '', '', '', '1', '', '')",
            {std::string(ClinicA)});
    // Offered in the list, but its settings were never filled in.
    db.exec("INSERT INTO clinics (clinic_key, clinic_id, name) VALUES (?, '2', 'WARFARIN NURSE CLINIC')",
            {std::string(ClinicB)});
    for (const auto &[ien, name] : std::vector<std::pair<const char *, const char *>>{{"101", "ANTICOAG CLINIC"},
                                                                                      {"102", "WARFARIN NURSE CLINIC"},
                                                                                      {"103", "ANTICOAG TELEPHONE"},
                                                                                      {"104", "ANTICOAG NO COUNT"}})
        db.exec("INSERT INTO locations (ien, name) VALUES (?, ?)", {std::string(ien), std::string(name)});
    for (const auto &[ien, name] :
         std::vector<std::pair<const char *, const char *>>{{"1101", "ANTICOAGULATION START NOTE"},
                                                            {"1102", "ANTICOAGULATION CLINIC NOTE"},
                                                            {"1103", "ANTICOAGULATION DISCHARGE NOTE"}})
        db.exec("INSERT INTO note_titles (ien, name) VALUES (?, ?)", {std::string(ien), std::string(name)});
    db.exec("INSERT INTO lab_orderables (ien, name) VALUES ('3001', 'INR'), ('3002', 'CBC')");
}

void indications(Db &db)
{
    const std::vector<std::array<const char *, 3>> list = {
        {"ATRIAL FIBRILLATION", "427.31", "I48.91"},   {"ATRIAL FLUTTER", "427.32", "I48.92"},
        {"DEEP VEIN THROMBOSIS", "453.40", "I82.409"}, {"PULMONARY EMBOLISM", "415.19", "I26.99"},
        {"MECHANICAL HEART VALVE", "V43.3", "Z95.2"},  {"HISTORY OF STROKE/TIA", "V12.54", "Z86.73"},
        {"HYPERCOAGULABLE STATE", "289.81", "D68.59"}, {"LEFT VENTRICULAR THROMBUS", "429.79", "I51.3"},
    };
    std::int64_t seq = 1;
    for (const auto &row : list)
        db.exec("INSERT INTO indications (seq, text, icd9, icd10) VALUES (?, ?, ?, ?)",
                {seq++, std::string(row[0]), std::string(row[1]), std::string(row[2])});
}

void users(Builder &b, Db &db, const std::string &identity)
{
    db.exec("INSERT INTO divisions (number, name, active) VALUES ('500', 'SPRINGFIELD MEDICAL CENTER', 1), "
            "('500GA', 'NORTH COMMUNITY CLINIC', 1), ('500GB', 'EAST COMMUNITY CLINIC', 0)");
    const auto &a = accounts();
    b.user(a[0], "JEC", "CLINICAL PHARMACIST", "PHARMACY");
    b.user(a[1], "RLD", "REGISTERED NURSE", "NURSING");
    b.user(a[2], "MKE", "STAFF PHYSICIAN", "MEDICINE");
    b.user(a[3], "KMF", "PHARMACY RESIDENT", "PHARMACY");
    b.user(a[4], "LAG", "PHARMACY TECHNICIAN", "PHARMACY");
    b.user(a[5], "STH", "PROGRAM SUPPORT ASSISTANT", "MEDICINE");
    b.user(a[6], "PI", "CLINICAL PHARMACIST", "PHARMACY");
    b.user(a[7], "TJ", "MEDICAL SUPPORT ASSISTANT", "MEDICINE");

    b.set(Pharmacist, "signon_message",
          std::string("Welcome to the anticoagulation demonstration server.\n"
                      "The clinic's 45-day load and its percent in goal are on the Utilities tab."));
    b.set(Pharmacist, "selected_patient", std::int64_t{Established});
    b.set(Pharmacist, "may_cosign", std::int64_t{1});
    b.set(Nurse, "requires_cosigner", std::int64_t{1});
    b.set(Nurse, "default_cosigner", std::int64_t{Physician});
    b.set(Nurse, "timeout_seconds", std::int64_t{600});
    b.set(Physician, "may_cosign", std::int64_t{1});
    b.set(Expired, "verify_expired", std::int64_t{1});
    b.set(Refused, "signon_refused",
          std::string("Your access to this system has been disabled. Contact your supervisor."));
    b.set(Identified, "identity", identity);

    for (std::int64_t duz : {Pharmacist, Nurse, Physician, Expired, Refused, OneDivision, Identified})
        b.context(duz);
    b.key(Pharmacist, "ZEPROGMODE");
    b.key(Pharmacist, "WQELSE");
    b.key(Pharmacist, "PROVIDER");
    b.key(Nurse, "WQELSE");
    b.key(Physician, "WQES");
    b.key(Physician, "PROVIDER");
    b.division(Physician, "500", true);
    b.division(Physician, "500GA", false);
    b.division(Physician, "500GB", false);
    b.division(OneDivision, "500", true);
}

// The patients and their records.
void patients(Builder &b, Db &db)
{
    b.patient({Established, "ANDERSON,MARGARET ROSE", "F", "1948-03-12", "666123456", "1423 MAPLE AVENUE", "APT 2B",
               "SPRINGFIELD", "62704", "217-555-0142", "217-555-0190"});
    b.patient({NewPatient, "BAKER,THOMAS EDWARD", "M", "1956-11-02", "666234567", "88 CEDAR LANE", "", "CHATHAM",
               "62629", "217-555-0211", ""});
    b.patient({InUse, "CHEN,LINDA MAY", "F", "1961-07-23", "666345678", "502 OAK STREET", "", "SPRINGFIELD", "62702",
               "217-555-0333", "217-555-0334"});
    b.patient({TempSave, "DIAZ,CARLOS MANUEL", "M", "1952-01-30", "666456789", "17 ELM COURT", "", "ROCHESTER", "62563",
               "217-555-0455", ""});
    b.patient({BadAddress, "FISHER,HAROLD JAMES", "M", "1944-05-19", "666567890", "PO BOX 12", "", "PAWNEE", "62558",
               "217-555-0566", ""});
    b.patient({TempAddress, "GARCIA,ROSA ELENA", "F", "1970-09-08", "666678901", "2210 BIRCH ROAD", "UNIT 4",
               "SPRINGFIELD", "62703", "217-555-0677", "217-555-0678"});
    b.patient({Discharged, "HARRIS,WALTER LEE", "M", "1939-12-01", "666789012", "9 WILLOW WAY", "", "SHERMAN", "62684",
               "217-555-0788", ""});
    b.patient({ReminderDue, "JACKSON,DOROTHY ANN", "F", "1950-04-14", "666890123", "345 PINE STREET", "", "SPRINGFIELD",
               "62701", "217-555-0899", ""});
    b.patient({LongHistory, "KING,ROBERT WILLIAM", "M", "1945-08-27", "666901234", "61 SPRUCE DRIVE", "",
               "LELAND GROVE", "62704", "217-555-0910", "217-555-0911"});
    b.patient({LifelongHistory, "LAMBERT,EDITH JOAN", "F", "1936-02-17", "666012345", "7 HICKORY HOLLOW", "", "CHATHAM",
               "62629", "217-555-1020", ""});
    db.exec("UPDATE patients SET bad_address = 1 WHERE dfn = ?", {std::int64_t{BadAddress}});
    db.exec("UPDATE patients SET temp_street1 = 'C/O MARIA LOPEZ', temp_city = 'PEORIA', temp_state = 'IL', "
            "temp_zip = '61602', temp_from = ?, temp_to = ? WHERE dfn = ?",
            {b.iso(-30), b.iso(60), std::int64_t{TempAddress}});

    // 101: established, two years of visits every three weeks.
    {
        Builder::Record r;
        r.startOffset = -730;
        r.noDraw = "5";
        r.bridging = true;
        b.record(Established, r);
        b.texts(Established, "special", {"Prefers phone calls after 3 PM", "Daughter fills the pill box"});
        b.texts(Established, "risks", {"History of GI bleed", "Falls risk"});
        b.texts(Established, "people", {"Susan Anderson (daughter)", "Mark Anderson (son)"});
        b.texts(Established, "bridging", {"Hold warfarin 5 days before procedures", "Enoxaparin 1 mg/kg twice daily"});
        const auto ids = b.history(Established, 34, 21, -14, 101, "JEC", 1, [](int i) { return i >= 22 && i < 26; });
        b.complication(Established, ids[8], 2, -14 - 25 * 21 - 3,
                       "MB:Resulting in hospitalization^MB:Requiring transfusion of 2 or more units^C:Upper GI bleed^",
                       "JEC");
        b.complication(Established, ids[20], 10, -14 - 13 * 21 - 2, "Minor Bleed^C:Gum bleeding after dental cleaning^",
                       "RLD");
        b.lab(Established, "INR", "4.8", -100, "22:40"); // an emergency-room draw, not on the flow sheet
        for (int m = 0; m < 8; ++m)
            b.lab(Established, "HCT", oneDecimal(38.0 + m % 3), -700 + m * 90, "08:05");
        b.lab(Established, "HGB", "12.9", -14, "08:12");
        b.appointment(Established, 0, "09:30");
    }
    // 102: known to the front end only.
    b.appointment(NewPatient, 0, "13:00");
    db.exec("INSERT INTO consults (dfn, service, text) VALUES (?, 'ANTICOAGULATION CONSULT', "
            "'Warfarin management for new atrial fibrillation')",
            {std::int64_t{NewPatient}});
    // 103: opened by the nurse, who still holds the lock.
    {
        Builder::Record r;
        r.goal = "2.5-3.5";
        r.indication = "MECHANICAL HEART VALVE";
        r.code = "Z95.2";
        r.startOffset = -240;
        r.lockedBy = Nurse;
        b.record(InUse, r);
        b.history(InUse, 8, 28, -28, 103, "JEC");
        b.lab(InUse, "HCT", "41.0", -28, "08:00");
        b.appointment(InUse, 0, "10:00");
    }
    // 104: the last visit was only temporarily saved, with an outside INR.
    {
        Builder::Record r;
        r.indication = "DEEP VEIN THROMBOSIS";
        r.code = "I82.409";
        r.stop = b.shortDate(90);
        r.duration = "180";
        r.startOffset = -300;
        r.nextDraw = -1;
        r.entryStatus = "TEMPSAVE";
        b.record(TempSave, r);
        b.history(TempSave, 9, 28, -29, 104, "JEC");
        Builder::Entry e;
        e.offset = -1;
        e.inr = "2.8";
        e.location = "HARROW LAB SERVICES|217-555-0400|217-555-0401";
        e.notice = "Phone";
        e.by = Nurse;
        e.indication = "DEEP VEIN THROMBOSIS";
        e.attendance = "1";
        e.status = "TEMPSAVE";
        e.comments = {"Outside INR faxed by Harrow Lab Services; dosing to be confirmed", "ENTRY IN PROGRESS - rld"};
        b.entry(TempSave, 10, e);
        b.appointment(TempSave, 0, "10:30");
    }
    // 105 and 106: contact-data warnings.
    {
        Builder::Record r;
        r.startOffset = -200;
        b.record(BadAddress, r);
        b.history(BadAddress, 6, 28, -21, 105, "JEC");
        r.indication = "PULMONARY EMBOLISM";
        r.code = "I26.99";
        b.record(TempAddress, r);
        b.history(TempAddress, 6, 28, -21, 106, "JEC");
    }
    // 107: discharged from the clinic.
    {
        Builder::Record r;
        r.startOffset = -500;
        r.stop = "Inactive";
        r.complexity = 2;
        r.nextDraw = Builder::kNone;
        b.record(Discharged, r);
        b.history(Discharged, 12, 28, -118, 107, "JEC");
        Builder::Entry e;
        e.offset = -90;
        e.inr = "2.4";
        e.comments = {"Warfarin stopped by cardiology after ablation.", "Patient d/c'd from clinic - JEC"};
        b.entry(Discharged, 13, e);
    }
    // 108: a reminder that falls due today.
    {
        Builder::Record r;
        r.startOffset = -250;
        r.reminderOffset = 0;
        r.amMeds = 1;
        b.record(ReminderDue, r);
        b.texts(ReminderDue, "reminder", {"Check CBC results from hematology", "Ask about upcoming dental work"});
        b.history(ReminderDue, 8, 28, -14, 108, "JEC");
        b.lab(ReminderDue, "HCT", "36.5", -14, "08:00");
        b.appointment(ReminderDue, 0, "11:00");
    }
    // 109: ten years of weekly visits, complex in the third and seventh year.
    {
        Builder::Record r;
        r.startOffset = -7 * 520 - 10;
        r.indication = "HISTORY OF STROKE/TIA";
        r.code = "Z86.73";
        r.complexity = 1;
        b.record(LongHistory, r);
        b.history(LongHistory, 520, 7, -7, 109, "JEC", 1,
                  [](int i) { return (i >= 104 && i < 156) || (i >= 312 && i < 364) || i >= 500; });
        b.lab(LongHistory, "HCT", "39.5", -7, "08:00");
    }
    // 110: thirty years of weekly visits, for the client's work on a large history.
    {
        Builder::Record r;
        r.startOffset = -7 * 1560 - 10;
        b.record(LifelongHistory, r);
        b.history(LifelongHistory, 1560, 7, -7, 110, "JEC");
        b.lab(LifelongHistory, "HCT", "40.5", -7, "08:00");
    }
}

// The team lists of the record-header save: the main clinic's team with its
// patients on today's list, and a telehealth clinic whose settings are
// complete but that has no team-list parameter (and files ICD-9-CM codes).
void teamLists(Builder &b, Db &db)
{
    db.exec("INSERT INTO clinic_team_lists (clinic_id, team_name) VALUES ('1', 'ANTICOAG TEAM A')");
    for (std::int64_t dfn : {std::int64_t{Established}, std::int64_t{TempSave}, std::int64_t{Discharged}})
        db.exec("INSERT INTO team_list (clinic_id, dfn, list_date, added_by) VALUES ('1', ?, ?, ?)",
                {dfn, b.iso(0), std::int64_t{Pharmacist}});
    db.exec("INSERT INTO locations (ien, name) VALUES ('105', 'ANTICOAG TELEHEALTH')");
    std::string columns;
    for (const ClinicSettingField &f : ClinicSettingFields())
        if (f.column != "settings_name" && f.column != "use_icd10")
            columns += ", " + std::string(f.column);
    // Column names come from the fixed settings table only.
    db.exec("INSERT INTO clinics (clinic_key, clinic_id, name, settings_name, use_icd10" + columns +
            ") SELECT '3;105', '3', 'ANTICOAG TELEHEALTH CLINIC', 'ANTICOAG TELEHEALTH CLINIC', '0'" + columns +
            " FROM clinics WHERE clinic_id = '1'");
}

std::string currentIdentity()
{
    return "S-1-22-1-" + std::to_string(static_cast<unsigned long>(::getuid()));
}

// Diagnosis lookup: the lexicon, and a clinic set up like the first one but
// still coding in ICD-9-CM (its searches go to the SNOMED CT concepts first).
constexpr char ClinicIcd9[] = "19;119";

void lexiconDemo(Db &db)
{
    SeedDemoLexicon(db);
    // The column names come from the fixed settings table.
    std::string columns, values;
    for (const ClinicSettingField &f : ClinicSettingFields()) {
        const std::string column(f.column);
        columns += ", " + column;
        values += column == "use_icd10"       ? std::string(", '0'")
                  : column == "settings_name" ? std::string(", 'WARFARIN TELEHEALTH CLINIC'")
                                              : ", " + column;
    }
    db.exec("INSERT INTO clinics (clinic_key, clinic_id, name" + columns +
                ") SELECT ?, '19', "
                "'WARFARIN TELEHEALTH CLINIC'" +
                values + " FROM clinics WHERE clinic_key = ?",
            {std::string(ClinicIcd9), std::string(ClinicA)});
    db.exec("INSERT INTO locations (ien, name) VALUES ('119', 'WARFARIN TELEHEALTH')");
}

} // namespace

std::vector<std::string> DemoVariants()
{
    return {"standard", "no-clinics", "no-indications", "no-new-patients"};
}

DemoSummary CreateDemoDatabase(const DemoOptions &options)
{
    const auto variants = DemoVariants();
    if (std::find(variants.begin(), variants.end(), options.variant) == variants.end()) {
        std::string list;
        for (const auto &v : variants)
            list += (list.empty() ? "" : ", ") + v;
        throw std::runtime_error("unknown demo variant \"" + options.variant + "\" (choose " + list + ")");
    }
    if (options.path.empty())
        throw std::runtime_error("no path given for the demo database");
    const fs::path target(options.path);
    if (fs::exists(target) && !options.replace)
        throw std::runtime_error(options.path + " already exists (use --force to replace it)");
    const fs::path temp = target.string() + ".creating";
    std::error_code ignored;
    for (const char *suffix : {"", "-wal", "-shm"})
        fs::remove(temp.string() + suffix, ignored);

    DemoSummary summary;
    summary.path = options.path;
    summary.variant = options.variant;
    summary.today = options.dates.today();
    summary.identity = options.identity.empty() ? currentIdentity() : options.identity;
    summary.accounts = accounts();
    summary.patients = patientList();
    try {
        {
            Db db(temp.string(), Db::OpenMode::CreateNew);
            CreateSchema(db);
            Builder b(db, options.dates);
            Transaction tx(db);
            b.meta("variant", options.variant);
            b.meta("created_for", IsoDate(summary.today));
            b.meta("server_name", "TANDEO-SIM");
            b.meta("volume", "SIM");
            b.meta("uci", "ANTICOAG");
            b.meta("intro_text", "SPRINGFIELD MEDICAL CENTER - anticoagulation demonstration server\n"
                                 "\n"
                                 "Every patient and user on this server is invented for demonstration.\n"
                                 "Use of this system is monitored. Guide: https://example.org/tandeo-demo");
            b.meta("new_patient_clinic", ClinicA);
            clinics(db);
            indications(db);
            users(b, db, summary.identity);
            patients(b, db);
            AddServiceConnectionDemo(db);
            AddConsultDemo(db);
            AddCosignerDemo(db);
            teamLists(b, db);
            lexiconDemo(db);
            if (options.variant == "no-clinics")
                db.exec("UPDATE clinics SET listed = 0");
            else if (options.variant == "no-indications")
                db.exec("DELETE FROM indications");
            else if (options.variant == "no-new-patients")
                db.exec("DELETE FROM meta WHERE key = 'new_patient_clinic'");
            tx.commit();
            // Leave one self-contained file behind.
            db.queryText("PRAGMA wal_checkpoint(TRUNCATE)");
            db.queryText("PRAGMA journal_mode = DELETE");
        }
        for (const char *suffix : {"-wal", "-shm"})
            fs::remove(target.string() + suffix, ignored);
        fs::rename(temp, target);
    } catch (const std::exception &e) {
        for (const char *suffix : {"", "-wal", "-shm"})
            fs::remove(temp.string() + suffix, ignored);
        throw std::runtime_error("cannot create " + options.path + ": " + e.what());
    }
    return summary;
}

std::string FormatDemoSummary(const DemoSummary &s)
{
    std::string out = "Created demo database " + s.path + " (variant " + s.variant + ", today " + IsoDate(s.today) +
                      ")\n\nSign-on codes (access;verify), electronic signature:\n";
    char buf[512];
    for (const DemoAccount &a : s.accounts) {
        const std::string codes = a.access + ";" + a.verify;
        std::snprintf(buf, sizeof buf, "  %lld  %-16s %-24s %-11s %s\n", static_cast<long long>(a.duz), a.name.c_str(),
                      codes.c_str(), a.signature.empty() ? "-" : a.signature.c_str(), a.role.c_str());
        out += buf;
    }
    out += "  (IRWIN,PAT is identified without codes as " + s.identity + ")\n\nPatients (DFN):\n";
    for (const DemoPatient &p : s.patients) {
        std::snprintf(buf, sizeof buf, "  %lld  %-24s %s\n", static_cast<long long>(p.dfn), p.name.c_str(),
                      p.exercises.c_str());
        out += buf;
    }
    return out;
}

} // namespace sim
