// The flow-sheet main window: its designer forms (one per tab page and the header) and the members every area file
// shares.
#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "encounter/fDovra.h"
#include "encounter/fDovraLex.h"
#include "encounter/mEncounter.h"
#include "flowsheet/fBridgeComment.h"
#include "flowsheet/fCosign.h"
#include "flowsheet/mLetters.h"
#include "flowsheet/mPatientState.h"
#include "flowsheet/mUnfiledWork.h"

class QCloseEvent;
class QEvent;
class TINRChart;
struct TDosingPattern;
struct TDosingRow;
struct TClearINR;
struct TOutsideLabCancel;
struct THeaderSave;
struct TCalendarInput;
enum class TDosingMode;
enum class TInfoPage;
enum class TEntryFocus;
enum class TComplicationBox;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QTabWidget;

namespace Ui {
class MainWindow;
class HeaderPanel;
class DemographicsPage;
class PreferencesPage;
class FlowsheetPage;
class EnterInfoPage;
class ExitPage;
class UtilitiesPage;
} // namespace Ui

// The one main window of the program. Its member functions are spread over
// one file per area (fAnticoagulator_<area>.cpp); this file and
// fAnticoagulator.cpp only build the window: every control with its name,
// caption, hint, limits and initial state, with no behaviour attached.
//
// The controls are reached through the forms' Ui objects: m_header for the
// header above the tabs, m_dem, m_prefs, m_flow, m_info, m_exit and m_utils
// for the six tab pages (Demographics, Pt Preferences, Flowsheet, Enter
// Information, Exit, Utilities), and m_ui for the menus and the tab control
// pcMain itself. Each control's objectName is its name, so tests and tools
// can also find it with findChild.
//
// Every connection and event hook of the window's handlers is bound to one
// object the destructor deletes first (lifetime()); so is the INR chart,
// which the window composes (inrChart()). While Qt takes the pages down, after
// this class's part of the window is gone, their signals and events then
// reach no handler.
class TfrmZavuruzoredaz : public QMainWindow {
    Q_OBJECT

public:
    explicit TfrmZavuruzoredaz(QWidget *parent = nullptr);
    ~TfrmZavuruzoredaz() override;

    TfrmZavuruzoredaz(const TfrmZavuruzoredaz &) = delete;
    TfrmZavuruzoredaz &operator=(const TfrmZavuruzoredaz &) = delete;

    // Grid columns of the flow sheet, in display order.
    enum FlowsheetColumn { ColDate = 0, ColINR, ColPtNotice, ColTWD, ColComp, FlowsheetColumnCount };

    // ---- Start-up (fAnticoagulator_startup.cpp); activation, closing,
    //      ending and the time-out (fAnticoagulator_closing.cpp)

    // Start-up progress, the values LoadStage takes in this order.
    static constexpr int LoadStageBegun = 10;        // the open patient's state cleared
    static constexpr int LoadStageWatched = 30;      // the idle watch and the call log set up
    static constexpr int LoadStagePatientRead = 40;  // the patient known
    static constexpr int LoadStageClinicsRead = 50;  // the user and the clinics known
    static constexpr int LoadStageSettingsRead = 60; // the clinic's settings applied
    static constexpr int LoadStageContactsRead = 70; // results and contact data shown; from
                                                     // here the time-out warns first
    static constexpr int LoadStageComplete = 99;     // every tab filled

    // The whole start-up: sign-on, the patient, the user, the clinic and its
    // settings, the record (locked for this user), every tab filled. Runs
    // before the event loop. When a step ends the program, the rest is
    // skipped and ProgramEnded() is true: the window must then never be shown.
    void FormCreate();
    // Start-up or a later step decided to end the program.
    bool ProgramEnded() const { return m_programEnded; }
    // Ends the program without the close handler: no further start-up step
    // runs, every modal window still open is closed, the window is hidden and
    // a running event loop ends. Safe to call more than once.
    void EndProgram();
    // Start-up progress: one of the LoadStage values above (0 before start-up).
    int loadStage() const { return LoadStage; }
    TPatientState &state() { return m_state; }
    const TPatientState &state() const { return m_state; }

    // The windows the program entry creates after this one, and the splash
    // shown during start-up (closed at the first activation if still open).
    void SetStartupWindows(TfrmCosign *cosign, TfrmDovra *dovra, TBridgeCommentDlg *bridging);
    void SetSplashWindow(QWidget *splash);
    // Opens inside workArea (the screen less its panels), frame included:
    // the design size where it fits, else smaller, never below the minimum
    // the window's layout needs (fAnticoagulator.cpp).
    void PlaceOnWorkArea(const QRect &workArea);
    TfrmCosign *frmCosign() const { return m_frmCosign; }
    TfrmDovra *frmDovra() const { return m_frmDovra; }
    TBridgeCommentDlg *BridgeCommentDlg() const { return m_bridgeCommentDlg; }

    // What Help and About open, provided by the program around the window:
    // the help window at a topic (0: the contents), the about window.
    void SetHelpViewer(std::function<void(int topic)> viewer) { m_helpViewer = std::move(viewer); }
    void SetAboutViewer(std::function<void()> viewer) { m_aboutViewer = std::move(viewer); }

    // Loads and applies the settings of a clinic; ends the program when the
    // clinic is not set up. Also run when the user chooses another clinic.
    void LoadSiteParameters(const QString &clinicKey);

    // 2 when the second date is a later calendar day than the first, else 1.
    // A second date in 1899 (none) is first replaced by the last-INR date
    // label's date, which is then remembered as the previous INR.
    int CompareINRDates(const QDateTime &first, QDateTime second);

    // The idle timer's hooks: without the countdown while start-up has not
    // yet read the contact data (LoadStage below LoadStageContactsRead); the
    // action closes the window.
    bool TimeoutCondition();
    void TimeOutAction();
    bool GetTimedOut();

    // The window stops staying on top of other windows (after start-up it
    // stays on top until the first activation or the user's first action).
    void MakeNormalWindow();

    // F1: the help topic of the tab page holding the focus.
    int ContextHelpTopic() const;

    // The INR chart of the Demographics tab: its drawing and navigation.
    TINRChart *inrChart() const { return m_chart.get(); }

    // ---- Encounter data of the visit (fAnticoagulator_encounter.cpp), for
    //      the completion, the notes and the discharge note
    // VisitTypeCode from the "Dovra Data" group: the checked visit type's
    // code, "0" when "Do not file data for this visit" is ticked, empty when
    // nothing is chosen; a phone visit also sets ServiceCategory to "T".
    void SetVisitTypeCode();
    // EncounterLocation and ServiceCategory by the checked visit type: the
    // telephone location and "T" for phone and letter visits, else the
    // face-to-face location and "A"; the no-count location when "Do not file
    // data for this visit" is ticked.
    void SetEClinic();
    // The completion's encounter step: asks the visit-related questions when
    // any apply and files the encounter. Sets EncounterLocation,
    // ServiceCategory and EncounterIndication. Nothing is asked or filed when
    // "Do not file data for this visit" is ticked. False when the user
    // cancelled the questions: the completion stops there.
    bool FileVisitEncounter();
    // The clinic's settings the encounter is filed with.
    TEncounterSettings encounterSettings() const;

    // ---- Patient preferences and the record-header save (public part)
    // The diagnosis lookup that "Other" in the indication list opens: "code^text",
    // empty when nothing was chosen. The window starts with the lookup window
    // (LookupDiagnosis); unset, "Other" behaves as a cancelled lookup.
    using TDiagnosisLookup = std::function<QString(bool UseICD10, double visitDate, QWidget *parent)>;
    void SetDiagnosisLookup(TDiagnosisLookup lookup) { m_lookupDiagnosis = std::move(lookup); }
    // Files the record header ("BLIX1 ADDTOP") from the window, NextDrawText
    // built first; piece 19 "0" releases the record's lock.
    void AddTop();

    // ---- Entry points the visit's areas call across each other
    // The cosigner or ordering-provider choice (fAnticoagulator_cosigner.cpp):
    // ProviderChoiceMode set by the caller; need is "1" when a choice was
    // needed and the window has done its work, "0" otherwise. Note mode
    // passes the note title, order mode an empty one. ChosenProviderIEN is
    // emptied when the window opens and set by its "&OK"; without a choice
    // it keeps the clinician chosen before (the note's cosigner).
    void ChooseProvider(const QString &title, QString &need);
    // Order mode's "&OK" in the provider choice: places the visit's lab orders
    // with providerIEN as the ordering provider (the completion's order
    // placing fills it).
    void PlaceOrdersWithProvider(const QString &providerIEN);
    // Signs the pending progress note (fAnticoagulator_notes.cpp); the
    // completion and the close-time question run it. Does nothing while no
    // note is pending.
    void SignPendingNote();
    // Offers the patient's pending consults after an intake note
    // (fAnticoagulator_notes.cpp).
    void OfferPendingConsults();
    // Shows or hides the Exit tab's other panels while a letter or note panel
    // is open; always called in pairs (fAnticoagulator_exitpanels.cpp). For
    // the intake and interim note buttons it flips the letters and notes
    // panel, the "Return for INR Draw" and "Labs" groups, the Dovra data group
    // and the two exit buttons; for any other button only the letters and
    // notes panel.
    void ToggleExitVisible(const QObject *button);

    // ---- Visit completion and temporary save (fAnticoagulator_completion.cpp)
    // "&Complete visit": validates the visit, places the lab orders, files the
    // encounter, the team list, the enrolment, the header and the flow-sheet
    // entry, signs the pending note, then ends the program (or shows the
    // consult panel). A stop leaves the window open; pressed again, the steps
    // whose request already went out are not repeated.
    void btnCompClick();
    // "&Temp Save": the same sequence filing the entry as in progress.
    void btnTempSaveClick();
    // One local lab order for test "INR" or "CBC" with the next draw as its
    // draw date; a failure is shown as "Order Failed!". A test already
    // ordered in this visit is not ordered again. The order mode of the
    // provider choice places its orders through here.
    void PlaceLabOrder(const QString &patient, const QString &provider, const QString &test);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupPages();
    void setupGrid();
    void setupDesignStates();
    void setupTabOrder();

    std::unique_ptr<Ui::MainWindow> m_ui;
    std::unique_ptr<Ui::HeaderPanel> m_header;
    std::unique_ptr<Ui::DemographicsPage> m_dem;
    std::unique_ptr<Ui::PreferencesPage> m_prefs;
    std::unique_ptr<Ui::FlowsheetPage> m_flow;
    std::unique_ptr<Ui::EnterInfoPage> m_info;
    std::unique_ptr<Ui::ExitPage> m_exit;
    std::unique_ptr<Ui::UtilitiesPage> m_utils;

    // The context of every connection and the owner of every event hook of
    // the window's handlers; the destructor deletes it before anything else.
    QObject *lifetime() const { return m_lifetime.get(); }
    std::unique_ptr<QObject> m_lifetime = std::make_unique<QObject>();
    std::unique_ptr<TINRChart> m_chart;

    // ---- Start-up (fAnticoagulator_startup.cpp)
    void setupStartup();
    // True (and nothing more happens) once the program is ending.
    bool ending() const { return m_programEnded; }
    // Runs the start-up steps in their order until one ends the program.
    void runStartupSteps();
    // The steps, in their order. A step that decides to end the program
    // calls EndProgram(); no further step runs then.
    void clearPatientState();
    void startIdleWatch();
    void signOn();
    void readPatientArgument();
    void setVisitDefaults();
    void readPatient();
    void checkAnticoagulationPatient();
    void showProgrammerMenu();
    void readUser();
    void loadClinics();
    void loadClinicSettings();
    void showLastLab();
    void loadLabINRs();
    void showAddress();
    void showPhones();
    void resetBrokerResults();
    void readRecord();
    void applyRecordHeaderLine();
    void applyRecordMemos();
    void lockRecord();
    void loadFlowsheetOfRecord();
    void loadFromLastEntry();
    void markNewPatient();
    // ---- Required fields (fAnticoagulator_required.cpp)
    // A field a new patient must fill in is shown in yellow (required) or
    // as designed.
    static void ShowRequired(QWidget *field, bool required);
    // Each yellow field goes back to its own colours once it is filled in.
    void clearRequiredMarksWhenFilled();
    void setSalutation();
    void loadOutsideINRs();
    void showPercentInGoal();
    void showShowRate();
    void finishDisplay();
    void bringToFront();
    // Applies line 4 of the record, the header; ends the program when the
    // record is in use by another user.
    void applyRecordHeader(const QString &header);
    // Activation, closing (fAnticoagulator_closing.cpp).
    void FormActivate();
    void FormClose();
    void SetStaticTextTabStopTrue();
    // Files the pending progress note (the closing's "Yes").
    void FilePendingNote();
    // ---- Unfiled work on closing (fAnticoagulator_closing.cpp)
    // The visit's work as the window holds it now.
    TVisitWork VisitWork() const;
    // Read once start-up has filled every tab; closing compares with it.
    void NoteWorkAtStart();
    // False when the visit holds unfiled work and the user chose to keep
    // the window open; true when nothing is unfiled or the user let it go.
    bool ConfirmDiscardUnfiledWork();
    // Closes the window without the unfiled-work question: the paths that
    // have filed what the user meant to file (the consult panel, a
    // reminder's "Exit Now?").
    void CloseWithoutQuestion();
    std::optional<TVisitWork> m_workAtStart;
    bool m_closeWithoutQuestion = false;
    // The percent-in-goal and show-rate groups when their call failed: they
    // say the figure could not be read (fAnticoagulator_display.cpp).
    void ShowPercentInGoalUnread();
    void ShowShowRateUnread();

    // ---- Menus and context help (fAnticoagulator_menus.cpp)
    void setupMenus();
    void mnuEditClick();
    void mnuUndoClick();
    void mnuCutClick();
    void mnuCopyClick();
    void mnuPasteClick();
    void showMainTab(QWidget *page, bool focus);
    void mnuContentsClick();
    void mnuLastBrokerCallClick();
    void mnuAboutClick();
    void ContextHelp();

    // ---- Pieces of other areas that start-up runs
    // Flow sheet: fills the grid and the entry lists; returns the outside-INR query text.
    QString LoadFlowsheet(const QStringList &lines);
    void AddINRPoint(const QString &value, const QString &x, const QString &date, bool requireNonNegative);
    // Outside results for the chart, and the most recent one for the last-INR labels.
    void LoadOutsideINRs(const QStringList &lines);
    void ColorLastINR();
    void ToggleDemVisible();
    // The percent-in-goal and show-rate groups from their lines.
    void ShowPercentInGoal(const QString &line);
    void ShowShowRate(const QString &line);
    // Preferences.
    void LoadIndications();
    void btnCUpdateClick();
    // Record line 6 (bridging) and header piece 21 (no-draw weekdays).
    void LoadBridging(const QString &line);
    void LoadNoDrawDays(const QString &digits);
    // Dosing from the last entry (or suggested), and the suggested pattern.
    void LoadDosingFromLastEntry();
    void LoadSuggestedDosing(float strength);
    // Outside lab and new entry.
    void btnNEntryClick();
    void PrefillOutsideLab();
    void ResumeTempSave();
    // Next draw: the pickers from LoadedNextDrawDate.
    void LoadNextDrawPickers();
    // Encounter filing by the clinic settings ("Dovra Data" group).
    void ApplyEncounterFiling();

    // ---- The start-up pieces' own handlers and helpers (fAnticoagulator_display.cpp,
    //      _preferences.cpp, _dosing.cpp, _entry.cpp, _misc.cpp)
    // Connects the handlers of those areas; run once by the constructor.
    void setupStartupAreas();
    void setupDisplayArea();
    void setupPreferencesArea();
    void setupEntryArea();
    // Chart: the mark above point j; the title for a goal ("INR  (Goal: 2.0-3.0)").
    QString serINRGetMarkText(int index) const;
    void SetINRChartTitle(const QString &goal);

    // ---- The INR chart composed into the Demographics tab (fAnticoagulator_chart.cpp)
    void setupChartArea();
    // Screen readers: what the chart shows, read when it gets the focus.
    void chrtINREnter();

    // ---- Advisory figures beside the flow sheet (fAnticoagulator_insight.cpp)
    // Adds the time-in-range labels and poor-control badge to the
    // percent-in-goal group and the weekly-change lines to the dosing group.
    void setupInsightArea();
    // Time in range and the poor-control markers from the flow sheet and the
    // goal shown.
    void refreshInsight();
    // The chart's goal band and out-of-range shapes for the goal of its title.
    void showChartGoal(const QString &goal);
    // The weekly dose change against the last entry, with the nomogram band.
    void refreshDoseChange();

    // ---- Flow-sheet grid and percent in goal (fAnticoagulator_display.cpp)
    // The grid's row selection; row counts the heading row as row 0.
    void stgACSelectCell(int column, int row);
    // Edit mode: loads grid row `row` (from 1) into the edit group
    // (fAnticoagulator_edit.cpp).
    void LoadRowForEdit(int row);
    void btnSwitchClick();

    // ---- Tab rules (fAnticoagulator_tabs.cpp)
    void setupTabRules();
    void pcMainCurrentChanged(int index);
    void tsFlowShow();
    // True when it kept the Flowsheet tab in front.
    bool tsFlowExit();
    void pcMainChange();
    void pcInfoChange();
    // A tab of tabs (the main tabs or the Enter Information pages) was clicked.
    void tabClicked(QTabWidget *tabs, int index);
    // New-patient instructions: "X" closes them and brings the chart and groups back.
    void btnCloseInstrClick();
    // Scrolls the grid so that data row `row` is the first in view, now and
    // once the grid has its real size.
    void scrollGridToRow(int row);
    // "Not while the window is being loaded": start-up has not completed.
    bool WindowLoading() const { return LoadStage < LoadStageComplete; }
    // The record's indication: the list looks the text up; the code box takes
    // the code only when it is still empty.
    void LoadIndicationFromRecord(const QString &text, const QString &code);
    void cbxIndicChange();
    void ckbPmsgClick();
    void ckbDCClick();
    void memSpInEChange();
    void memRiskChange();
    void memPeopleChange();
    void ckbBridgingClick();
    void ckbBridgeCommentsClick();
    // Dosing: writes a loaded pattern into the group; selects a strength in cboPS.
    void applyDosingPattern(const TDosingPattern &pattern);
    void SelectPillStrength(const QString &key);
    // Fee basis radio buttons.
    void rbFeeNoClick();
    void rbFeePrimClick();
    void rbFeeSecClick();
    // Enables or disables a control together with every control inside it.
    static void EnableChildControls(QWidget *control, bool enabled);

    // ---- Daily dosing changes (fAnticoagulator_dosingchange.cpp)
    // Connects the handlers of the dosing group, the outside-lab page and the
    // new-entry panel; run once by the constructor.
    void ConnectEntryHandlers();
    void connectDosingChange();
    // Runs hook for the events of watched (true: the event was dealt with),
    // for as long as the window is whole: the hook belongs to lifetime().
    void hookEvents(QObject *watched, std::function<bool(QEvent *)> hook);
    // Runs onExit when the user moves the focus from box (or a child of it)
    // to another control of this window: Tab, Backtab, a click or a shortcut.
    // A focus change made by the program, a message box, a popup or another
    // window runs nothing, so two exit checks can never bounce the focus
    // between them.
    void hookUserExit(QWidget *box, std::function<void()> onExit);
    // "Change &daily dosing" / "&OK", and "&Cancel" of an open change.
    void btnDDClick();
    void btnCanDoseClick();
    void applyDosingMode(TDosingMode mode);
    // The strength combo lost the focus.
    void cboPSExit();
    // The day boxes: change, key release (recomputes the totals and the other
    // row), leaving.
    void edtCTChange(QLineEdit *box);
    void edtCMChange(QLineEdit *box);
    void edtCTKeyUp();
    void edtCMKeyUp();
    void edtCTExit(QLineEdit *box);
    void edtCMExit();
    // Writes a computed row into its seven boxes (running their change
    // handlers) and its total; a row that could not be read is reported.
    void writeTabletRow(const TDosingRow &row);
    void writeMilligramRow(const TDosingRow &row);
    bool reportInvalidRow(const TDosingRow &row);
    // Keys that type a character reach box only when accepts(key) allows it;
    // backspace arrives as BackspaceKey, keys that type nothing pass.
    void filterTypedKeys(QLineEdit *box, std::function<bool(QChar key)> accepts);
    // A new patient's clinic changed: the pill strength follows the clinic's
    // default (unless the user chose one) and the tablets follow it. The
    // preferences area calls it after the new clinic's settings are loaded.
    void ResetPillStrengthForNewClinic();
    // Screen readers: the day boxes alternate tablets and milligrams day by
    // day, then the two totals, which become tab stops.
    void SetDosingTabOrders();

    // ---- Outside lab (fAnticoagulator_outsidelab.cpp)
    void connectOutsideLab();
    void btnINRCloseClick();
    void btnCancelClick();
    void btnYHxClick();
    void btnNHxClick();
    void edtLocChange();
    // The outside lab's boxes emptied and the entry-complete page shown, when cancelled.
    void applyOutsideLabCancel(const TOutsideLabCancel &cancel);
    // Hides "Add as historical entry?" and its buttons.
    void endHistoricalQuestion();
    // "Do not file data for this visit" and the "Dovra Data" group back as
    // the clinic's settings have them.
    void restoreEncounterFiling();
    void focusEntryControl(TEntryFocus focus);

    // ---- New flow-sheet entry (fAnticoagulator_newentry.cpp)
    void connectNewEntry();
    void btnCloseClick();
    void btnCanEntClick();
    void btnNoINRClick();
    void btnMissedApptClick();
    void applyClearINR(const TClearINR &clear);
    // Selects a page of the Enter Information tab (Unchanged: none).
    void ShowInfoPage(TInfoPage page);

    // ---- Complications (fAnticoagulator_complications.cpp)
public:
    // The complication text of the ticked boxes and comment lines, each item
    // followed by "^"; the notes print it.
    QString complications() const;
    // The complication element of the flow-sheet entry the completion files:
    // ComplicationCode + "|" + the complication date + "^" + the text, empty
    // when nothing is ticked.
    QString complicationElement() const;

private:
    void setupComplicationsArea();
    // The six major boxes and the minor box (told apart by box).
    void ckbMCDeathClick(TComplicationBox box, bool ticked);
    void ckbTTClick();
    void ckbCCClick();
    // A "^" typed or pasted into a comment line is removed at once.
    void memMCotherChange();
    void btnCComClick();
    void btnFileCClick();
    void btnXCompClick();
    void Complications1Click();

    // ---- Progress notes (fAnticoagulator_notes.cpp) and the discharge note
    //      (fAnticoagulator_discharge.cpp)
    void setupNotesArea();
    void setupDischargeArea();
    // "Inta&ke Note" and "Inte&rim Note": the editor opened with a built note.
    void btnIntakeNoteClick();
    void btnInterimNoteClick();
    void OpenNoteEditor(QPushButton *button);
    // The memo filled with a built note; CurrentNoteTitle, lblNBox and
    // GeneratedNoteText set.
    void BuildStartNote();
    void BuildClinicNote();
    // "&Sign Note" shows the signature field; "&Submit Note" creates the note.
    void btnDCsignClick();
    // "&View/Edit" of the discharge note, or "&Cancel" of an open editor.
    void btnDCClick();
    void DiscardNote();
    void edtSigDCKeyPress();
    void memDCnoteChange();
    void tsExitShow();
    // The signing; the close path makes no consult offer (nobody could
    // answer a panel on a closing window).
    void SignPendingNoteOffering(bool offerConsults);
    // The discharge note: its button, its four reasons, "&View/Edit" and "X".
    void btnDCstartClick();
    void ckbPMoveClick();
    void edtPMoveChange();
    void ckbPViolClick();
    void ckbPtDCClick();
    void edtPDCChange();
    void ckbOtherClick();
    // False when the ticked reason's fields are missing (the user was told).
    bool DischargeViewEdit();
    void btnDCGCloseClick();
    // Unticks the reasons except keep (nullptr: all) without running their clicks.
    void UntickDischargeReasons(const QCheckBox *keep);
    // The editor's memo text as lines.
    QStringList NoteMemoLines() const;
    // The whole memo text right after it was built (tells an edited note).
    QString GeneratedNoteText;
    // The button that opened the editor.
    QPointer<QPushButton> NoteStarter;
    bool DischargeTextGenerated = false;
    QString DischargeText;
    // Replaces the provider choice in tests of the notes area.
    std::function<void(const QString &title, QString &need)> m_providerChoiceForTesting;
    friend struct TfrmZavuruzoredazNotesProbe;

    // ---- Next appointment and draw-day rules (fAnticoagulator_nextappt.cpp)
    void setupNextAppointmentArea();
    // "+ &14 days" and "+ &28 days" (told apart by button).
    void btnPlus14Click(const QObject *button);
    void dtpNextAppExit();
    void dtpAppTimeChange(const QTime &time);
    // The weekend question and the no-draw test; true when the date may stay.
    bool CheckDrawDay();
    // The tests of both areas.
    friend struct TfrmZavuruzoredazVisitProbe;

    // ---- Flow-sheet entry edit (fAnticoagulator_edit.cpp)
    void setupEditArea();
    void btnEditClick();
    // The click behaviour of both check boxes of the edit group; only a tick
    // of "&Delete Entire Entry" does something.
    void ckbEditDelClick(const QObject *box, bool ticked);
    // True when the change was applied (false: the user declined).
    bool btnEditOKClick();
    void btnEditCanClick();
    // Edit mode off, the grid enabled, the edit group emptied and hidden.
    void closeEditGroup();
    int EditRow = 0;
    QString EditEntryDate;
    QString EditStatusLine;
    // The design colours edit mode turns back to.
    QPalette m_gridPalette;
    QPalette m_activityPalette;
    bool m_activityFilled = false;

    // ---- Reminders (fAnticoagulator_reminder.cpp)
    void setupReminderArea();
    void btnRemindClick();
    void btnRemOKClick();
    void btnRemCanClick();
    void btnRemClearClick();
    void pnlRemindEnter();

    // ---- Clinic utilities (fAnticoagulator_utilities.cpp)
    void setupUtilitiesArea();
    // The day count of box when it may be sent; else the refusal is shown.
    bool acceptDayCount(QLineEdit *box);
    void btnXPCClick();
    void btnTWeekClick();
    void btnLostClick();
    void btnUnlockClick();
    void btnUnlockRecClick();
    void btnCancelUnlockClick();
    void orbxPTlUEnter();

    // ---- Patient letters (fAnticoagulator_letters.cpp)
    void setupLettersArea();
    void btnMAClick();
    void memMAKeyPress();
    void memMAExit();
    void btnMAPreviewClick();
    void btnMACloseClick();
    void btnCVClick();
    void rbMCClick();
    void rbNoMCClick();
    // The three change boxes (told apart by box), ticked or unticked.
    void ckbChangeClick(QCheckBox *box, bool ticked);
    void btnCVLClick();
    void btnCAClick();
    // True when the date of the next appointment is after today; else says so.
    bool LetterDateAccepted();
    // btnCVL as "&OK" (75 pixels) or "&Preview/Print" (90 pixels).
    void SetLetterButton(bool preview);
    // The parameters both letters print, read from the window.
    TLetterCommon LetterCommon() const;
    // Opens the layout, fills the report and shows it; true when it was
    // printed or saved. A missing layout or report is reported.
    bool RunLetterReport(const QString &layout, const QString &report, const TLetterParameters &parameters,
                         bool clearFirst);
    // No progress note has been built yet (its memo is empty).
    bool NoNoteBuilt() const;
    QString LetterInstruction;
    QString LetterClosingNote;
    QString LetterExtraText;

    // ---- The dosing calendar (fAnticoagulator_calendar.cpp)
    void setupCalendarArea();
    // The dosing boxes, the strength and the return date as the calendar takes them.
    TCalendarInput CalendarInput() const;
    void btnCalendarClick();

    // ---- Patient preferences: the header's indication, goal and clinic, the
    //      Pt Preferences tab's checks and buttons, Save/Exit and the header
    //      save (fAnticoagulator_preferences.cpp, fAnticoagulator_prefchecks.cpp)
    void setupPreferenceChecks();
    // Applies clinic settings lines already known to be valid.
    void ApplySiteParameters(const QStringList &lines);
    // "ICD-10-CM" or "ICD-9-CM" by UseICD10.
    QString CodeSystemName() const;
    void cbxIndicEnter();
    void cbxIndicExit();
    void cbxINRGoalChange();
    void cbxINRGoalCloseUp();
    void cbxINRGoalExit();
    void gbxINRsetExit();
    void btnNGOKClick();
    void btnNGCloseClick();
    void cbxSiteSelect();
    void cbxSiteExit();
    void ckbRestrictClick();
    void btnROKClick();
    void btnRCanClick();
    void edtSDateExit();
    void edtODateExit();
    void edtDurExit();
    void edtDurKeyPress();
    void tsUpExit();
    void btnSExitClick();
    // The "Other" item's lookup and what it chose.
    void LookupOtherIndication();
    // What the header save files, read from the window.
    THeaderSave HeaderSave() const;
    // Keys a box accepts and the most characters the user may type into it
    // (a longer text set by the program stays whole).
    void limitTypedLength(QLineEdit *box, int limit);
    TDiagnosisLookup m_lookupDiagnosis = LookupDiagnosis;
    // The bridging dialog was shown, or eligibility unticked, in this visit:
    // its memo is what the header files (else the comments as loaded).
    bool m_bridgingMemoFiled = false;
    // The main tab in front before the last change (for leaving the Pt Preferences tab).
    QPointer<QWidget> m_prefsPageBefore;

    // Tests of the areas reach the members through this one friend.
    friend struct TfrmZavuruzoredazProbe;
    friend struct TfrmZavuruzoredazEntryProbe;

    // ---- Visit completion (fAnticoagulator_completion.cpp)
    void setupCompletionArea();
    void btnConsultClick();
    void btnCanConClick();
    // The steps of the completion that talk to the server, each false when
    // the sequence stops there; the validation before them.
    bool completionChecks();
    void completionOrders();
    bool completionFiling();
    // What the draw-date picker gives a lab order and the header: the time
    // only when the clinic schedules times.
    std::optional<QTime> scheduledDrawTime() const;
    // The requests of this visit's completion that went out (a reply lost
    // after sending counts as sent): a second press does not repeat them.
    struct TCompletionProgress {
        QStringList OrderedTests;
        bool OrdersDone = false;
        bool EncounterDone = false;
        bool TeamListDone = false;
        bool EnrolmentDone = false;
        bool HeaderDone = false;
        QString StatusSuffix; // the suffix the comments carry now
    } m_completion;

    // ---- State
    TPatientState m_state;
    int LoadStage = 0;
    bool TabletWarningShown = false;
    bool DoseWarningShown = false;
    bool IndicationChanging = false;
    bool UseICD10 = false;

    bool m_programEnded = false;
    bool m_startupRunning = false;
    bool m_recordLocked = false; // this run took the record's lock
    bool m_closing = false;      // TimeOutAction's close is under way
    QString m_reminderPrefix;
    QString m_reminderText;
    // The six lines of the record as read, applied by the steps after the read.
    QStringList m_record;
    // The outside-INR query the flow sheet yields (empty for a new patient).
    QString m_outsideINRQuery;
    QPointer<TfrmCosign> m_frmCosign;
    QPointer<TfrmDovra> m_frmDovra;
    QPointer<TBridgeCommentDlg> m_bridgeCommentDlg;
    QPointer<QWidget> m_splash;
    std::function<void(int)> m_helpViewer;
    std::function<void()> m_aboutViewer;
    // Activation: the window active in between was a message box.
    bool m_lostToMessageBox = false;
    // The last time of day the appointment-time picker accepted.
    QTime LastAcceptedTime;
    // Data row of the grid to show first once the grid is laid out (-1: none).
    int m_gridFirstRow = -1;
    // Tab rules: the page in front before the last change; a rule putting a
    // page back in front runs no rule for that.
    QPointer<QWidget> m_mainPage;
    bool m_puttingPageBack = false;
};
