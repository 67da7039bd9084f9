// The data panel's customisation object: what reaches the panel and its
// bidimensional grids, in which order and with which defaults; the rebuild
// request and its cancellation; the controls found or not found.

#include "kestrel_forms/entry/clsCustomizePanel.h"
#include "forms_common/clsGridSetting.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyBidimData.h"

#include "ui/runtime/Prompts.h"

#include "com/ComError.h"

#include <QLineEdit>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using kforms::clsCustomizePanel;

QString text(const com::Variant &v) { return v.isMissing() ? QStringLiteral("<missing>") : v.toString(); }
QString text(const QString &s) { return s; }
QString text(const char *s) { return QString::fromLatin1(s); }
QString text(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
template <class N>
requires std::is_arithmetic_v<N> QString text(N n) { return QString::number(n); }
template <class... A>
QString call(const char *name, const A &...args)
{
    QStringList parts{text(args)...};
    return QString::fromLatin1(name) + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// A grid that writes down what it is asked.
class RecordingGrid final : public vy::ctlVyBidimData {
public:
    explicit RecordingGrid(QStringList &log, QWidget *parent) : ctlVyBidimData(parent), m_log(log) {}

    com::Variant CurrentVaue() const override { return com::Variant(QStringLiteral("12,50")); }
    int32_t CurrentX() const override { return 3; }
    int32_t CurrentY() const override { return 7; }
    QString GetGridValue(int32_t row, int32_t col) const override
    {
        m_log << call("GetGridValue", row, col);
        return QStringLiteral("r%1c%2").arg(row).arg(col);
    }
    bool TestItemExistenceInternal(bool seek) override
    {
        m_log << call("TestItemExistenceInternal", seek);
        return true;
    }
    void RefreshCustomFixedCell(int16_t row, int16_t col, const QString &value) override
    {
        m_log << call("RefreshCustomFixedCell", row, col, value);
    }
    void RefreshCell(int16_t row, int16_t col) override { m_log << call("RefreshCell", row, col); }
    void SetCustomFixedCellHeader(const QString &header, int16_t col, int32_t fg, int32_t bg, bool bold, bool italic,
                                  bool strike, bool image) override
    {
        m_log << call("SetCustomFixedCellHeader", header, col, fg, bg, bold, italic, strike, image);
    }
    com::Variant GetCustomFixedCell(int16_t row, int16_t col, bool &checked, Kestrel_InteractionType &type, int32_t &fg,
                                    int32_t &bg, bool &bold, bool &italic, bool &strike) override
    {
        m_log << call("GetCustomFixedCell", row, col, fg, bg, bold, italic, strike);
        checked = true;
        type = oitCheck;
        fg = 255;
        bg = 65535;
        bold = true;
        italic = false;
        strike = true;
        return com::Variant(QStringLiteral("X"));
    }
    void Refresh() override { m_log << call("Refresh"); }

private:
    QStringList &m_log;
};

// A panel that writes down what it is asked, holds one editor ("Codice")
// and one grid ("Prezzi"), and replaces the X items and the grid setting
// that it is given, as a loaded grid does.
class RecordingPanel final : public vy::ctlVyDataPanel {
public:
    explicit RecordingPanel(QStringList &log) : m_log(log)
    {
        editor = new QLineEdit(this);
        grid = new RecordingGrid(log, this);
        plain = new QWidget(this);
    }

    bool AddField(const QString &name, float x, float y, bool newLine) override
    {
        m_log << call("AddField", name, x, y, newLine);
        return true;
    }
    bool AddReference(const QString &name, bool boundGrid, float x, float y, bool newLine) override
    {
        m_log << call("AddReference", name, boundGrid, x, y, newLine);
        return false;
    }
    bool AddGridValues(DataSourcePtr &base, const QString &ctrl, const QString &values, const QString &xf,
                       const QString &yf, const QString &baseField, const com::Variant &baseValue,
                       DataSourcePtr &xItems, DataSourcePtr &, GridSettingPtr &setting, bool autoSize, bool readOnly,
                       bool totals, float x, float y, bool newLine) override
    {
        m_log << call("AddGridValues", ctrl, values, xf, yf, baseField, baseValue, autoSize, readOnly, totals, x, y,
                      newLine);
        loaded(base, xItems, setting);
        return true;
    }
    bool AddGridValuesEx(DataSourcePtr &base, const QString &ctrl, const QString &, const QString &, const QString &,
                         const QString &, const com::Variant &, DataSourcePtr &xItems, DataSourcePtr &,
                         GridSettingPtr &setting, bool, bool, Kestrel_XYSelection totals, Kestrel_XYSelection hide,
                         float, float, bool) override
    {
        m_log << call("AddGridValuesEx", ctrl, int(totals), int(hide));
        loaded(base, xItems, setting);
        return true;
    }
    bool AddGridValuesEx1(DataSourcePtr &base, const QString &ctrl, const QString &, const QString &, const QString &,
                          const QString &, const com::Variant &, DataSourcePtr &xItems, DataSourcePtr &,
                          GridSettingPtr &setting, bool, bool, Kestrel_XYSelection totals, Kestrel_XYSelection hide,
                          int16_t fixedColumns, bool doubleHeader, float x, float y, bool newLine) override
    {
        m_log << call("AddGridValuesEx1", ctrl, int(totals), int(hide), fixedColumns, doubleHeader, x, y, newLine);
        loaded(base, xItems, setting);
        return true;
    }
    void AddPanelFields(QString &exclude, Kestrel_OptionBoolean &invert) override
    {
        m_log << call("AddPanelFields", exclude, int(invert));
        exclude += QStringLiteral(",Note");
    }
    QString AddPanelFieldsEx(QString &exclude, Kestrel_OptionBoolean &invert, bool &hide, QString &only) override
    {
        m_log << call("AddPanelFieldsEx", exclude, int(invert), hide, only);
        invert = vybTrue;
        return QStringLiteral("Codice,Descrizione");
    }
    void ReBuildPanel() override
    {
        m_log << call("ReBuildPanel");
        if (failRebuild) ::com::raiseError(com::vbErrInvalidCall);
    }
    void AddGroupSelection(const QString &name, bool force) override
    {
        m_log << call("AddGroupSelection", name, force);
    }
    bool DelGroupSelection(const QString &name) override
    {
        m_log << call("DelGroupSelection", name);
        return false;
    }
    QString GetGroupName(const com::Variant &index) const override
    {
        m_log << call("GetGroupName", index);
        return QStringLiteral("PREZZI");
    }
    void SetActiveGroup(const com::Variant &group) override { m_log << call("SetActiveGroup", group); }
    bool GroupVisible(const QString &name) const override
    {
        m_log << call("GroupVisible", name);
        return name == QLatin1String("PREZZI");
    }
    Kestrel_OptionBoolean FieldLocked(const QString &name) const override
    {
        m_log << call("FieldLocked", name);
        return vybTrue;
    }
    void setFieldLocked(const QString &name, Kestrel_OptionBoolean value) override
    {
        m_log << call("FieldLocked=", name, int(value));
    }
    void setFieldVisible(const QString &name, Kestrel_OptionBoolean value) override
    {
        m_log << call("FieldVisible=", name, int(value));
    }
    QWidget *GetFieldControl(const QString &name) const override
    {
        if (name == QLatin1String("Codice")) return editor;
        ::com::raiseError(com::vbErrInvalidCall);
    }
    QWidget *GetCustomControl(const QString &name) const override
    {
        m_log << call("GetCustomControl", name);
        if (name == QLatin1String("Prezzi")) return grid;
        if (name == QLatin1String("Nota")) return plain;
        ::com::raiseError(com::vbErrInvalidCall);
    }
    void RebindField(const QString &name) override { m_log << call("RebindField", name); }
    QString OnlyGroupNames() const override { return QStringLiteral("GENERALE|PREZZI"); }

    QLineEdit *editor;
    RecordingGrid *grid;
    QWidget *plain;
    bool failRebuild = false;
    std::shared_ptr<clsDataSource> itemsLeft;
    std::shared_ptr<kforms::clsGridSetting> settingLeft = std::make_shared<kforms::clsGridSetting>();

private:
    void loaded(DataSourcePtr &base, DataSourcePtr &xItems, GridSettingPtr &setting)
    {
        base = nullptr;
        xItems = itemsLeft;
        setting = settingLeft;
    }
    QStringList &m_log;
};

class CustomizePanel : public ::testing::Test {
protected:
    CustomizePanel() { wrapper.Define(&dataPanel); }
    QStringList log;
    RecordingPanel dataPanel{log};
    clsCustomizePanel wrapper;
};

TEST_F(CustomizePanel, EachMemberReachesThePanelOrTheGridWithItsArgumentsInOrderAndItsDefaults)
{
    struct Case {
        const char *what;
        std::function<QString(clsCustomizePanel &)> run; // the result, as text
        QString expected;                                // what the panel or grid was asked
        QString result = {};
    };
    const QString none;
    const Case cases[] = {
        {"field, defaults", [](auto &w) { return text(w.AddField(QStringLiteral("Prezzo"))); },
         call("AddField", "Prezzo", 0, 0, false), QStringLiteral("True")},
        {"field, sized on a new line", [](auto &w) { return text(w.AddField(QStringLiteral("Note"), 2.5f, 3, true)); },
         call("AddField", "Note", 2.5, 3, true), QStringLiteral("True")},
        {"reference, defaults", [](auto &w) { return text(w.AddReference(QStringLiteral("Categoria"))); },
         call("AddReference", "Categoria", false, 0, 0, false), QStringLiteral("False")},
        {"group added, always forced",
         [](auto &w) {
             w.AddGroup(QStringLiteral("PREZZI"));
             return QString();
         },
         call("AddGroupSelection", "PREZZI", true)},
        {"group removed, its answer dropped",
         [](auto &w) {
             w.DelGroup(QStringLiteral("ALTRO"));
             return QString();
         },
         call("DelGroupSelection", "ALTRO")},
        {"current group read without index", [](auto &w) { return w.CurrentGroup(); },
         call("GetGroupName", "<missing>"), QStringLiteral("PREZZI")},
        {"current group chosen",
         [](auto &w) {
             w.setCurrentGroup(QStringLiteral("PREZZI"));
             return QString();
         },
         call("SetActiveGroup", "PREZZI")},
        {"group shown", [](auto &w) { return text(w.ExistGroup(QStringLiteral("PREZZI"))); },
         call("GroupVisible", "PREZZI"), QStringLiteral("True")},
        {"field lock read", [](auto &w) { return text(int(w.FieldLocked(QStringLiteral("Codice")))); },
         call("FieldLocked", "Codice"), QStringLiteral("-1")},
        {"field lock set",
         [](auto &w) {
             w.setFieldLocked(QStringLiteral("Codice"), vybFalse);
             return QString();
         },
         call("FieldLocked=", "Codice", 0)},
        {"field hidden",
         [](auto &w) {
             w.setFieldVisible(QString(), vybFalse);
             return QString();
         },
         call("FieldVisible=", "", 0)},
        {"editor bound again",
         [](auto &w) {
             w.RefreshFieldControl(QStringLiteral("Prezzo"));
             return QString();
         },
         call("RebindField", "Prezzo")},
        {"cell of column 2, row 5: the grid is asked row first",
         [](auto &w) { return text(w.GetBiDimensionalCellValue(QStringLiteral("Prezzi"), 2, 5)); },
         call("GetCustomControl", "Prezzi") + call("GetGridValue", 5, 2), QStringLiteral("r5c2")},
        {"item tested without moving to it",
         [](auto &w) { return text(w.TestCurBiDimDataItem(QStringLiteral("Prezzi"))); },
         call("GetCustomControl", "Prezzi") + call("TestItemExistenceInternal", false), QStringLiteral("True")},
        {"one cell redrawn, row then column",
         [](auto &w) {
             w.RefreshBiDimCell(QStringLiteral("Prezzi"), 4, 9);
             return QString();
         },
         call("GetCustomControl", "Prezzi") + call("RefreshCell", 4, 9)},
        {"custom fixed cells redrawn, defaults",
         [](auto &w) {
             w.RefreshBiDimCustomFixedCell(QStringLiteral("Prezzi"));
             return QString();
         },
         call("GetCustomControl", "Prezzi") + call("RefreshCustomFixedCell", 0, 0, "")},
        {"custom header, defaults",
         [](auto &w) {
             w.SetBiDimCustomFixedCellHeader(QStringLiteral("Prezzi"), QStringLiteral("Sconto"));
             return QString();
         },
         call("GetCustomControl", "Prezzi")
             + call("SetCustomFixedCellHeader", "Sconto", 1, -1, -1, false, false, false, false)},
        {"custom control refreshed",
         [](auto &w) {
             w.RefreshCustomControl(QStringLiteral("Prezzi"));
             return QString();
         },
         call("GetCustomControl", "Prezzi") + call("Refresh")},
        {"filters read", [](auto &w) { return w.OnlyGroupNames(); }, none, QStringLiteral("GENERALE|PREZZI")},
        {"main group", [](auto &w) { return w.MainGroupName(); }, none, QStringLiteral("GENERALE")},
    };
    for (const Case &c : cases) {
        log.clear();
        const QString result = c.run(wrapper);
        EXPECT_EQ(log.join(QString()), c.expected) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST_F(CustomizePanel, TheCurrentCellComesWithItsColumnAndRowAndACustomCellWithItsLook)
{
    int32_t col = 0, row = 0;
    EXPECT_EQ(wrapper.GetCurBiDimensionalCell(QStringLiteral("Prezzi"), &col, &row).toString(), "12,50");
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(wrapper.GetCurBiDimensionalCol(QStringLiteral("Prezzi")), 3);
    EXPECT_EQ(wrapper.GetCurBiDimensionalRow(QStringLiteral("Prezzi")), 7);

    bool checked = false;
    Kestrel_InteractionType type = oitDefault;
    int32_t fg = 0;
    bool bold = false, strike = false;
    log.clear();
    const com::Variant value =
        wrapper.GetBiDimCustomFixedCell(QStringLiteral("Prezzi"), 2, 1, checked, type, &fg, nullptr, &bold);
    EXPECT_EQ(value.toString(), "X");
    EXPECT_TRUE(checked);
    EXPECT_EQ(type, oitCheck);
    EXPECT_EQ(fg, 255);
    EXPECT_TRUE(bold);
    EXPECT_FALSE(strike) << "an output the caller left out stays the wrapper's";
    EXPECT_EQ(log.last(), call("GetCustomFixedCell", 2, 1, 0, -1, false, false, false))
        << "the caller's colour goes in; the ones left out start at their "
           "defaults";
}

TEST_F(CustomizePanel, AGridAddedHandsBackTheObjectsAsThePanelLeftThem)
{
    using Add = std::function<bool(clsCustomizePanel &, std::shared_ptr<clsDataSource> &,
                                   std::shared_ptr<clsDataSource> *, std::shared_ptr<kforms::clsGridSetting> *)>;
    struct Case {
        const char *what;
        Add add;
        QString expected;
    };
    const QString ctrl = QStringLiteral("Prezzi");
    const QString v = QStringLiteral("Prezzo"), x = QStringLiteral("Listino"), y = QStringLiteral("Articolo");
    const Case cases[] = {
        {"classic, totals by default",
         [&](auto &w, auto &base, auto *items, auto *setting) {
             return w.AddBiDimensionalGrid(base, ctrl, v, x, y, {}, com::Variant::missing(), items, nullptr, setting);
         },
         call("AddGridValues", "Prezzi", "Prezzo", "Listino", "Articolo", "", "<missing>", false, false, true, 0, 0,
              false)},
        {"extended, all totals and nothing hidden by default",
         [&](auto &w, auto &base, auto *items, auto *setting) {
             return w.AddBiDimensionalGridEx(base, ctrl, v, x, y, {}, com::Variant::missing(), items, nullptr, setting);
         },
         call("AddGridValuesEx", "Prezzi", 1, 0)},
        {"extended with custom columns, sized",
         [&](auto &w, auto &base, auto *items, auto *setting) {
             return w.AddBiDimensionalGridEx1(base, ctrl, v, x, y, QStringLiteral("IDArticolo"), com::Variant(5), items,
                                              nullptr, setting, true, true, oxyOnlyRows, oxyOnlyCols, 2, true, 100, 50,
                                              true);
         },
         call("AddGridValuesEx1", "Prezzi", 2, 3, 2, true, 100, 50, true)},
    };
    for (const Case &c : cases) {
        log.clear();
        std::shared_ptr<clsDataSource> base, items;
        std::shared_ptr<kforms::clsGridSetting> setting;
        EXPECT_TRUE(c.add(wrapper, base, &items, &setting)) << c.what;
        EXPECT_EQ(log.join(QString()), c.expected) << c.what;
        EXPECT_EQ(setting, dataPanel.settingLeft) << c.what << ": the grid's setting comes back";
        EXPECT_EQ(items, nullptr) << c.what;
        // Left out, the objects are the wrapper's own: the call still goes through.
        EXPECT_TRUE(c.add(wrapper, base, nullptr, nullptr)) << c.what;
    }
}

TEST_F(CustomizePanel, PanelFieldListsComeBackAsThePanelChangedThem)
{
    QString exclude = QStringLiteral("Codice");
    wrapper.AddPanelFields(&exclude);
    EXPECT_EQ(log.last(), call("AddPanelFields", "Codice", -2)) << "the invert option defaults to -2";
    EXPECT_EQ(exclude, "Codice,Note");

    Kestrel_OptionBoolean invert = vybDefault;
    EXPECT_EQ(wrapper.AddPanelFieldsEx(nullptr, &invert), "Codice,Descrizione");
    EXPECT_EQ(log.last(), call("AddPanelFieldsEx", "", -2, false, ""));
    EXPECT_EQ(invert, vybTrue);
}

TEST_F(CustomizePanel, ARebuildRequestCanBeCancelledAndNeverRaises)
{
    wrapper.ReBuildPanel();
    EXPECT_EQ(log, QStringList{call("ReBuildPanel")}) << "without listeners the panel rebuilds";

    log.clear();
    auto cancel = QObject::connect(&wrapper, &clsCustomizePanel::OnRebuildPanelRequest, [](bool &c) { c = true; });
    wrapper.ReBuildPanel();
    EXPECT_TRUE(log.isEmpty()) << "a listener that cancels leaves the panel as it is";
    QObject::disconnect(cancel);

    auto failing = QObject::connect(&wrapper, &clsCustomizePanel::OnRebuildPanelRequest,
                                    [](bool &) { ::com::raiseError(com::vbErrInvalidCall); });
    dataPanel.failRebuild = true;
    EXPECT_NO_THROW(wrapper.ReBuildPanel());
    EXPECT_EQ(log, QStringList{call("ReBuildPanel")}) << "a failing listener does not stop the rebuild";
    QObject::disconnect(failing);

    clsCustomizePanel empty;
    EXPECT_NO_THROW(empty.ReBuildPanel());
}

TEST_F(CustomizePanel, ControlsAreFoundWithTheirTypeNameOrNotFoundQuietly)
{
    QString type = QStringLiteral("unchanged");
    EXPECT_EQ(wrapper.GetFieldControl(QStringLiteral("Note"), &type), nullptr) << "a field without editor";
    EXPECT_EQ(type, "unchanged");
    EXPECT_EQ(wrapper.GetFieldControl(QStringLiteral("Codice"), &type), dataPanel.editor);
    EXPECT_EQ(type, "QLineEdit");
    EXPECT_EQ(wrapper.GetCustomControl(QStringLiteral("Prezzi"), &type), dataPanel.grid);
    EXPECT_EQ(type, "ctlVyBidimData") << "the class name without its namespace";

    clsCustomizePanel empty;
    type = QStringLiteral("unchanged");
    EXPECT_EQ(empty.GetFieldControl(QStringLiteral("Codice"), &type), nullptr) << "no panel";
    EXPECT_EQ(empty.GetCustomControl(QStringLiteral("Prezzi"), &type), nullptr);
    EXPECT_EQ(type, "unchanged");
}

int errorNumberOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const com::ComError &e) {
        return e.number();
    }
    return 0;
}

TEST_F(CustomizePanel, ErrorsOfThePanelAndTheGridReachTheCaller)
{
    clsCustomizePanel empty;
    EXPECT_EQ(errorNumberOf([&] { empty.AddField(QStringLiteral("Codice")); }), com::vbErrObjectNotSet);
    EXPECT_EQ(errorNumberOf([&] { wrapper.GetCurBiDimensionalCol(QStringLiteral("Altro")); }), com::vbErrInvalidCall)
        << "a control the panel does not hold";
    EXPECT_EQ(errorNumberOf([&] { wrapper.GetCurBiDimensionalCol(QStringLiteral("Nota")); }), com::vbErrNoSuchMember)
        << "a custom control that is no bidimensional grid";

    // Once the panel is gone the wrapper has none.
    {
        auto *shortLived = new RecordingPanel(log);
        empty.Define(shortLived);
        delete shortLived;
    }
    EXPECT_EQ(errorNumberOf([&] { empty.MainGroupName(); }), com::vbErrObjectNotSet);

    // A panel without a row adds nothing: it says so and answers False.
    vy::ctlVyDataPanel unbound;
    empty.Define(&unbound);
    EXPECT_EQ(empty.MainGroupName(), "GENERALE");
    auto prompts = std::make_shared<ui::RecordingPrompts>();
    ui::setPrompts(prompts);
    EXPECT_FALSE(empty.AddField(QStringLiteral("Codice")));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes()[0].prompt.startsWith(QStringLiteral("Impossibile aggiungere il Campo [Codice]")))
        << prompts->msgBoxes()[0].prompt.toStdString();
}

} // namespace
