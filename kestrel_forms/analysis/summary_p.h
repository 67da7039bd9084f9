#pragma once

// The summary window's state and the routines its files share: the window,
// its choosers, layout and commands (frmBiDimGridAndGraph.cpp), the apply
// step (summary_apply.cpp), the chart (summary_chart.cpp) and the profiles
// (summary_profiles.cpp).

#include "kestrel_forms/analysis/frmBiDimGridAndGraph.h"

#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class QWidget;
class clsDataSource;
class clsTable;

namespace ui {
class CheckBox;
class ComboBox;
class CommandButton;
class Frame;
class ImageList;
class MenuArray;
class MenuItem;
class PictureBox;
class TimerControl;
}
namespace vy {
class ctlVyBidimData;
class ctlVyCommand;
}

namespace kforms {

class SummaryChart;

/// The current name after New has emptied the choices for a new profile.
inline constexpr char kProfileNameNew[] = "{PROFILE_NAME_NEW}";
/// The list text of the default profile, whose name is empty.
inline constexpr char kDefaultProfile[] = "< PREDEFINITO >";
/// A chooser's code of a column: 16384 and the column's index; lower codes are references.
inline constexpr int32_t kColumnCode = 16384;

class frmBiDimGridAndGraph::Impl {
public:
    explicit Impl(frmBiDimGridAndGraph *window);
    ~Impl();

    // ---- frmBiDimGridAndGraph.cpp
    void findControls();
    void connectEvents();
    void FillAxisChoosers();
    void FillValueChooser();
    void AddChartTypeEntry(const QString &caption, int chartType);
    std::shared_ptr<clsTable> baseTable() const;
    /// The whole table counts as reachable when the rows carry their key.
    bool wholeTableReachable() const;
    void OnRebuildStart();
    void OnRebuildEnd();
    void tmHourglass_Timer();
    void cmdExport_Click();
    void printData(bool preview);

    // ---- summary_apply.cpp
    void ApplySettings(bool force);
    QString fieldName(const ui::ComboBox &chooser, bool axis) const;
    void selectAxisField(ui::ComboBox &chooser, const QString &name);
    void SelectValueField(const QString &name);
    void lblReverseXY_Click();
    void totals_Click(bool columns);

    // ---- summary_chart.cpp
    void drawChart();
    void SetGraphType(int16_t entry);
    void chartTools();
    void copyChart();
    void printChart();

    // ---- summary_profiles.cpp
    QString appName() const;
    QString tableSection() const;
    /// Reads the profile (the name resolved in place) and sets the print measures.
    void ReadGridProfile(QString &name, QString &x, QString &y, QString &value, int16_t &graph, QString &names);
    void WriteGridProfile(QString name, const QString &x, const QString &y, const QString &value, int16_t graph,
                          const QString &names);
    void LoadGridProfile(const QString &name);
    void SaveGridProfile();
    void JoinGridProfileNames();
    void SetProfileEntryMode(bool entering);
    void CommitGridProfileName();
    bool naming() const;
    void cboProfileSelection_Change();
    void cboProfileSelection_Click();
    void cmdDeleteProfile_Click();

    frmBiDimGridAndGraph *q;

    ui::PictureBox *pnlProfile = nullptr;
    ui::ComboBox *cboProfileSelection = nullptr;
    ui::CommandButton *cmdDeleteProfile = nullptr, *cmdNew = nullptr, *cmdSave = nullptr;
    vy::ctlVyBidimData *ctlBidimData = nullptr;
    ui::PictureBox *oleChart = nullptr;
    ui::Frame *frmWaiting = nullptr;
    QLabel *imgHourglass = nullptr;
    ui::PictureBox *pnlButtons = nullptr;
    ui::ComboBox *cboX = nullptr, *cboY = nullptr, *cboValue = nullptr;
    QLabel *lblReverseXY = nullptr;
    ui::CheckBox *chkColTotals = nullptr, *chkRowTotals = nullptr, *chkGraph = nullptr;
    vy::ctlVyCommand *cmdApply = nullptr, *cmdExport = nullptr, *cmdPrint = nullptr;
    ui::MenuItem *mnuGraphTools = nullptr, *mnuChangeView = nullptr, *mnuCopyGraph = nullptr;
    ui::MenuItem *mnuPrint = nullptr, *mnuPrintGraph = nullptr;
    ui::MenuArray *mnuGraphType = nullptr;
    ui::ImageList *imgMsg = nullptr;
    ui::TimerControl *tmHourglass = nullptr;
    std::unique_ptr<SummaryChart> chart;
    /// Where a click on the chart lands: the drawn chart's own surface,
    /// which takes the mouse before its container sees it.
    QPointer<QWidget> chartSurface;

    std::shared_ptr<clsDataSource> m_objBaseDS;
    bool m_blnReadOnly = false;
    std::shared_ptr<clsTable> m_objValueTable;
    bool m_blnLoadingProfile = false;
    QString m_strProfileName;
    QString m_strConfiguredProfileNames;
    bool m_blnOnlySelection = false;
    QString m_strLockProfile;
    int16_t m_nGraphType = 0;
    int16_t m_nHourglassFrame = 0;
};

} // namespace kforms
