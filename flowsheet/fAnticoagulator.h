// The flow-sheet main window: its designer forms (one per tab page and the header) and the members every area file shares.
#pragma once

#include <QMainWindow>

#include <memory>

class QChart;
class QLineSeries;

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
class TfrmZavuruzoredaz : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmZavuruzoredaz(QWidget *parent = nullptr);
    ~TfrmZavuruzoredaz() override;

    TfrmZavuruzoredaz(const TfrmZavuruzoredaz &) = delete;
    TfrmZavuruzoredaz &operator=(const TfrmZavuruzoredaz &) = delete;

    // Grid columns of the flow sheet, in display order.
    enum FlowsheetColumn { ColDate = 0, ColINR, ColPtNotice, ColTWD, ColComp, FlowsheetColumnCount };

private:
    void setupPages();
    void setupChart();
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

    // The INR chart's one line series; the chart view owns the chart and the chart owns it.
    QLineSeries *serINR = nullptr;
};
