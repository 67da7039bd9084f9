// The classic data form opened through the dispatcher on an article, as a
// user sees it: one editor of the right kind per column and reference, the
// parent level above the article's own fields, the layout at 1024 x 768,
// and a picture of it.

#include "DataFormArchive.h"

#include "kestrel_forms/entry/clsDataForm.h"
#include "kestrel_forms/entry/clsKestrelForm.h"

#include "ui/data/FlexGrid.h"
#include "ui/data/MaskEdBox.h"
#include "ui/plain/Buttons.h"
#include "ui/plain/ListControls.h"
#include "ui/plain/TextBoxes.h"
#include "ui/controls/Tag.h"

#include <QLineEdit>

namespace {

using namespace dftest;

class DataFormWindow : public DataFormArchive {};

TEST_P(DataFormWindow, EditRowOnAnArticleShowsAnEditorOfItsKindPerFieldUnderTheParentLevel)
{
    auto forms = kforms::clsKestrelForm::Implicit();
    forms->setUseExendedForms(false); // the classic form, which the setting keeps
    auto ds = articles();
    QStringList kinds, captions;
    QString title, head, caption;
    QStringList faults;
    whenFormShown([&](kforms::frmDataForm &form) {
        caption = form.windowTitle();
        for (const char *field : {"Codice", "Descrizione", "Prezzo", "Costo", "Tipo", "Attivo", "DataInizio", "Note",
                                  "Categoria", "Aliquote"}) {
            QWidget *w = editor(form, field);
            kinds << (w ? w->objectName() : QStringLiteral("-"));
        }
        for (QLabel *label : form.findChildren<QLabel *>(QStringLiteral("alblTableDescription")))
            if (!ui::Tag(label).isEmpty()) title = label->text();
        for (QLabel *label : form.findChildren<QLabel *>(QStringLiteral("alblParentHead")))
            if (!ui::Tag(label).isEmpty()) head = label->text();
        // The side buttons of the active editor stand over its right end by design.
        for (const QString &fault : ui::testing::layoutFaults(&form))
            if (!fault.contains(QLatin1String("cmdFunc")) && !fault.contains(QLatin1String("cmdFind"))) faults << fault;
        ui::testing::saveWindowArtifact(&form, QStringLiteral("dataform-article-%1.png").arg(GetParam().name));
        form.Unload();
    });

    const com::Variant result = forms->GetDataForm(ds)->EditRow(false);

    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(caption, QStringLiteral("[ VISUALIZZA / MODIFICA ] - Articoli"));
    EXPECT_EQ(kinds, (QStringList{"atxtString", "atxtString", "amskCustom", "amskCustom", "acboSelection",
                                   "achkBoolean", "atxtDateTime", "atxtMultiLine", "atxtReference", "aflxMultiRef"}));
    EXPECT_EQ(title, QStringLiteral("Articoli di magazzino"));
    EXPECT_EQ(head, QStringLiteral("SEZIONE: Famiglie di articoli"));
    EXPECT_EQ(faults, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, DataFormWindow, ::testing::ValuesIn(kEngines), kftest::engineName);

} // namespace
