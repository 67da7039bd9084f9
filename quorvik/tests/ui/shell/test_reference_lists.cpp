// The reference fields of an article's row form as a person meets them, on
// an existing article and on a new one: the list behind a field's arrow
// opens on the same rows in the same order each time, its highlight on the
// row the field holds; Tab, Shift+Tab and a caption's access key stop on
// the reference fields as on the fields around them, and walk the whole
// form both ways.

#include "ViewWindow.h"
#include "dataview/DataViewFixture.h"

#include "quorvik/ui/shell/MainFrame.h"

#include "kestrel_forms/dataform/dataFormEx_p.h"
#include "kestrel_forms/dataform/frmDataFormEx.h"

#include "vy_data_panel/ctlVyDataPanel.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "datasource/clsDataSource.h"

#include "ui/data/FlexGrid.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

using namespace Qt::StringLiterals;

class ReferenceLists : public qvtest::DataViewWindow {
protected:
    /// Runs `drive` in the articles' row form: article A2's (its VAT code
    /// IVADEF) or a new article's.
    void inArticleForm(bool existing, const std::function<void(kforms::frmDataFormEx &)> &drive)
    {
        show(u"Articoli"_s);
        // The article's picture is named under the archive's base folder.
        QTemporaryDir base;
        view().m_objCurDataSource->setRelativeBaseFilePath(base.path());
        bool done = false;
        qvtest::whenExtendedFormShown([&](kforms::frmDataFormEx &form) {
            drive(form);
            prompts->answerMsgBox(ui::vbYes);
            form.impl().cmdCancel_Click();
            done = true;
        });
        if (existing) {
            auto ds = view().m_objCurDataSource;
            ASSERT_TRUE(ds->FindRowColValue(u"Codice"_s, u"A2"_s));
            view().dgView->setBookmark(ds->Recordset()->Bookmark());
            ui::testing::settle();
            emit view().dgView->DblClick();
        } else {
            ASSERT_TRUE(window->frame().runCommand(u"mnuFileNew"_s));
        }
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 60000)) << "the row form never closed";
        ui::testing::settle();
    }
};

/// The field whose editor holds the keyboard, or the focused widget's name.
QString focusedField(vy::ctlVyDataPanel *panel, const QStringList &fields)
{
    QWidget *now = QApplication::focusWidget();
    if (!now) return {};
    for (const QString &f : fields) {
        QWidget *w = panel->GetFieldControl(f);
        if (w && (w == now || w->isAncestorOf(now))) return f;
    }
    return now->objectName();
}

struct ListCase {
    bool existing;
    QStringList rows;      // codes, top to bottom
    QString highlighted;
};

// A2 holds IVADEF: the row of that code, the codes after it (none), then
// those before it, nearest first. A new article's empty field lists every
// code in order, the first highlighted.
const ListCase kListCases[] = {
    {true, {u"IVADEF"_s, u"IVA10"_s, u"IVA04"_s, u"00"_s}, u"IVADEF"_s},
    {false, {u"00"_s, u"IVA04"_s, u"IVA10"_s, u"IVADEF"_s}, u"00"_s},
};

TEST_P(ReferenceLists, TheVatCodesListOpensAlikeEachTimeWithTheFieldsOwnRowHighlighted)
{
    for (const ListCase &c : kListCases) {
        QList<QStringList> opened;
        QStringList highlighted;
        inArticleForm(c.existing, [&](kforms::frmDataFormEx &form) {
            QWidget *vat = qvtest::personReaches(form, "IVA");
            QWidget *arrow = vat->findChild<QWidget *>(u"cmdRefSel"_s);
            ASSERT_NE(arrow, nullptr);
            for (int time = 0; time < 2; ++time) {
                bool seen = false;
                qvtest::whenWindowShown(u"frmFieldHelp"_s, [&](QWidget &help) {
                    auto *grid = help.findChild<ui::MSFlexGrid *>(u"grdFieldHelp"_s);
                    ASSERT_NE(grid, nullptr);
                    QStringList rows;
                    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) rows << grid->TextMatrix(r, 0);
                    opened << rows;
                    highlighted << (grid->Row() >= grid->FixedRows() ? grid->TextMatrix(grid->Row(), 0) : QString());
                    if (time == 0) ui::testing::saveWindowArtifact(&help, u"ReferenceList-IVA-open.png"_s);
                    seen = true;
                    ui::testing::personPresses(Qt::Key_Escape);
                });
                ui::testing::personClicks(arrow, arrow->rect().center());
                ASSERT_TRUE(QTest::qWaitFor([&seen] { return seen; }, 5000)) << "the list did not open";
                ui::testing::settle();
            }
        });

        const char *row = c.existing ? "A2" : "a new article";
        EXPECT_EQ(opened, (QList<QStringList>{c.rows, c.rows})) << row;
        EXPECT_EQ(highlighted, (QStringList{c.highlighted, c.highlighted})) << row;
    }
}

TEST_P(ReferenceLists, TabShiftTabAndTheCaptionsAccessKeysStopOnTheReferenceFields)
{
    const QStringList fields{u"Descrizione"_s, u"Codice"_s, u"CodiceAggiuntivo"_s, u"Deposito"_s, u"Settore"_s,
                             u"IVA"_s,        u"PrezzoAcquisto"_s};
    for (const bool existing : {true, false}) {
        QStringList forward, backward, byKey;
        inArticleForm(existing, [&](kforms::frmDataFormEx &form) {
            vy::ctlVyDataPanel *panel = form.impl().cdpControls;
            QWidget *from = qvtest::personReaches(form, "CodiceAggiuntivo");
            ui::testing::personClicks(from, QPoint(8, from->height() / 2));
            for (int i = 0; i < 4; ++i) {
                ui::testing::personPresses(Qt::Key_Tab);
                forward << focusedField(panel, fields);
            }
            for (int i = 0; i < 4; ++i) {
                ui::testing::personPresses(Qt::Key_Backtab);
                backward << focusedField(panel, fields);
            }
            // From a field of text each time, a different one: two clicks
            // on one field would be a double click, which opens its functions.
            for (const auto &[start, key] : {std::pair{"Descrizione", Qt::Key_I}, std::pair{"Codice", Qt::Key_S}}) {
                QWidget *field = qvtest::personReaches(form, start);
                ui::testing::personClicks(field, QPoint(8, field->height() / 2));
                ui::testing::personPresses(key, Qt::AltModifier);
                byKey << focusedField(panel, fields);
            }
        });

        const char *row = existing ? "A2" : "a new article";
        EXPECT_EQ(forward, (QStringList{u"Deposito"_s, u"Settore"_s, u"IVA"_s, u"PrezzoAcquisto"_s})) << row;
        EXPECT_EQ(backward, (QStringList{u"IVA"_s, u"Settore"_s, u"Deposito"_s, u"CodiceAggiuntivo"_s})) << row;
        EXPECT_EQ(byKey, (QStringList{u"IVA"_s, u"Settore"_s})) << row << ": Alt+I, Alt+S";
    }
}

// The fields of an article's row form from the first to the minimum stock,
// in their Tab order. On a new article the assisted entry passes over,
// going forward, the fields it has nothing to ask in (the tax amount, the
// list's final price, the stock); going back every field is a stop.
const QStringList kArticleFields{
    u"Descrizione"_s,       u"DescrizioneBreve"_s,        u"Tipologia"_s,           u"Dettagli"_s,
    u"Codice"_s,            u"CodiceRapido"_s,            u"CodiceAggiuntivo"_s,    u"Deposito"_s,
    u"Settore"_s,           u"IVA"_s,                     u"PrezzoAcquisto"_s,      u"PrezzoAcquistoMedio"_s,
    u"PercentualeRicarico"_s, u"CostoOneriUnitario"_s,    u"ImportoTasseUnitario"_s, u"VariazionePrezzoVendita"_s,
    u"PrezzoVendita"_s,     u"PrezzoFinale"_s,            u"PrezzoVenditaListino"_s, u"PrezzoFinaleListino"_s,
    u"IgnoraListiniPredefiniti"_s, u"ListiniPersonalizzati"_s, u"DatiFornitori"_s, u"TasseArticolo"_s,
    u"Quantità"_s,          u"ScortaMinima"_s};
const QStringList kPassedOverOnANewArticle{u"ImportoTasseUnitario"_s, u"PrezzoFinaleListino"_s, u"Quantità"_s};

TEST_P(ReferenceLists, TabAndShiftTabWalkTheWholeRowFormBothWays)
{
    const QString first = kArticleFields.first(), last = kArticleFields.last();
    for (const bool existing : {true, false}) {
        QStringList forward, backward;
        QString byKey;
        inArticleForm(existing, [&](kforms::frmDataFormEx &form) {
            vy::ctlVyDataPanel *panel = form.impl().cdpControls;
            const auto walk = [&](const char *from, Qt::Key key, const QString &to, QStringList &seen) {
                QWidget *start = qvtest::personReaches(form, from);
                ui::testing::personClicks(start, QPoint(8, start->height() / 2));
                // Twice the fields' count: a trap shows as the same field over and over.
                for (qsizetype i = 0; i < 2 * kArticleFields.size(); ++i) {
                    ui::testing::personPresses(key);
                    seen << focusedField(panel, kArticleFields);
                    if (seen.last() == to) break;
                }
            };
            walk("Descrizione", Qt::Key_Tab, last, forward);
            walk("ScortaMinima", Qt::Key_Backtab, first, backward);
            // The combo's caption is "&Variazione Prezzo Vendita".
            QWidget *field = qvtest::personReaches(form, "PrezzoVendita");
            ui::testing::personClicks(field, QPoint(8, field->height() / 2));
            ui::testing::personPresses(Qt::Key_V, Qt::AltModifier);
            byKey = focusedField(panel, kArticleFields);
        });

        QStringList stops = kArticleFields.mid(1);
        if (!existing)
            for (const QString &f : kPassedOverOnANewArticle) stops.removeOne(f);
        QStringList back = kArticleFields;
        std::reverse(back.begin(), back.end());
        const char *row = existing ? "A2" : "a new article";
        EXPECT_EQ(forward, stops) << row << ": Tab from the first field";
        EXPECT_EQ(backward, back.mid(1)) << row << ": Shift+Tab from the last field";
        EXPECT_EQ(byKey, u"VariazionePrezzoVendita"_s) << row << ": Alt+V";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ReferenceLists, ::testing::ValuesIn(qvtest::kEngines), qvtest::engineName);

} // namespace

