// The parameter form through the entry object: a field of every kind made,
// shown and filled from the keyboard as a user would, the values handed
// back in pairs, the required fields refused while empty, and the layout's
// rules (labels right-aligned on one column, the tab order of the fields).

#include "FormsTestSupport.h"

#include "kestrel_forms/common/modForm.h"
#include "kestrel_forms/devices/frmImaging.h"
#include "kestrel_forms/entry/clsKestrelForm.h"
#include "kestrel_forms/paramform/frmModuleForm.h"

#include "ui/data/DataGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/runtime/Prompts.h"
#include "ui/testing/UiTestSupport.h"

#include "com/ComError.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using kforms::frmModuleForm;

class ParamForm : public kftest::UserScope {
protected:
    void TearDown() override { forms->ParamFormClear(); }

    QStringList pairs(const com::Variant &values)
    {
        QStringList out;
        if (!values.isArray()) return out;
        const auto &array = values.rawArray();
        for (const com::Variant &v : array->values()) out << v.toString();
        return out;
    }

    std::shared_ptr<kforms::clsKestrelForm> forms = kforms::clsKestrelForm::Implicit();
};

TEST_F(ParamForm, EveryKindOfFieldIsFilledFromTheKeyboardAndComesBackInPairs)
{
    const auto add = [&](const char *name, int16_t type, bool required = false, com::Variant value = {}) {
        return forms->ParamFormAddEx(QString::fromUtf8(name), type, required, value);
    };
    add("Stampa del listino", 0);
    add("Descrizione", 2, true);
    add("Il testo della prima riga", 1);
    add("Codice", 3);
    add("Email", 4);
    add("Copie", 5);
    add("Sconto", 6);
    add("Importo", 7);
    add("Dal", 8, false, com::Variant(QStringLiteral("31-12-2024")));
    add("Reparto", 9);
    add("Alimentari", 10);
    add("Casalinghi", 11);
    add("Colori", 12);
    add("Rosso", 11);
    add("Verde", 10);
    add("Blu", 11);
    add("Allegato", 13);
    add("Note brevi", 14);
    add("Note", 15);
    add("Istruzioni", 16);
    add("Foto", 17);
    add("Ora", 18);
    EXPECT_NE(qobject_cast<ui::DataGrid *>(add("Righe", 19)), nullptr);
    add("Codice", 20, true);
    EXPECT_NE(add("Tipo", 21), nullptr);
    EXPECT_EQ(add("Niente", 22), nullptr);
    EXPECT_TRUE(prompts->msgBoxes().empty());

    QStringList captions;
    bool tabOrderFollowsFields = false;
    kftest::whenShown<frmModuleForm>([&](frmModuleForm &w) {
        QTest::qWaitForWindowActive(&w);
        for (QLabel *l : w.findChildren<QLabel *>())
            if (l->isVisible()) captions << l->text();
        // Description, then Code: Enter moves on as Tab does.
        kftest::typeText(QStringLiteral("Vite  "));
        kftest::press(w, Qt::Key_Return);
        kftest::typeText(QStringLiteral("ab12"));    // capitals only
        kftest::press(w, Qt::Key_Return);
        kftest::typeText(QStringLiteral("Info@X.IT"));
        kftest::press(w, Qt::Key_Return);
        kftest::typeText(QStringLiteral("12"));
        kftest::press(w, Qt::Key_Tab);
        kftest::typeText(QStringLiteral("1,5"));
        kftest::press(w, Qt::Key_Tab);
        kftest::typeText(QStringLiteral("1250"));
        kftest::press(w, Qt::Key_Tab);
        kftest::press(w, Qt::Key_Tab);               // the date keeps its default
        kftest::press(w, Qt::Key_Down);              // Reparto: the item after the default
        auto *combo = qobject_cast<ui::ComboBox *>(QApplication::focusWidget());
        tabOrderFollowsFields = combo != nullptr;
        kftest::press(w, Qt::Key_Up);                // back to Alimentari
        kftest::press(w, Qt::Key_Tab);
        kftest::press(w, Qt::Key_Space);             // the first colour, Rosso, unticked
        kftest::press(w, Qt::Key_Tab);
        kftest::press(w, Qt::Key_Tab);               // the attachment stays empty
        kftest::typeText(QStringLiteral("Prima"));
        kftest::press(w, Qt::Key_Return, Qt::ControlModifier);
        kftest::typeText(QStringLiteral("seconda"));
        ui::testing::saveWindowArtifact(&w, QStringLiteral("paramform-frmModuleForm.png"));
        EXPECT_TRUE(ui::testing::layoutFaults(&w).isEmpty()) << ui::testing::layoutFaults(&w).join('\n').toStdString();
        // The fields below, down to the grid, scrolled into view.
        for (auto *g : w.findChildren<ui::DataGrid *>())
            if (g->isVisible()) g->setFocus();
        ui::testing::saveWindowArtifact(&w, QStringLiteral("paramform-frmModuleForm-bottom.png"));
        kftest::press(w, Qt::Key_C, Qt::AltModifier);   // &Conferma
    });
    const com::Variant values = forms->ParamFormShow(QStringLiteral("Listino"), true, nullptr, false, -1, -1);

    EXPECT_TRUE(captions.contains(QStringLiteral("Stampa del listino")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Descrizione *")));
    EXPECT_TRUE(tabOrderFollowsFields);
    EXPECT_TRUE(prompts->msgBoxes().empty()) << prompts->msgBoxes().front().prompt.toStdString();
    EXPECT_EQ(pairs(values), (QStringList{"Descrizione", "Vite",  "Codice", "AB12",        "Email", "info@x.it",
                                           "Copie",       "12",    "Sconto", "1,5",         "Importo", "1250",
                                           "Dal",         "31-12-2024", "Reparto", "Alimentari", "Colori", "Blu\r",
                                           "Allegato",    "",      "Note brevi", "Prima\r\nseconda", "Note", "",
                                           "Istruzioni",  "",      "Foto", "",             "Ora", ""}));
}

TEST_F(ParamForm, AnEmptyRequiredFieldRefusesTheConfirmationWithTheFocusOnIt)
{
    forms->ParamFormAddEx(QStringLiteral("Cliente"), 2, false, {});
    forms->ParamFormAdd(QStringLiteral("Dal"), 8);   // required: ParamFormAdd marks every field
    QObject *dateBox = nullptr;
    bool refusedWithFocus = false;
    kftest::whenShown<frmModuleForm>([&](frmModuleForm &w) {
        QTest::qWaitForWindowActive(&w);
        kftest::press(w, Qt::Key_C, Qt::AltModifier);
        for (auto *m : w.findChildren<ui::MaskEdBox *>())
            if (m->isVisible() && !m->Mask().isEmpty()) dateBox = m;
        QWidget *focused = QApplication::focusWidget();
        refusedWithFocus = w.isVisible() && dateBox && focused &&
                           (focused == dateBox || static_cast<QWidget *>(dateBox)->isAncestorOf(focused));
        kftest::typeText(QStringLiteral("01022024"));
        kftest::press(w, Qt::Key_C, Qt::AltModifier);
    });
    const com::Variant values = forms->ParamFormShow(QStringLiteral("Periodo"), true, nullptr, false, -1, -1);
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_EQ(prompts->msgBoxes().front().prompt, "Il campo [ Dal ] \u00e8 obbligatorio...");
    EXPECT_TRUE(refusedWithFocus);
    EXPECT_EQ(pairs(values), (QStringList{"Cliente", "", "Dal", "01-02-2024"}));
}

TEST_F(ParamForm, EscapeGivesNothingAndDefaultsTheEditorsRefuseSayWhy)
{
    forms->ParamFormAddEx(QStringLiteral("Copie"), 5, false, com::Variant(QStringLiteral("abc")));
    ASSERT_EQ(prompts->msgBoxes().size(), 1u);
    EXPECT_TRUE(prompts->msgBoxes().front().prompt.startsWith(QStringLiteral("Valore predefinito [abc] non impostato in [Copie], ")));
    forms->ParamFormAddEx(QStringLiteral("Reparto"), 9, false, com::Variant(QStringLiteral("Pane")));
    EXPECT_EQ(prompts->msgBoxes().size(), 2u) << "a list without items refuses any default";

    kftest::whenShown<frmModuleForm>([&](frmModuleForm &w) {
        QTest::qWaitForWindowActive(&w);
        kftest::typeText(QStringLiteral("3"));
        kftest::press(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(forms->ParamFormShow(QStringLiteral("Copie"), true, nullptr, false, -1, -1).isEmpty());
}

TEST_F(ParamForm, CaptionsMarksItemsAndTheFieldsValues)
{
    frmModuleForm form;
    struct Case {
        const char *caption, *name;
    };
    for (const Case &c : {Case{"Note *", "Note"}, Case{" Prezzo *", "Prezzo"}, Case{"  Due", " Due"}, Case{"Sconto*", "Sconto*"}})
        EXPECT_EQ(frmModuleForm::FieldNameFromCaption(QString::fromLatin1(c.caption)), QString::fromLatin1(c.name))
            << c.caption;

    auto *list = qobject_cast<ui::ListBox *>(form.AddField(QStringLiteral("Colori"), 12, false, {}));
    ASSERT_NE(list, nullptr);
    form.AddField(QStringLiteral("Rosso"), 11, true, {});
    EXPECT_EQ(list->item(0)->text(), "Rosso *") << "items carry the marker too";
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    for (const char *c : {"Verde", "Blu"}) form.AddField(QString::fromLatin1(c), 10, false, {});
    const int threeHigh = list->height();
    for (const char *c : {"Giallo", "Nero", "Bianco", "Grigio"}) form.AddField(QString::fromLatin1(c), 10, false, {});
    EXPECT_GT(list->height(), threeHigh);
    const int fiveHigh = list->height();
    EXPECT_NEAR(fiveHigh / 6.0, threeHigh / 4.0, 1) << "(items + 1) lines of \"#\", up to five items";

    EXPECT_EQ(form.AttachCount(), 0);
    EXPECT_EQ(form.AttachItem(0), "acboFiles");
    form.AddField(QStringLiteral("Allegato"), 13, false, {});
    EXPECT_EQ(form.AttachCount(), 1);
    EXPECT_EQ(form.AttachItem(1), "");

    EXPECT_EQ(pairs(form.GetValues()), (QStringList{"Colori", "Rosso *\r", "Allegato", ""}));
    frmModuleForm headings;
    headings.AddField(QStringLiteral("Solo un titolo"), 0, false, {});
    EXPECT_TRUE(headings.GetValues().isEmpty());
    EXPECT_NE(qobject_cast<ui::DataGrid *>(headings.AddField(QStringLiteral("Righe"), 19, false, {})), nullptr);
    headings.AddField(QStringLiteral("Codice"), 20, false, {});
    EXPECT_TRUE(headings.GetValues().isEmpty()) << "a grid gives no value of its own";
}

TEST_F(ParamForm, AttachmentsTakeAFileFromTheDialogAndAnImageFromTheImageManager)
{
    forms->ParamFormAddEx(QStringLiteral("Documento"), 13, true, {});
    forms->ParamFormAddEx(QStringLiteral("Foto"), 17, false, {});
    const QString chosen = QDir(folders.path()).filePath(QStringLiteral("ordine.pdf"));
    QFile(chosen).open(QIODevice::WriteOnly);
    QTemporaryDir elsewhere;
    const QString picture = QDir(elsewhere.path()).filePath(QStringLiteral("vetrina.png"));
    QImage(8, 6, QImage::Format_RGB32).save(picture);
    prompts->answerFileDialog({true, {chosen}, 1});
    prompts->answerFileDialog({true, {picture}, 1});
    QString buttonTip, managerPath;
    bool managerClosed = false;
    kftest::whenShown<frmModuleForm>([&](frmModuleForm &w) {
        QTest::qWaitForWindowActive(&w);
        for (auto *b : w.findChildren<ui::CommandButton *>())
            if (b->isVisible() && b->toolTip().contains(QStringLiteral("[F2]"))) buttonTip = b->toolTip();
        kftest::press(w, Qt::Key_F2);
        QTest::qWaitFor([&] { return !prompts->fileDialogs().empty(); }, 5000);
        kftest::press(w, Qt::Key_Tab);
        // The image manager on the field's new file: "da &File" takes the
        // picture from the other folder at once.
        kftest::whenShown<kforms::frmImaging>([&](kforms::frmImaging &manager) {
            QTest::qWaitForWindowActive(&manager);
            managerPath = manager.findChild<QLineEdit *>(QStringLiteral("txtImagePath"))->text();
            kftest::press(manager, Qt::Key_F, Qt::AltModifier);
            QTest::qWaitFor([&] { return prompts->fileDialogs().size() == 2; }, 5000);
            kftest::press(manager, Qt::Key_Escape);
            managerClosed = true;
        });
        kftest::press(w, Qt::Key_F2);
        QTest::qWaitFor([&] { return managerClosed; }, kftest::kShowLimitMs);
        kftest::press(w, Qt::Key_C, Qt::AltModifier);
    });
    const com::Variant values = forms->ParamFormShow(QStringLiteral("Allegati"), true, nullptr, false, -1, -1);
    EXPECT_EQ(buttonTip, "Imposta / Aggiungi  [F2]");
    ASSERT_EQ(prompts->fileDialogs().size(), 2u);
    EXPECT_EQ(prompts->fileDialogs().front().title, "Selezione file");
    EXPECT_TRUE(prompts->msgBoxes().empty());
    EXPECT_EQ(managerPath, "IMG_2.JPG (nessuno)") << "the field's file, not there yet";
    // The picture keeps its own name beside the field's folder's others.
    const QString copied = modForm::GetDefaultDataFolder() + QStringLiteral("/TEMPIMGS/vetrina.png");
    EXPECT_EQ(pairs(values), (QStringList{"Documento", chosen, "Foto", copied}));
    EXPECT_TRUE(QFileInfo::exists(copied));
    QFile::remove(copied);
}

TEST_F(ParamForm, TheDataTextListsTheFieldsAndThenTheOnesLeftEmpty)
{
    frmModuleForm form;
    form.AddField(QStringLiteral("DATI"), 0, false, {});
    form.AddField(QStringLiteral("Nome"), 2, false, com::Variant(QStringLiteral("ROSSI")));
    form.AddField(QStringLiteral("Note"), 2, true, {});
    EXPECT_EQ(form.GetFormData(QStringLiteral("\r\n")),
              "\r\n[ DATI ]\r\n- Nome  : ROSSI\r\n\r\n\r\n[-- NON INSERITI --]\r\nNote  \r\n");

    frmModuleForm full;
    full.AddField(QStringLiteral("Copie"), 2, false, com::Variant(QStringLiteral("3")));
    full.AddField(QStringLiteral("Colori"), 12, false, {});
    full.AddField(QStringLiteral("Rosso"), 11, false, {});
    full.AddField(QStringLiteral("Verde"), 11, false, {});
    full.AddField(QStringLiteral("Testo"), 14, false, {});
    full.AddField(QStringLiteral("Riga"), 1, false, {});   // a help text: no line of its own
    full.AddField(QStringLiteral("Dal"), 8, false, {});
    EXPECT_EQ(full.GetFormData(QStringLiteral("|")),
              "- Copie : 3|- Colori: Rosso; Verde; |||[-- NON INSERITI --]|Testo |Dal   |")
        << "the width leaves out the multi-line texts, which are padded all the same";
}

} // namespace
