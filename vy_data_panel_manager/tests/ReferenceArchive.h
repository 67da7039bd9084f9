/*
 * Builds a small shop database and a form around one reference box, then offers the steps a test
 * takes with it. The table classes describe the schema, ShopDefinition gathers them, and SetUp
 * opens the archive, stores the VAT codes and one article, and creates the controls. A test
 * normally calls showBound first, then focusBox, then tick to run a lookup without waiting, and
 * reads the outcome with storedVat or messages. The ArticoliData object is shared between the
 * fixture and the article table, so a test can switch on a refusal after the archive is open.
 */
#pragma once

// The reference box's test archive, on each engine: VAT codes referenced by
// an article through references of every shape (code and description,
// code only, description only, several descriptions, owned rows), and a
// sale's customer; a test form with the box and a text box to leave to.

#include "kestrel_forms/tests/BrowserArchive.h"
#include "FieldHelpDriver.h"
#include "RecordingFormsLibrary.h"

#include "vy_data_panel_manager/KestrelForms.h"
#include "vy_data_panel_manager/ctlVyDataReference.h"

#include "util/modGlobal_sql.h"

#include "ui/controls/Timer.h"
#include "ui/runtime/Form.h"
#include "ui/testing/UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <map>

namespace vytest {

using namespace Qt::StringLiterals;

// Passed for all three level arguments of every reference below.
constexpr auto kLevel = krulUserMissingParam;

// Forwards to the shared helper; the columns that are not text leave the size at 0.
inline void optional(clsDefColumns &col, const char *name, Kestrel_DataType type, int16_t size = 0)
{
    kftest::tblCategorie::optional(col, name, type, size);
}

class tblCodiciIva final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(u"CodiciIva"_s); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        optional(col, "Codice", krxdText, 10);
        optional(col, "Descrizione", krxdText, 40);
        optional(col, "Aliquota", krxdInteger);
        inx.Add(u"Codice"_s, true);
    }
};

class tblClienti final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(u"Clienti"_s); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &) override
    {
        optional(col, "Codice", krxdText, 10);
        optional(col, "RagioneSociale", krxdText, 60);
        inx.Add(u"Codice"_s, true);
    }
};

// Has neither a code nor an index: a note is reached only through the article that refers to it.
class tblNote final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(u"NoteArticolo"_s); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &) override
    {
        optional(col, "Testo", krxdText, 60);
    }
};

/// The articles' table class: it refuses, when the change is made, a VAT
/// code the test names, as a shop's own rule would.
class ArticoliData final : public itfSetData {
public:
    // Called with the row about to be referenced; throwing is how the change is refused, and the
    // error's text is what a test can look for.
    void OnUpdateReference(clsDataSource &, std::shared_ptr<clsDataSource> &referenced, QString &name, bool &deleting,
                           bool &) override
    {
        // The null and invalid-row tests must come before the code is read. Only the reference
        // named IVA is checked, so the same VAT code still passes through IVACodice or IVAEstesa,
        // and a removal is let through.
        if (refusedCode.isEmpty() || deleting || name != u"IVA"_s || !referenced || referenced->RowInvalid()) return;
        if (referenced->ColValue(u"Codice"_s).toString() == refusedCode)
            throw com::ComError(5, u"tblArticoli"_s, u"Codice IVA "_s + refusedCode + u" non ammesso per l'articolo"_s);
    }
    // Empty, as at the start, refuses nothing.
    QString refusedCode;
};

class tblArticoli final : public itfDefTable {
public:
    // Keeps the fixture's own object rather than a copy, so a later change of refusedCode takes
    // effect.
    explicit tblArticoli(std::shared_ptr<ArticoliData> data) : m_data(std::move(data)) {}
    void DefineDefaultData(std::shared_ptr<itfSetData> &setData) override { setData = m_data; }
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(u"Articoli"_s); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref) override
    {
        optional(col, "Codice", krxdText, 20);
        optional(col, "Descrizione", krxdText, 60);
        inx.Add(u"Codice"_s, true);
        ref.Add(u"IVA"_s, u"CodiciIva"_s, false, false, u"Codice"_s, u"Descrizione"_s, kLevel, kLevel, kLevel, {},
                vybDefault, 0);
        // No code field, only the text, and the one reference here with true as its fourth
        // argument: the note belongs to its article.
        ref.Add(u"Nota"_s, u"NoteArticolo"_s, false, true, {}, u"Testo"_s, kLevel, kLevel, kLevel, {}, vybDefault, 0);
        // The same VAT codes through references of the other shapes.
        ref.Add(u"IVACodice"_s, u"CodiciIva"_s, false, false, u"Codice"_s, {}, kLevel, kLevel, kLevel, {}, vybDefault, 1);
        // An empty code name leaves the description as the only thing to search and show.
        ref.Add(u"IVADescrizione"_s, u"CodiciIva"_s, false, false, {}, u"Descrizione"_s, kLevel, kLevel, kLevel, {},
                vybDefault, 0);
        // Several descriptions are given as one comma-separated string: here the text and the
        // numeric rate.
        ref.Add(u"IVAEstesa"_s, u"CodiciIva"_s, false, false, u"Codice"_s, u"Descrizione,Aliquota"_s, kLevel, kLevel,
                kLevel, {}, vybDefault, 0);
        // The same two descriptions, this time with no code ahead of them.
        ref.Add(u"IVAElenco"_s, u"CodiciIva"_s, false, false, {}, u"Descrizione,Aliquota"_s, kLevel, kLevel, kLevel, {},
                vybDefault, 0);
    }

private:
    std::shared_ptr<ArticoliData> m_data;
};

class tblVendite final : public itfDefTable {
public:
    void DefineIdentity(clsDefTableIdentity &identity) override { identity.setTableName(u"Vendite"_s); }
    void DefineStructure(clsDefColumns &col, clsDefIndexes &, clsDefReferences &ref) override
    {
        optional(col, "Numero", krxdInteger);
        ref.Add(u"Cliente"_s, u"Clienti"_s, false, false, u"Codice"_s, u"RagioneSociale"_s, kLevel, kLevel, kLevel, {},
                vybDefault, 0);
    }
};

class ShopDefinition final : public itfDefDatabase {
public:
    explicit ShopDefinition(std::shared_ptr<ArticoliData> articles) : m_articles(std::move(articles)) {}
    // Tables that others refer to are added ahead of those that name them: the VAT codes,
    // customers and notes before articles and sales.
    void Define(clsDefTables &tables) override
    {
        tables.Add(std::make_shared<tblCodiciIva>());
        tables.Add(std::make_shared<tblClienti>());
        tables.Add(std::make_shared<tblNote>());
        tables.Add(std::make_shared<tblArticoli>(m_articles));
        tables.Add(std::make_shared<tblVendite>());
    }

private:
    std::shared_ptr<ArticoliData> m_articles;
};

struct VatCode {
    const char *code, *description;
    int32_t rate;
};
// Chosen to make lookups ambiguous or awkward: "2" begins both 22 and 25 but is only contained in
// N2, four descriptions start with "Aliquota", and the last code holds both LIKE wildcards and a
// quote, which break a query that does not escape them.
constexpr VatCode kVatCodes[] = {{"22", "Aliquota 22%", 22},         {"10", "Aliquota 10%", 10},
                                 {"4", "Aliquota 4%", 4},            {"N2", "Non imponibile art. 2", 0},
                                 {"E15", "Esente art. 15", 0},       {"25", "Aliquota speciale", 25},
                                 {"X%_'", "Codice con segni", 0}};

class DataReferenceBox : public kftest::FormsArchive {
protected:
    void SetUp() override
    {
        // The macro leaves SetUp when opening fails, so nothing below runs without an archive.
        ASSERT_NO_FATAL_FAILURE(openArchive(std::make_shared<ShopDefinition>(articlesClass)));
        vy::setKestrelForms(forms);
        // The condition 1=0 matches no row: the data source serves only to add new ones. Each
        // AddRow result is kept under its code as the OID to refer to later.
        auto vat = table("CodiciIva")->GetDataSource(cn, u"1=0"_s);
        for (const auto &c : kVatCodes)
            vatOIDs[QString::fromUtf8(c.code)] = vat->AddRow({{u"Codice"_s, com::Variant(QString::fromUtf8(c.code))},
                                                              {u"Descrizione"_s, com::Variant(QString::fromUtf8(c.description))},
                                                              {u"Aliquota"_s, com::Variant(c.rate)}});
        auto articles = table("Articoli")->GetDataSource(cn, u"1=0"_s);
        articles->AddRow({{u"Codice"_s, com::Variant(u"VITE"_s)},
                          {u"Descrizione"_s, com::Variant(u"Vite M4"_s)},
                          {u"OID_IVACodice"_s, vatOIDs[u"22"_s]}});   // a required reference
        // IVA is set by direct SQL after the insert, so every test starts with the article
        // pointing to code 22.
        cn->ExecuteQueryDirect(u"UPDATE Articoli SET OID_IVA = "_s + vatOIDs[u"22"_s].toString());
        form.setObjectName(u"frmArticoli"_s);
        form.resize(500, 200);
        box = new vy::ctlVyDataReference(&form);
        box->move(10, 10);
        next = new QLineEdit(&form);
        next->setObjectName(u"txtNext"_s);
        next->setGeometry(10, 80, 200, 24);
    }
    void TearDown() override
    {
        // A test that failed midway may have left the pop-up open; it is hidden before the box
        // goes.
        if (auto help = fieldHelp(); help && help->isVisible()) help->form->Hide();
        // Deleting the box takes it off the form's children, so the form does not delete it again;
        // the text box is left to the form. After a failed SetUp the pointer is null and this does
        // nothing.
        delete box;
        vy::setKestrelForms(nullptr);
        FormsArchive::TearDown();
    }
    std::shared_ptr<clsDataSource> article() const
    {
        // A new data source at each call, so two calls give two separate readings of the row.
        return table("Articoli")->GetDataSource(cn, u"Codice = 'VITE'"_s);
    }
    /// The form shown, the box bound to the article's VAT code and focused.
    void showBound(const std::shared_ptr<clsDataSource> &container, const char *reference = "IVA")
    {
        ds = container;
        box->ManageReference(ds, com::Variant(QString::fromLatin1(reference)));
        form.Show();
        // Keyboard focus reaches a widget only in an active window, so the focus call below has to
        // wait for this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // The focus ends on the neighbouring text box, not on the reference box; focusBox moves it
        // there.
        next->setFocus();
        ui::testing::settle();
    }
    /// The messages shown, one a line.
    std::string messages() const
    {
        QStringList out;
        for (const auto &m : prompts->msgBoxes()) out << m.prompt;
        return out.join(QLatin1Char('\n')).toStdString();
    }
    void focusBox()
    {
        box->SetFocusReference();
        ui::testing::settle();
        // The focus lands on the edit inside the box, not on the box widget itself.
        ASSERT_EQ(QApplication::focusWidget(), box->txtRefContent());
    }
    /// The lookup timer's tick, as 150 ms after the last keystroke.
    void tick() const
    {
        // A stopped timer means no lookup is pending, so the test fails here instead of forcing
        // one that a user would never see.
        ASSERT_TRUE(box->tmFieldHelp()->Enabled());
        emit box->tmFieldHelp()->Timer();
    }
    /// Customers 1 .. count, their code the number as text, their names
    /// ROSSI, BIANCHI, ROSA and VERDI in turn followed by the number.
    void addCustomers(int count) const
    {
        // A subquery of the ten digits 0 to 9, joined to itself once per decimal place to count
        // without a loop in SQL.
        QString digits = u"(SELECT 0 AS d"_s;
        for (int d = 1; d <= 9; ++d) digits += u" UNION ALL SELECT %1"_s.arg(d);
        digits += u")"_s;
        QString number = u"1"_s, from;
        // Adds a digit table while the power of ten is below count, so count must be at least 2.
        // For 250 the powers 1, 10 and 100 give three tables and n = 1 + d0 + 10*d1 + 100*d2, that
        // is 1 to 1000; the final WHERE cuts it to 250.
        for (int place = 0, power = 1; power < count; ++place, power *= 10) {
            number += u" + %1 * t%2.d"_s.arg(power).arg(place);
            from += (from.isEmpty() ? u""_s : u", "_s) + digits + u" t%1"_s.arg(place);
        }
        // The remainder picks the name: 1 gives "BIANCHI 1", 2 "ROSA 2", 3 "VERDI 3" and 4 "ROSSI
        // 4". Half the customers therefore begin with "ROS".
        const QString name = u"CASE n % 4 WHEN 0 THEN 'ROSSI ' WHEN 1 THEN 'BIANCHI ' WHEN 2 THEN 'ROSA ' ELSE 'VERDI ' END"_s;
        // The engines differ in the cast's type name and in how text is joined, so both are chosen
        // here.
        const QString code = sqlite() ? u"CAST(n AS TEXT)"_s : u"CAST(n AS CHAR)"_s;
        const QString text = sqlite() ? name + u" || n"_s : u"CONCAT("_s + name + u", n)"_s;
        // One statement inserts all the rows, which keeps large counts quick. The codes start at 1
        // each time and are unique, so a second call in the same test would collide with the
        // first.
        cn->ExecuteQueryDirect(u"INSERT INTO Clienti (Codice, RagioneSociale) SELECT "_s + code + u", "_s + text
                               + u" FROM (SELECT "_s + number + u" AS n FROM "_s + from + u") numeri WHERE n <= "_s
                               + QString::number(count));
    }
    com::Variant storedVat() const
    {
        // Reads the row again from the database, so it shows what was really saved and not what
        // the box's data source still holds.
        return table("Articoli")->GetDataSource(cn, u"Codice = 'VITE'"_s)->ColReferenceOID(com::Variant(u"IVA"_s));
    }

    std::shared_ptr<ArticoliData> articlesClass = std::make_shared<ArticoliData>();
    std::shared_ptr<RecordingFormsLibrary> forms = std::make_shared<RecordingFormsLibrary>();
    std::map<QString, com::Variant> vatOIDs;
    ui::Form form;
    vy::ctlVyDataReference *box = nullptr;
    QLineEdit *next = nullptr;
    std::shared_ptr<clsDataSource> ds;
};

} // namespace vytest
