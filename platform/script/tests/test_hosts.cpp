// Scripts of the kinds the program runs: report and label hooks called by
// name with objects by reference, migration functions in separate blocks,
// export scripts writing files, and the host's late-bound objects.

#include "ScriptTestSupport.h"

#include "com/Runtime.h"
#include "script/ScriptErrors.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace scripttest;

namespace {

// A page object of a report or label run, as scripts see it.
class Page : public com::Dispatchable<Page> {
public:
    // Maps the names scripts use to C++ members, and the two may differ: Vars leads to var and
    // setVar. The table is a local static, built on the first call and shared by all Page objects.
    static const com::DispatchTable<Page> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Page>("clsCustomReport")
            .method("PrintText", &Page::printText)
            .method("Wait", &Page::wait)
            .property("RowPrinting", &Page::rowPrinting, &Page::setRowPrinting)
            .property("Vars", &Page::var, &Page::setVar);
        return t;
    }
    // Joins the call into one text so a test can compare it whole. The script's text is filled in
    // last, so a "%1" inside it is not taken for a placeholder.
    void printText(double x, double y, const QString &text) { printed << QStringLiteral("%1;%2;%3").arg(x).arg(y).arg(text); }
    // Blocks the calling thread, so the engine gets no chance to check its time limit until the
    // call returns.
    void wait(int32_t ms) { QThread::msleep(ulong(ms)); }
    bool rowPrinting() const { return m_rowPrinting; }
    void setRowPrinting(bool b) { m_rowPrinting = b; }
    // Names are lowered on reading and on writing, so their case does not matter to scripts. An
    // unknown name gives a default-constructed Variant and no error.
    Variant var(const QString &name) const { return m_vars.value(name.toLower()); }
    void setVar(const QString &name, const Variant &v) { m_vars[name.toLower()] = v; }

    QStringList printed;

private:
    bool m_rowPrinting = false;
    QHash<QString, Variant> m_vars;
};

// A data source positioned on a row.
class Rows : public com::Dispatchable<Rows> {
public:
    // Fields and EOF have a getter only. Fields is the default member, which is what lets a script
    // write ds("Codice") without naming it.
    static const com::DispatchTable<Rows> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Rows>("clsDataSource")
            .property("Fields", &Rows::field)
            .property("EOF", &Rows::eof)
            .method("RowNext", &Rows::rowNext)
            .defaultMember("Fields");
        return t;
    }
    // Computes the fields from the row number: row 1 gives "ART1" and a price of 1.5. Note is Null
    // in every row, so scripts can exercise IsNull.
    Variant field(const QString &name) const
    {
        if (name.compare(QLatin1String("Codice"), Qt::CaseInsensitive) == 0) return QStringLiteral("ART%1").arg(row);
        if (name.compare(QLatin1String("Prezzo"), Qt::CaseInsensitive) == 0) return com::Currency::fromDouble(row * 1.5);
        if (name.compare(QLatin1String("Note"), Qt::CaseInsensitive) == 0) return Variant::null();
        // There is no return after this call, so it must leave by throwing.
        com::raiseError(3265, QStringLiteral("ADODB.Fields"), QStringLiteral("Elemento non trovato"));
    }
    // Rows count from 1, so with a count of 3 the end is reached at row 4, after the last row has
    // been read.
    bool eof() const { return row > count; }
    void rowNext() { ++row; }

    int row = 1;
    int count = 3;
};

TEST_F(ScriptTest, ReportHooksReceiveObjectsByReferenceAndChangeTheRowCounter)
{
    auto page = std::make_shared<Page>();
    auto rows = std::make_shared<Rows>();
    sc.addCode(
        "Function PrintReportRow(dsRow, prn, nRow)\r\n"
        "  prn.PrintText 10, nRow * 5, dsRow(\"Codice\") & \" \" & FormatNumber(dsRow(\"Prezzo\"), 2)\r\n"
        "  If IsNull(dsRow.Fields(\"Note\")) Then nRow = nRow + 10\r\n"
        "  PrintReportRow = True\r\n"
        "End Function\r\n"
        "Function RunReportMask(ds, prn)\r\n"
        "  bMemoRowPrinting = prn.RowPrinting\r\n"
        "  prn.RowPrinting = False\r\n"
        "  prn.Vars(\"mask\") = \"done\"\r\n"
        "  RunReportMask = True\r\n"
        "End Function\r\n");
    // The order follows the script's parameters dsRow, prn and nRow. The vector belongs to the
    // test, and run writes changed by-reference arguments back into it.
    std::vector<Variant> args = {Variant(com::DispatchPtr(rows)), Variant(com::DispatchPtr(page)), Variant(int32_t(2))};

    const Variant go = sc.run("PrintReportRow", args);
    // The flag starts as false, so it is raised first. Otherwise the later check could not tell
    // whether the script had cleared it.
    page->setRowPrinting(true);
    std::vector<Variant> maskArgs = {args[0], args[1]};
    const Variant mask = sc.run("RunReportMask", maskArgs);

    EXPECT_TRUE(go.toBool());
    // The height is 2 * 5 = 10, taken before the script raises nRow. The price of row 1 appears as
    // 1,50 in the Italian format.
    EXPECT_EQ(page->printed, QStringList({"10;10;ART1 1,50"}));
    // Note is Null, so the script adds 10 to the counter, and the host sees 2 + 10 = 12 in its own
    // vector.
    EXPECT_EQ(args[2], Variant(int32_t(12)));
    EXPECT_TRUE(mask.toBool());
    EXPECT_FALSE(page->rowPrinting());
    EXPECT_EQ(page->var("mask"), Variant("done"));
}

TEST_F(ScriptTest, AScriptThatReplacesAnArgumentHandsTheHostTheNewObject)
{
    auto page = std::make_shared<Page>();
    auto other = std::make_shared<Page>();
    sc.addObject("other", other);
    // Parameters are by reference by default, so Set on prn replaces the caller's argument and not
    // just a local name.
    sc.addCode("Function PrintLabel(ds, prn)\n  Set prn = other\n  PrintLabel = True\nEnd Function\n");
    std::vector<Variant> args = {Variant(com::DispatchPtr(std::make_shared<Rows>())), Variant(com::DispatchPtr(page))};

    sc.run("PrintLabel", args);

    // Compares identity: the host must get the very object it had published as "other".
    EXPECT_EQ(args[1].rawObject(), com::DispatchPtr(other));
}

TEST_F(ScriptTest, HookWithoutResultAnswersEmpty)
{
    sc.addCode("Function PrintReportRow(dsRow, prn, nRow)\nEnd Function\n");
    std::vector<Variant> args(3);

    const Variant r = sc.run("PrintReportRow", args);

    // A function that does not assign its own name returns Empty, which reads as False. A host
    // that tests the result with toBool therefore takes an empty hook for a "no".
    EXPECT_TRUE(r.isEmpty());
    EXPECT_FALSE(r.toBool());
}

TEST_F(ScriptTest, LabelScriptStopsAtItsTimeout)
{
    sc.addCode("Dim nLabels\r\nFunction PrintLabel(ds, prn)\r\n  nLabels = nLabels + 1\r\n  Do\r\n    x = x + 1\r\n  Loop\r\nEnd Function\r\n");
    sc.setTimeout(300);
    std::vector<Variant> args(2);
    QElapsedTimer clock;
    clock.start();

    const int number = errorNumberOf([&] { sc.run("PrintLabel", args); });

    EXPECT_EQ(number, script::errTimeout);
    EXPECT_EQ(number, sc.error().number);
    // The lower bound shows that the script was given its full time and was not stopped early.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 3000);
    // The limit can strike at the Do or at the statement inside it, depending on timing, so both
    // lines are accepted.
    EXPECT_GE(sc.error().line, 4);
    EXPECT_LE(sc.error().line, 5);
    // The engine stays usable and keeps its variables.
    EXPECT_EQ(sc.eval("nLabels"), Variant(int16_t(1)));
}

TEST_F(ScriptTest, TimeInsideHostMembersCountsAgainstTheTimeout)
{
    auto page = std::make_shared<Page>();
    sc.addObject("prn", page);
    sc.addCode("Function PrintLabel()\n  prn.Wait 250\n  prn.Wait 250\n  PrintLabel = True\nEnd Function\n");
    sc.setTimeout(200);

    const int number = errorNumberOf([&] { sc.run("PrintLabel"); });

    // The call that passed the limit is checked when it returns.
    EXPECT_EQ(number, script::errTimeout);
    EXPECT_EQ(sc.error().line, 2);
}

TEST_F(ScriptTest, ResetAndDestructionRunClassTerminateWhileHostObjectsStillAnswer)
{
    // kept is a global, so its object lives until the engine lets go of its variables.
    // Class_Terminate then calls host.Log, which works only if the host objects are still
    // registered at that moment.
    const QString code = QStringLiteral(
        "Class Closer\n  Private Sub Class_Terminate() : host.Log \"closed\" : End Sub\nEnd Class\n"
        "Set kept = New Closer\n");
    runScript(code);

    // Gives the first "closed": the engine itself lives on, but its variables are released.
    sc.reset();
    {
        // Gives the second one through the destructor, at the end of this block and so before the
        // expectation. The recorder survives because the fixture holds it too.
        ScriptControl other;
        other.addObject("host", rec);
        other.addCode(code);
    }

    EXPECT_EQ(rec->lines, QStringList({"closed", "closed"}));
}

TEST_F(ScriptTest, OnErrorResumeNextCannotSwallowTheTimeout)
{
    sc.setTimeout(100);

    // An ordinary error would be skipped here and the loop would go on for ever. The timeout has
    // to end the script whatever error handling is in force.
    const int number = errorNumberOf([&] { sc.addCode("On Error Resume Next\nDo : Loop\n"); });

    EXPECT_EQ(number, script::errTimeout);
}

TEST_F(ScriptTest, MigrationBlocksReportLinesRelativeToTheirOwnBlock)
{
    auto rows = std::make_shared<Rows>();
    // rstOrigin does not exist yet when this block is compiled. The name is looked up when the
    // function runs, so the order of addCode and addObject is free.
    sc.addCode("Function ImportRow(bIgnore)\r\n\r\n  bIgnore = (rstOrigin(\"Codice\") = \"ART2\")\r\n  ImportRow = True\r\nEnd Function\r\n");
    sc.addCode("Function GetValue_1(vntValue,vntRetValue)\r\nvntRetValue = UCase(vntValue)\r\nEnd Function\r\n");
    sc.addCode("Function GetValue_2(vntValue,vntRetValue)\r\nvntRetValue = vntValue / 0\r\nEnd Function\r\n");
    // Objects added after the code are found when the functions run.
    sc.addObject("rstOrigin", rows);
    sc.addObject("dsDest", std::make_shared<Page>());
    std::vector<Variant> filter = {Variant(false)};
    std::vector<Variant> value = {Variant("abc"), Variant()};
    std::vector<Variant> failing = {Variant(int16_t(5)), Variant()};

    const Variant go = sc.run("ImportRow", filter);
    // The converted value comes back through the second, by-reference argument, so the return
    // value is ignored.
    sc.run("GetValue_1", value);
    const int number = errorNumberOf([&] { sc.run("GetValue_2", failing); });

    EXPECT_TRUE(go.toBool());
    EXPECT_FALSE(filter[0].toBool());
    EXPECT_EQ(value[1], Variant("ABC"));
    EXPECT_EQ(number, 11);
    EXPECT_EQ(sc.error().line, 2);
}

TEST_F(ScriptTest, SyntaxErrorInASecondBlockCountsLinesFromThatBlock)
{
    sc.addCode("Function A()\r\n  A = 1\r\nEnd Function\r\n");

    errorNumberOf([&] { sc.addCode("Function GetValue_1(vntValue,vntRetValue)\r\nvntRetValue = (\r\nEnd Function\r\n"); });

    EXPECT_EQ(sc.error().number, 1023);
    EXPECT_EQ(sc.error().line, 2);
    // The failed block must not disturb what earlier blocks defined.
    EXPECT_EQ(sc.run("A"), Variant(int16_t(1)));
}

TEST_F(ScriptTest, ExportScriptWritesAnsiAndUnicodeFilesThroughTheFileSystemObject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto rows = std::make_shared<Rows>();
    const QString ansiPath = dir.filePath("righe.txt");
    const QString wide = dir.filePath("wide.txt");
    sc.addObject("dsRow", rows);
    // The host creates the object and publishes it under a name, so the script has no CreateObject
    // call of its own.
    sc.addObject("objFSO", com::CreateObject("Scripting.FileSystemObject"));
    // Both paths are filled in by one arg call, so a path that contains a percent sign is not
    // scanned again. objOut is declared outside the functions, which keeps the file open from one
    // run to the next. In OpenTextFile 2 means writing, 8 appending and -1 Unicode.
    sc.addCode(QStringLiteral(
        "Dim objOut\r\n"
        "Function ExportStart()\r\n"
        "  Set objOut = objFSO.CreateTextFile(\"%1\", True)\r\n"
        "  objOut.WriteLine \"Codice;Prezzo;Città €\"\r\n"
        "  ExportStart = True\r\n"
        "End Function\r\n"
        "Function ExportRow()\r\n"
        "  objOut.WriteLine dsRow(\"Codice\") & \";\" & dsRow(\"Prezzo\")\r\n"
        "  ExportRow = True\r\n"
        "End Function\r\n"
        "Function ExportEnd()\r\n"
        "  objOut.Close\r\n"
        "  Set u = objFSO.OpenTextFile(\"%2\", 2, True, -1)\r\n"
        "  u.Write \"ß\"\r\n"
        "  u.Close\r\n"
        "  Set a = objFSO.OpenTextFile(\"%1\", 8)\r\n"
        "  a.Write \"fine\"\r\n"
        "  a.Close\r\n"
        "  ExportEnd = True\r\n"
        "End Function\r\n").arg(ansiPath, wide));

    ASSERT_TRUE(sc.run("ExportStart").toBool());
    // The host moves through the rows and calls the hook once for each. The script only reads the
    // current row, so forgetting rowNext would leave the loop endless.
    while (!rows->eof()) {
        ASSERT_TRUE(sc.run("ExportRow").toBool());
        rows->rowNext();
    }
    // Has to come before the files are read, because this hook closes the output and adds the last
    // text.
    ASSERT_TRUE(sc.run("ExportEnd").toBool());

    QFile f(ansiPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The text is in Windows-1252, where à is E0 and € is 80. Row 2 costs 2 * 1.5, written as a
    // plain 3, and "fine" has no line break because Write adds none.
    EXPECT_EQ(bytes, QByteArray("Codice;Prezzo;Citt\xE0 \x80\r\nART1;1,5\r\nART2;3\r\nART3;4,5\r\nfine"));
    QFile w(wide);
    ASSERT_TRUE(w.open(QIODevice::ReadOnly));
    // The length is given because the last byte is zero and would otherwise end the text early. FF
    // FE is the byte order mark, followed by ß, U+00DF, with its low byte first.
    EXPECT_EQ(w.readAll(), QByteArray("\xFF\xFE\xDF\x00", 4));
}

TEST_F(ScriptTest, TextStreamReadsLinesBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("in.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Mixes line ends on purpose: CRLF, a lone LF, and a last line without any. E9 is é in
    // Windows-1252.
    f.write("uno\r\ndue\nperch\xE9");
    // Closing writes out the buffered bytes, which the script could otherwise miss.
    f.close();

    // The expression is evaluated from left to right, so Line is read before ReadLine moves on,
    // and gives the number of the line about to be read.
    runScript(QStringLiteral(
        "Set fso = CreateObject(\"Scripting.FileSystemObject\")\n"
        "Set t = fso.OpenTextFile(\"%1\")\n"
        "Do Until t.AtEndOfStream\n  host.Log t.Line & \":\" & t.ReadLine\nLoop\n"
        "t.Close\n"
        "host.Log fso.FileExists(\"%1\") & fso.GetExtensionName(\"%1\") & fso.GetBaseName(\"%1\")\n").arg(path));

    EXPECT_EQ(rec->lines, QStringList({"1:uno", "2:due", QString::fromUtf8("3:perché"), "Truetxtin"}));
}

TEST_F(ScriptTest, FileErrorsUseTheLanguagesNumbers)
{
    QTemporaryDir dir;
    sc.addCode("Set fso = CreateObject(\"Scripting.FileSystemObject\")");

    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement(QStringLiteral("Set t = fso.OpenTextFile(\"%1\")").arg(dir.filePath("none.txt"))); }), 53);
    // The folder is missing here, not just the file, and that has a number of its own: 76 against
    // 53 above.
    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement(QStringLiteral("Set t = fso.CreateTextFile(\"%1\")").arg(dir.filePath("no/dir/x.txt"))); }), 76);
    // Leaves behind an empty, closed file that the next two checks depend on.
    sc.executeStatement(QStringLiteral("Set t = fso.CreateTextFile(\"%1\") : t.Close").arg(dir.filePath("x.txt")));
    // The False forbids overwriting, so the existing file is an error, 58.
    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement(QStringLiteral("Set t = fso.CreateTextFile(\"%1\", False)").arg(dir.filePath("x.txt"))); }), 58);
    // The file has no content, so the very first ReadLine is already past the end, 62.
    EXPECT_EQ(errorNumberOf([&] { sc.executeStatement(QStringLiteral("Set t = fso.OpenTextFile(\"%1\") : t.ReadLine").arg(dir.filePath("x.txt"))); }), 62);
}

TEST_F(ScriptTest, HostMembersTakeArgumentsByReferenceAndOptionalOnesAsMissing)
{
    // Split shows two results coming back through arguments: 12 and the rounded 34. Parentheses
    // around n pass a temporary copy, so the second Twice leaves n at 42. Child is set to Nothing
    // at the end because a recorder that holds itself would keep its own reference count above
    // zero.
    runScript(
        "host.Split 12.34, whole, cents\n"
        "host.Log whole & \"/\" & cents\n"
        "n = 21 : host.Twice n : host.Log n\n"
        "host.Twice (n) : host.Log n\n"
        "host.Log host.Describe()\n"
        "host.Log host.Describe(\"x\")\n"
        "host.Cell(2, 3) = \"r2c3\"\n"
        "host.Log host.Cell(2, 3)\n"
        "Set host.Child = host\n"
        "host.Log TypeName(host.Child) & \" \" & (host.Child Is host)\n"
        "Set host.Child = Nothing\n"
        "For Each line In host\n  count = count + 1\nNext\n"
        "host.Log count\n");

    // Seven lines had been logged when For Each walked over them. The count of 7 then becomes the
    // eighth entry.
    EXPECT_EQ(rec->lines, QStringList({"12/34", "42", "42", "missing", "x", "r2c3", "Recorder True", "7"}));
}

// A host object that reports its own release.
class Tracked : public com::Dispatchable<Tracked> {
public:
    // Keeps a reference and no copy: the bool belongs to the caller and must outlive the object,
    // whose destructor writes to it.
    explicit Tracked(bool &released) : m_released(released) {}
    ~Tracked() override { m_released = true; }
    static const com::DispatchTable<Tracked> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Tracked>("Tracked").method("Ping", &Tracked::ping);
        return t;
    }
    // Lets a script use the object, which shows that it is still alive at that point.
    int32_t ping() { return 1; }

private:
    bool &m_released;
};

// Hands out a new Tracked on each call and keeps no reference to it, so the script's variables
// alone decide how long it lives.
class Maker : public com::Dispatchable<Maker> {
public:
    explicit Maker(bool &released) : m_released(released) {}
    static const com::DispatchTable<Maker> &dispatchTable()
    {
        static const auto t = com::DispatchTable<Maker>("Maker").method("Make", &Maker::make);
        return t;
    }
    com::DispatchPtr make() { return std::make_shared<Tracked>(m_released); }

private:
    bool &m_released;
};

TEST_F(ScriptTest, ObjectsAreReleasedWhenTheLastReferenceGoes)
{
    bool released = false;
    sc.addObject("maker", std::make_shared<Maker>(released));
    // Both variables refer to the same object, so it has to survive the loss of the first.
    sc.addCode("Set page = maker.Make()\nSet copy = page\n");

    sc.executeStatement("Set page = Nothing");
    // The flag is saved here because the next statement is expected to change it.
    const bool afterFirst = released;
    sc.executeStatement("copy.Ping : Set copy = Nothing");

    EXPECT_FALSE(afterFirst);
    EXPECT_TRUE(released);
}

TEST_F(ScriptTest, LocalsAreReleasedWhenTheProcedureReturns)
{
    bool released = false;
    sc.addObject("maker", std::make_shared<Maker>(released));
    // page is not declared anywhere, so assigning it inside the Sub makes it a local of that Sub.
    sc.addCode("Sub Work()\n  Set page = maker.Make()\n  page.Ping\nEnd Sub\n");

    sc.run("Work");

    // The engine is still alive at this point, so the release can only come from the return of
    // Work.
    EXPECT_TRUE(released);
}

TEST_F(ScriptTest, EnginesRunInsideOneAnother)
{
    // A host member that evaluates an expression through an engine of its own,
    // as a calculated column does while a label script reads it.
    class Calculator : public com::Dispatchable<Calculator> {
    public:
        static const com::DispatchTable<Calculator> &dispatchTable()
        {
            static const auto t = com::DispatchTable<Calculator>("Calculator").method("Eval", &Calculator::eval);
            return t;
        }
        Variant eval(const QString &expr)
        {
            // A new engine for each call, created while the outer one is in the middle of a
            // statement. It is gone when the result is used, so the result must not depend on it.
            ScriptControl inner;
            inner.addCode("Function Twice(x) : Twice = x * 2 : End Function");
            return inner.eval(expr);
        }
    };
    sc.addObject("calc", std::make_shared<Calculator>());
    sc.addCode("Function Twice(x) : Twice = x * 3 : End Function\n"
               "Function PrintLabel() : PrintLabel = Twice(calc.Eval(\"Twice(5) + 1\")) : End Function\n");

    // The inner Twice doubles: 5 * 2 + 1 = 11. The outer one triples that to 33. Had the inner
    // expression found the outer function, the result would be 48.
    EXPECT_EQ(sc.run("PrintLabel"), Variant(int16_t(33)));
}

class Answers : public script::UserInterface {
public:
    // Notes all three arguments in one text and answers 6, the value scripts know as vbYes.
    int msgBox(const QString &prompt, int buttons, const QString &title) override
    {
        asked << prompt + QLatin1Char('|') + QString::number(buttons) + QLatin1Char('|') + title;
        return 6;
    }
    // An empty optional means that the user cancelled, and the script then receives an empty text.
    // The default value "cancel" selects that path, while other defaults get "12".
    std::optional<QString> inputBox(const QString &prompt, const QString &, const QString &def) override
    {
        asked << prompt;
        if (def == QLatin1String("cancel")) return std::nullopt;
        return QStringLiteral("12");
    }
    QStringList asked;
};

TEST_F(ScriptTest, MessageAndInputBoxesGoThroughTheHostsUserInterface)
{
    auto ui = std::make_shared<Answers>();
    // Must come before runScript, because the boxes appear while the code is being added.
    sc.setUserInterface(ui);

    runScript(
        "If MsgBox(\"Continuare?\", vbYesNo + vbQuestion, \"Evento\") = vbYes Then host.Log \"yes\"\n"
        "host.Log InputBox(\"Quante etichette?\", , \"3\") * 2\n"
        "host.Log \"[\" & InputBox(\"Annulla\", , \"cancel\") & \"]\"\n");

    // InputBox returns text, and the multiplication turns "12" into a number, hence 24.
    EXPECT_EQ(rec->lines, QStringList({"yes", "24", "[]"}));
    EXPECT_EQ(ui->asked.first(), QStringLiteral("Continuare?|36|Evento"));
}

TEST_F(ScriptTest, ForbiddenUserInterfaceRaisesPermissionDenied)
{
    sc.setUserInterface(std::make_shared<Answers>());
    // The interface is present but not permitted, so the refusal comes from this switch and not
    // from a missing interface.
    sc.setAllowUI(false);

    EXPECT_EQ(errorNumberOf([&] { sc.addCode("MsgBox \"hello\""); }), 70);
}

TEST_F(ScriptTest, TheControlIsItselfALateBoundObject)
{
    auto other = std::make_shared<ScriptControl>();
    other->addCode("Function Hello(n) : Hello = \"ciao \" & n : End Function");
    sc.addObject("engine", other);

    runScript("host.Log engine.Run(\"Hello\", 3)\nhost.Log engine.Eval(\"1 + 1\")\nhost.Log engine.Language\n"
              "On Error Resume Next\nengine.AddCode \"x = (\"\nhost.Log engine.Error.Number & \" \" & engine.Error.Line\n");

    EXPECT_EQ(rec->lines, QStringList({"ciao 3", "2", "VBScript", "1023 1"}));
}

TEST_F(ScriptTest, ScriptObjectsAreLateBoundObjectsForTheHost)
{
    sc.addCode("Class Basket\n"
               "  Public Items\n"
               "  Private Sub Class_Initialize() : Items = 0 : End Sub\n"
               "  Public Function Add(n) : Items = Items + n : Add = Items : End Function\n"
               "  Public Default Property Get Total() : Total = Items * 10 : End Property\n"
               "  Private Sub Hidden() : End Sub\n"
               "End Class\n"
               "Function Make() : Set Make = New Basket : End Function\n"
               "Function Handler(x) : Handler = x + 1 : End Function\n");

    const com::DispatchPtr basket = sc.run("Make").toObject();
    com::callMethod(basket, "Add", {Variant(int16_t(4))});
    com::letProperty(basket, "Items", Variant(int16_t(6)));
    // GetRef wraps a procedure in an object whose default member calls it, so the host can keep it
    // and call it later without its name.
    const com::DispatchPtr handler = sc.eval("GetRef(\"Handler\")").toObject();
    std::vector<Variant> one = {Variant(int16_t(41))};

    EXPECT_EQ(basket->typeName(), QStringLiteral("Basket"));
    EXPECT_EQ(com::getProperty(basket, "Items"), Variant(int16_t(6)));
    // Total is the default property and is computed on reading: Items was overwritten with 6, so
    // it gives 60, whatever Add returned before.
    EXPECT_EQ(com::defaultValue(Variant(basket)), Variant(int16_t(60)));
    // A Private member must look to the host as if it did not exist.
    EXPECT_EQ(basket->idOfName("Hidden"), com::kDispIdUnknown);
    EXPECT_EQ(handler->invoke(com::kDispIdDefault, com::DispKind::Method, one), Variant(int16_t(42)));
}

TEST_F(ScriptTest, ScriptObjectsDescribeTheirMembersParametersByName)
{
    sc.addCode("Class Till\n"
               "  Public Sub Open(ByVal cashier, drawer) : End Sub\n"
               "  Public Function Total(n) : Total = n : End Function\n"
               "End Class\n"
               "Function Make() : Set Make = New Till : End Function\n");

    // auto makes a copy of the list, which therefore outlasts the temporary object it came from.
    const auto members = sc.run("Make").toObject()->members();

    auto open = std::find_if(members.begin(), members.end(), [](auto &m) { return m.name == "Open"; });
    auto total = std::find_if(members.begin(), members.end(), [](auto &m) { return m.name == "Total"; });
    // Stops the test here if a name was not found, since the lines below dereference both
    // iterators.
    ASSERT_NE(open, members.end());
    ASSERT_NE(total, members.end());
    // A Sub has no result, which is reported as void. A Function has no declared type, so its
    // result is a plain Variant.
    EXPECT_EQ(open->returnType, com::kVarTypeVoid);
    ASSERT_EQ(open->params.size(), 2u);
    EXPECT_EQ(open->params[0].name, "cashier");
    EXPECT_FALSE(open->params[0].byRef);
    EXPECT_TRUE(open->params[1].byRef) << "a parameter is ByRef unless it says ByVal";
    EXPECT_EQ(total->returnType, com::vbVariant);
}

TEST_F(ScriptTest, ScriptObjectsOutlivingTheirEngineFailCleanly)
{
    // Declared outside the block, so that the object reference outlives the engine created inside
    // it.
    com::DispatchPtr kept;
    {
        ScriptControl inner;
        inner.addCode("Class K\n Public Function Ping() : Ping = 1 : End Function\nEnd Class\n"
                      "Function Make() : Set Make = New K : End Function\n");
        kept = inner.run("Make").toObject();
        EXPECT_EQ(com::callMethod(kept, "Ping"), Variant(int16_t(1)));
    }

    // The pointer itself is still valid, but the engine that would run Ping is gone. The call must
    // report "object not set" and not reach into the destroyed engine.
    EXPECT_EQ(errorNumberOf([&] { com::callMethod(kept, "Ping"); }), com::vbErrObjectNotSet);
}

TEST_F(ScriptTest, WithoutAUserInterfaceMessageBoxesAreRefused)
{
    // No interface was set, so the box is refused at once with 70 and the script does not wait for
    // an answer nobody can give.
    EXPECT_EQ(errorNumberOf([&] { sc.addCode("x = InputBox(\"?\")"); }), 70);
}

TEST_F(ScriptTest, ObjectsOfOneEngineRunTheirCodeInThatEngine)
{
    auto maker = std::make_shared<ScriptControl>();
    // Both engines have a global named calls. This one starts Empty and counts from 1, the other
    // is set to 100.
    maker->addCode("Dim calls\n"
                   "Class Greeter\n  Public Default Function Greet(n) : calls = calls + 1 : Greet = \"ciao \" & n & \" \" & calls : End Function\nEnd Class\n"
                   "Function Make() : Set Make = New Greeter : End Function\n");
    sc.addObject("greeter", maker->run("Make").toObject());
    sc.addCode("Dim calls : calls = 100\n");

    // The first call names Greet and the second goes through the default member. Both must run in
    // the maker's engine and share its counter.
    runScript("host.Log greeter.Greet(\"a\")\nhost.Log greeter(\"b\")\nhost.Log calls\n");

    // The counts 1 and 2 come from the maker, and the untouched 100 shows that the calling
    // engine's variable was not used by mistake.
    EXPECT_EQ(rec->lines, QStringList({"ciao a 1", "ciao b 2", "100"}));
}

} // namespace
