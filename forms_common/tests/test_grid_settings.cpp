// Grid settings: one row list's layout in one INI section, read with the
// defaults of missing or bad keys and written back whole.

#include "forms_common/clsGridSetting.h"

#include "os/modOSWinUtil_ini.h"

#include "testing/ErrorNumber.h"

#include "com/ComError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kforms::clsGridSetting;
using quorviktest::errorNumberOf;

class GridSettings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    /// A file holding `text`.
    QString fileWith(const QByteArray &text) const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return file;
    }
    /// The file's lines, each ended by a line feed.
    QByteArray fileText() const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll().replace("\r\n", "\n") : QByteArray();
    }
    static QStringList fields(const clsGridSetting &gs)
    {
        QStringList list;
        for (int i = 1; i <= gs.FieldCount(); ++i)
            list << gs.FieldNameFromIndex(int16_t(i)) + QLatin1Char(':') + QString::number(gs.FieldGridWidth(gs.FieldNameFromIndex(int16_t(i))));
        return list;
    }

    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("Negozio.INI"));
};

TEST_F(GridSettings, ASectionLoadsWithTheDefaultsOfMissingOrBadKeys)
{
    struct Case {
        const char *what;
        const char *section;
        QStringList fields;
        int posX, posY, dimX, dimY;
        const char *orderBy;
        const char *sequence;
    };
    const Case cases[] = {
        {"a full section",
         "1_FieldName=Codice\r\n1_GridWidth=1200\r\n2_FieldName=Descrizione\r\n2_GridWidth=3000\r\nPosX=600\r\n"
         "PosY=450\r\nDimX=9000\r\nDimY=6000\r\nOrderBy=Descrizione DESC\r\nCustomSequence=Descrizione,Codice\r\n",
         {"Codice:1200", "Descrizione:3000"}, 600, 450, 9000, 6000, "Descrizione DESC", "Descrizione,Codice"},
        {"a gap in the numbers ends the list", "1_FieldName=Codice\r\n3_FieldName=Prezzo\r\n", {"Codice:0"}, -1, -1,
         -1, -1, "", ""},
        {"the same field twice keeps the first", "1_FieldName=Codice\r\n1_GridWidth=900\r\n2_FieldName=CODICE\r\n"
                                                 "2_GridWidth=4000\r\n3_FieldName=Prezzo\r\n",
         {"Codice:900", "Prezzo:0"}, -1, -1, -1, -1, "", ""},
        {"a width missing, not a number or below 0 is none",
         "1_FieldName=A\r\n2_FieldName=B\r\n2_GridWidth=largo\r\n3_FieldName=C\r\n3_GridWidth=-500\r\n",
         {"A:0", "B:0", "C:0"}, -1, -1, -1, -1, "", ""},
        {"a placement that is no number stays as it was", "PosX=destra\r\nDimY=12.5\r\n", {}, 0, -1, -1, 12, "", ""},
        {"fields the table no longer has load as they are", "1_FieldName=Sparito\r\n1_GridWidth=800\r\n",
         {"Sparito:800"}, -1, -1, -1, -1, "", ""},
    };
    for (const Case &c : cases) {
        fileWith(QByteArray("[Articoli]\r\n") + c.section + "[Altro]\r\n1_FieldName=Estraneo\r\n");
        clsGridSetting gs;

        gs.Define(file, QStringLiteral("Articoli"));

        EXPECT_EQ(fields(gs), c.fields) << c.what;
        EXPECT_EQ(gs.PosX(), c.posX) << c.what;
        EXPECT_EQ(gs.PosY(), c.posY) << c.what;
        EXPECT_EQ(gs.DimX(), c.dimX) << c.what;
        EXPECT_EQ(gs.DimY(), c.dimY) << c.what;
        EXPECT_EQ(gs.OrderBy(), QString::fromUtf8(c.orderBy)) << c.what;
        EXPECT_EQ(gs.CustomSequence(), QString::fromUtf8(c.sequence)) << c.what;
        EXPECT_FALSE(gs.SettingsChanged()) << c.what;
    }
}

TEST_F(GridSettings, ALayoutSavedReadsBackTheSame)
{
    clsGridSetting saved;
    saved.Define(file, QStringLiteral("Articoli"), QStringLiteral("Ricerca"));
    saved.AddField(QStringLiteral("Codice"), 1200);
    saved.setFieldGridWidth(QStringLiteral("Descrizione"), 3100);
    saved.setFieldGridWidth(QStringLiteral("codice"), 1300);
    saved.setPosX(-7);
    saved.setPosY(450);
    saved.setDimX(9000);
    saved.setDimY(6000);
    saved.setOrderBy(QStringLiteral("Prezzo DESC"));
    saved.setCustomSequence(QStringLiteral("Descrizione,Codice"));
    ASSERT_TRUE(saved.SettingsChanged());

    saved.SaveSetting();
    clsGridSetting loaded;
    loaded.Define(file, QStringLiteral("Articoli"), QStringLiteral("Ricerca"));

    EXPECT_FALSE(saved.SettingsChanged());
    EXPECT_EQ(loaded.GetSectionName(), "Articoli_Ricerca");
    EXPECT_EQ(fields(loaded), (QStringList{"Codice:1300", "Descrizione:3100"}));
    EXPECT_EQ(loaded.PosX(), -7);
    EXPECT_EQ(loaded.PosY(), 450);
    EXPECT_EQ(loaded.DimX(), 9000);
    EXPECT_EQ(loaded.DimY(), 6000);
    EXPECT_EQ(loaded.OrderBy(), "Prezzo DESC");
    EXPECT_EQ(loaded.CustomSequence(), "Descrizione,Codice");
    EXPECT_EQ(fileText(), QByteArray("[Articoli_Ricerca]\n1_FieldName=Codice\n1_GridWidth=1300\n"
                                     "2_FieldName=Descrizione\n2_GridWidth=3100\nPosX=-7\nPosY=450\n"
                                     "DimX=9000\nDimY=6000\nOrderBy=Prezzo DESC\n"
                                     "CustomSequence=Descrizione,Codice\n"))
        << "the keys in the order of a save";
}

TEST_F(GridSettings, ASaveReplacesTheWholeSectionAndAResetLeavesOnlyThePlacement)
{
    fileWith("[Articoli]\r\n1_FieldName=A\r\n2_FieldName=B\r\n3_FieldName=C\r\n4_FieldName=D\r\n5_FieldName=E\r\n");
    clsGridSetting keep;
    keep.Define(file, QStringLiteral("Articoli"));
    ASSERT_EQ(keep.FieldCount(), 5);
    keep.ResetSetting();
    for (const char *name : {"A", "B", "C"}) keep.AddField(QString::fromLatin1(name));
    keep.SaveSetting();
    clsGridSetting afterThree;
    afterThree.Define(file, QStringLiteral("Articoli"));
    keep.ResetSetting();
    keep.SaveSetting();
    clsGridSetting afterReset;
    afterReset.Define(file, QStringLiteral("Articoli"));

    EXPECT_EQ(afterThree.FieldCount(), 3) << "no entry of the fields no longer listed survives";
    EXPECT_EQ(afterReset.FieldCount(), 0);
    EXPECT_EQ(afterReset.PosX(), -1);
    EXPECT_EQ(afterReset.DimY(), -1);
    EXPECT_TRUE(afterReset.CustomSequence().isEmpty());
    EXPECT_EQ(fileText(),
              QByteArray("[Articoli]\nPosX=-1\nPosY=-1\nDimX=-1\nDimY=-1\nOrderBy=\nCustomSequence=\n"));
}

TEST_F(GridSettings, ChangesAreTold)
{
    clsGridSetting gs;
    gs.Define(file, QStringLiteral("Articoli"));
    const bool afterLoad = gs.SettingsChanged();

    gs.setPosX(gs.PosX());

    EXPECT_FALSE(afterLoad);
    EXPECT_TRUE(gs.SettingsChanged()) << "a value set to itself is a change";
    EXPECT_EQ(gs.FieldGridWidth(QStringLiteral("Codice")), -1) << "not listed";
    gs.setFieldGridWidth(QStringLiteral("Codice"), 700);
    EXPECT_EQ(gs.FieldNameFromIndex(int16_t(gs.FieldCount())), "Codice") << "appended";
}

TEST_F(GridSettings, TheFieldListRefusesWhatACollectionRefuses)
{
    clsGridSetting fresh;
    clsGridSetting gs;
    gs.Define(file, QStringLiteral("Articoli"));
    gs.AddField(QStringLiteral("Codice"), 900);
    clsGridSetting dest;
    dest.Define(file, QStringLiteral("Altro"));
    dest.AddField(QStringLiteral("CODICE"));
    gs.AddField(QStringLiteral("Prezzo"));
    gs.setPosX(300);

    EXPECT_EQ(errorNumberOf([&] { fresh.FieldCount(); }), com::vbErrObjectNotSet) << "no list before a load";
    EXPECT_EQ(errorNumberOf([&] { gs.AddField(QStringLiteral("codice")); }), com::vbErrKeyExists);
    EXPECT_EQ(errorNumberOf([&] { gs.FieldNameFromIndex(3); }), com::vbErrSubscript);
    EXPECT_EQ(errorNumberOf([&] { gs.CopyTo(dest); }), com::vbErrKeyExists);
    EXPECT_EQ(dest.FieldCount(), 1) << "the copy stops at the first field listed already";
    EXPECT_EQ(dest.PosX(), -1) << "nothing after it is copied";
    EXPECT_FALSE(fresh.ExistField(QStringLiteral("Codice")));
}

TEST_F(GridSettings, AFileThatCannotBeWrittenStopsTheSaveWithItsKey)
{
    const QString missing = dir.filePath(QStringLiteral("sparita/Negozio.INI"));
    clsGridSetting gs;
    gs.Define(missing, QStringLiteral("Articoli"));
    gs.AddField(QStringLiteral("Codice"));
    clsGridSetting broken;
    broken.Define(file, QStringLiteral("Articoli"));
    broken.AddField(QStringLiteral("Codice"), 800);
    broken.setOrderBy(QStringLiteral("Codice\nDESC"));

    QString missingFolderMessage, orderMessage;  // of the two saves
    try {
        gs.SaveSetting();
    } catch (const com::ComError &e) {
        missingFolderMessage = e.description();
    }
    try {
        broken.SaveSetting();
    } catch (const com::ComError &e) {
        orderMessage = e.description();
    }

    // Deleting the section of a file that is not there has nothing to do:
    // the first key is the first write that fails.
    EXPECT_TRUE(missingFolderMessage.endsWith(QStringLiteral("Errore in scrittura del valore <Codice> nella proprietà "
                                                      "<1_FieldName> del file <")
                                       + missing + QLatin1Char('>')))
        << missingFolderMessage.toStdString();
    EXPECT_TRUE(gs.SettingsChanged()) << "a failed save is no save";
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(orderMessage.endsWith(QStringLiteral("Errore in scrittura del valore <Codice\nDESC> nella proprietà "
                                                     "<OrderBy> del file <")
                                      + file + QLatin1Char('>')))
        << orderMessage.toStdString();
    EXPECT_TRUE(fileText().contains("1_GridWidth=800")) << "what was written before stays";
}

} // namespace
