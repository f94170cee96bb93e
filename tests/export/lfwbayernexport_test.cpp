// The LfW Bayern export run against real project databases (SQLite and the
// PostgreSQL test server) built from tests/data/lfwbayernexport: the file
// compared with its golden file, the laboratory filter and its box with the
// lock, the start checks in their order, the runs that write no file, and
// the round trip through the LfW Bayern import into a fresh project.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden file.

#include "export/common/exportmessages.h"
#include "export/lfwbayern/lfwbayernexport.h"
#include "export/lfwbayernexporttesting.h"
#include "import/common/importmessages.h"
#include "import/lfwbayern/lfwbayernimport.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"
#include "support/scriptedinteraction.h"

#include <QFile>
#include <functional>

using namespace exporttest;

namespace {

class LfwBayernExportTest : public SampleExportTest {
protected:
    QString fixtureDir() const override { return QStringLiteral("lfwbayernexport"); }

    void SetUp() override
    {
        SampleExportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FWorkbook = adminPath("lfw.xlsx");
        writeWorkbook(FWorkbook, LfwBayernWorkbookRows());
    }

    TLfwBayernExportSettings settings() const
    {
        TLfwBayernExportSettings s;
        s.OutputFile = adminPath("export.mng");
        s.RelationFile = FWorkbook;
        s.Range.Start = EncodeDate(2024, 3, 1);
        s.Range.End = EncodeDate(2024, 3, 31);
        s.Monitoring = 0;
        s.Anlass = "R1";
        s.Betreiber = QString::fromUtf8("Wasserzweckverband Isartal");
        s.Absender = "Labor\tSüd GmbH";
        s.LabID = "017";
        s.LabName = QString::fromUtf8("Labor Süd");
        s.Empfaenger = "WWA München";
        s.Betreff = "Rohwasser\r\n2024";
        s.Objektart = "Brunnen";
        s.ObjektBez = "Brunnen Isarauen";
        return s;
    }

    TLfwBayernExportResult run(const TLfwBayernExportSettings& s, std::initializer_list<int> wells = {1, 2, 3})
    {
        FMessages.Clear();
        TLfwBayernExport exporter(DM, SampleImportExport, FDb->dbFormat());
        NullProgress progress;
        return exporter.Run(s, idList(wells), DM->mtblWells, &FMessages, progress);
    }

    // The sample numbers of the P lines of the file.
    QStringList sampleNumbers(const QString& file) const
    {
        QStringList numbers;
        for (const QString& line : fileLines(file))
            if (line.startsWith(QLatin1String("P\t")))
                numbers << line.section(u'\t', 1, 1);
        return numbers;
    }

    QString FWorkbook;
    ScriptedInteraction FUi; // no prompt may appear unless a test expects it
    TExportMessages FMessages;
};

// The whole file: header lines with the operator's entries (a tab and a line
// break in them made harmless), the earliest sample's day in line 6, the
// samples of the laboratory in the range in well and date order (the event
// at the start's midnight and the one in the last second of the end day
// included), sampling times minutes first, a sample without number under
// its event ID, sample fields and values of every kind, and the messages.
TEST_P(LfwBayernExportTest, FileAndMessages)
{
    const TLfwBayernExportResult r = run(settings());
    ASSERT_EQ(r.State, TLfwBayernExportResult::Written) << r.ErrorText.toStdString();
    EXPECT_TRUE(sameAsGolden(adminPath("export.mng"), "lfwbayernexport/export.mng"));
    const QStringList lines = fileLines(adminPath("export.mng"));
    EXPECT_EQ(lines.value(4), "Datum des ersten Speicherns:06.05.2024");
    EXPECT_EQ(lines.value(5), QString::fromUtf8("Überwachungsdatum:01.03.2024"));
    EXPECT_TRUE(lines.contains("P\tA-1\tGW\t02.03.2024\t05:14\tA\tLFW1\tGWM 1\t\t")) << lines.join(u'\n').toStdString();
    EXPECT_EQ(sampleNumbers(adminPath("export.mng")), QStringList({"A-1", "11", "B-0", "B-1"}));
    EXPECT_EQ(r.Samples, 4);
    EXPECT_EQ(FMessages.Lines(),
              QStringList({
                  QString::fromUtf8("Fehler: Für den Parameter \"Geruch\" mit dem Wert \"faulig\" wurde in der "
                                    "Zuordnungsdatei kein LfW-Schlüssel gefunden"),
                  QString::fromUtf8("Fehler: Für den Parameter \"Geschmack\" wurde in der Zuordnungsdatei kein "
                                    "LfW-Schlüssel gefunden"),
                  QString::fromUtf8("Fehler: Für den Parameter \"Fe\" wurde in der Zuordnungsdatei kein LfW-Schlüssel "
                                    "gefunden"),
                  QString::fromUtf8("Fehler: Für den Parameter \"SO4\" ist keine Umrechnung von \"mg/l\" auf \"mmol/l\" "
                                    "möglich"),
                  QString::fromUtf8("Hinweis: Die Probe vom 10.03.2024 aus \"GWM 1\" hat keine Labor-Nummer"),
                  QString::fromUtf8("Für die Messstelle \"GWM 3\" wurde kein LfW-Schlüssel gefunden"),
              }));
}

// A message quotes a stored text on one line (line breaks and tabs as
// blanks, every letter kept): a sample field's value, a parameter, and a well
// the file does not hold by its stored name.
TEST_P(LfwBayernExportTest, MessagesQuoteStoredTextsOnOneLine)
{
    FDb->exec("UPDATE AQX_Proben SET Geruch='faul\r\nig\t' WHERE DatumID=10");
    FDb->exec("UPDATE AQX_Paramet SET ParameterKuerzel='Fe\r\n\tgesamt' WHERE ID=4");
    FDb->exec(QString::fromUtf8("UPDATE AQX_MSStamm SET KennNr='Łódź 3' WHERE ID=3"));
    fillWellTable(*FDb);
    const TLfwBayernExportResult r = run(settings());
    ASSERT_EQ(r.State, TLfwBayernExportResult::Written) << r.ErrorText.toStdString();
    const QStringList messages = FMessages.Lines();
    for (const QString& m :
         {QString::fromUtf8("Fehler: Für den Parameter \"Geruch\" mit dem Wert \"faul  ig\" wurde in der Zuordnungsdatei "
                            "kein LfW-Schlüssel gefunden"),
          QString::fromUtf8("Fehler: Für den Parameter \"Fe   gesamt\" wurde in der Zuordnungsdatei kein LfW-Schlüssel "
                            "gefunden"),
          QString::fromUtf8("Für die Messstelle \"Łódź 3\" wurde kein LfW-Schlüssel gefunden")})
        EXPECT_TRUE(messages.contains(m)) << m.toStdString() << "\n" << messages.join(u'\n').toStdString();
    for (const QString& m : messages)
        EXPECT_FALSE(m.contains(u'\r') || m.contains(u'\n') || m.contains(u'\t')) << m.toStdString();
}

// An analysis without special-value code (Zusatz NULL, empty or a blank)
// holds a measured value, as "0" does: the file is the one written with "0".
TEST_P(LfwBayernExportTest, AnalysesWithoutZusatzAreMeasuredValues)
{
    const TLfwBayernExportResult first = run(settings());
    ASSERT_EQ(first.State, TLfwBayernExportResult::Written) << first.ErrorText.toStdString();
    const QByteArray measured = readBytes(adminPath("export.mng"));
    const QStringList messages = FMessages.Lines();
    for (const QString& step : MeasuredWithoutZusatzSteps()) {
        SCOPED_TRACE(step.toStdString());
        FDb->exec(step);
        const TLfwBayernExportResult r = run(settings());
        ASSERT_EQ(r.State, TLfwBayernExportResult::Written) << r.ErrorText.toStdString();
        EXPECT_EQ(r.Values, first.Values);
        EXPECT_EQ(readBytes(adminPath("export.mng")), measured);
        EXPECT_EQ(FMessages.Lines(), messages);
    }
}

// An analysis without value goes out as a W line with an empty value, as the
// other special values do, with a hint naming well, date and parameter; never
// as a measured 0.
TEST_P(LfwBayernExportTest, AnalysisWithoutValueGoesOutEmpty)
{
    FDb->exec("UPDATE AQX_Analysen SET Messwert=NULL WHERE DatumID=10 AND ParameterID=2");
    const TLfwBayernExportResult r = run(settings());
    ASSERT_EQ(r.State, TLfwBayernExportResult::Written) << r.ErrorText.toStdString();
    const QStringList lines = fileLines(adminPath("export.mng"));
    EXPECT_FALSE(lines.contains("W\t0260\tX\t<\t0,5")) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains("W\t0260\tX\t\t")) << lines.join(u'\n').toStdString();
    EXPECT_EQ(FMessages.Lines().filter("keinen Messwert"),
              QStringList({"Hinweis: Die Analyse \"Cl\" der Messstelle \"GWM 1\" vom 02.03.2024 14:05 hat keinen "
                           "Messwert und wurde ohne Wert exportiert"}));
}

// The laboratory filter: only the named laboratory; with the box also
// samples without laboratory, but a locked one only when locked samples are
// not excluded. The medium code of the list goes into every P line.
TEST_P(LfwBayernExportTest, LaboratoryFilterAndLock)
{
    struct Case {
        bool WithoutLab;
        bool ExcludeLocked;
        QStringList Numbers;
    };
    const Case cases[] = {
        {false, true, {"A-1", "11", "B-0", "B-1"}},
        {true, true, {"A-1", "11", "OL-1", "B-0", "B-1"}},
        {true, false, {"A-1", "11", "OL-1", "OL-2", "B-0", "B-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "without lab " << c.WithoutLab << ", exclude locked " << c.ExcludeLocked);
        TLfwBayernExportSettings s = settings();
        s.SamplesWithoutLab = c.WithoutLab;
        s.ExcludeLocked = c.ExcludeLocked;
        s.Medium = 3;
        const TLfwBayernExportResult r = run(s);
        ASSERT_EQ(r.State, TLfwBayernExportResult::Written);
        EXPECT_EQ(sampleNumbers(s.OutputFile), c.Numbers);
        for (const QString& line : fileLines(s.OutputFile)) {
            if (line.startsWith(QLatin1String("P\t"))) {
                EXPECT_EQ(line.section(u'\t', 2, 2), "OW");
            }
        }
    }
    // Another laboratory: its own samples only.
    TLfwBayernExportSettings s = settings();
    s.LabName = "Labor Nord";
    ASSERT_EQ(run(s).State, TLfwBayernExportResult::Written);
    EXPECT_EQ(sampleNumbers(s.OutputFile), QStringList({"N-1"}));
}

// The start checks in their order: the first failing one is answered and
// nothing runs; a range of one day is valid.
TEST_P(LfwBayernExportTest, StartChecksInOrder)
{
    struct Case {
        const char* Expected;
        std::function<void(TLfwBayernExportSettings&)> Change;
    };
    const Case cases[] = {
        {"Keine Ausgabedatei angegeben", [](TLfwBayernExportSettings& s) { s = TLfwBayernExportSettings(); }},
        {"Keine Zuordnungsdatei angegeben", [](TLfwBayernExportSettings& s) { s.RelationFile = " "; s.Monitoring = -1; }},
        {"Falscher Zeitbereich", [](TLfwBayernExportSettings& s) { s.Range.End = s.Range.Start - 1; s.Anlass.clear(); }},
        {"Falscher Zeitbereich", [](TLfwBayernExportSettings& s) { s.Range.Start = 0; }},
        {"Art der Überwachung muss angegeben werden", [](TLfwBayernExportSettings& s) { s.Monitoring = -1; s.Betreff.clear(); }},
        {"Schlüssel für Anlass der Untersuchung muss angegeben werden", [](TLfwBayernExportSettings& s) { s.Anlass.clear(); s.Absender.clear(); }},
        {"Name Betreiber/Träger/Unternehmen muss angegeben werden", [](TLfwBayernExportSettings& s) { s.Betreiber.clear(); }},
        {"Absender muss angegeben werden", [](TLfwBayernExportSettings& s) { s.Absender.clear(); s.LabID.clear(); }},
        {"Labor-ID muss angegeben werden", [](TLfwBayernExportSettings& s) { s.LabID.clear(); }},
        {"Labor-Name muss angegeben werden", [](TLfwBayernExportSettings& s) { s.LabName.clear(); s.Empfaenger.clear(); }},
        {"Empfänger muss angegeben werden", [](TLfwBayernExportSettings& s) { s.Empfaenger.clear(); }},
        {"Betreff muss angegeben werden", [](TLfwBayernExportSettings& s) { s.Betreff.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        TLfwBayernExportSettings s = settings();
        c.Change(s);
        const TLfwBayernExportResult r = run(s);
        EXPECT_EQ(r.State, TLfwBayernExportResult::Refused);
        EXPECT_EQ(r.ErrorText, QString::fromUtf8(c.Expected));
    }
    EXPECT_FALSE(QFile::exists(adminPath("export.mng")));

    TLfwBayernExportSettings s = settings();
    s.Range.Start = EncodeDate(2024, 3, 2);
    s.Range.End = s.Range.Start;
    ASSERT_EQ(run(s).State, TLfwBayernExportResult::Written);
    EXPECT_EQ(sampleNumbers(s.OutputFile), QStringList({"A-1"}));
}

// Runs that write no file leave an existing one as it was: no sample in the
// range (instead of a header with a made-up monitoring day), a refused
// workbook (reported by the relation engine), a database error.
TEST_P(LfwBayernExportTest, RunsWithoutFile)
{
    const QString file = adminPath("export.mng");
    writeBytes(file, "old\r\n");

    TLfwBayernExportSettings s = settings();
    s.Range.Start = EncodeDate(2023, 1, 1);
    s.Range.End = EncodeDate(2023, 12, 31);
    TLfwBayernExportResult r = run(s);
    EXPECT_EQ(r.State, TLfwBayernExportResult::NoSamples);
    EXPECT_EQ(r.ErrorText, "Es wurden keine Proben gefunden, die die Auswahlbedingungen erfüllen. Es wurde keine "
                           "Datei geschrieben.");
    EXPECT_EQ(readBytes(file), QByteArray("old\r\n"));

    const QString bad = adminPath("bad.xlsx");
    writeWorkbook(bad, {{QStringLiteral("GWMS"), {{"extern", "intern", "Index"}}}, {QStringLiteral("Tabelle1"), {}}});
    FUi.expectMessage("ist keine gültige Zuordnungsdatei", mrOk);
    s = settings();
    s.RelationFile = bad;
    r = run(s);
    EXPECT_EQ(r.State, TLfwBayernExportResult::RelationsFailed);
    EXPECT_EQ(readBytes(file), QByteArray("old\r\n"));

    FDb->exec("drop table AQX_Analysen");
    r = run(settings());
    EXPECT_EQ(r.State, TLfwBayernExportResult::Failed);
    EXPECT_TRUE(r.ErrorText.startsWith("Der Export wurde wegen eines Datenbankfehlers abgebrochen.")) << r.ErrorText.toStdString();
    EXPECT_EQ(readBytes(file), QByteArray("old\r\n"));
}

// Export, then the LfW Bayern import into a fresh project: the same sampling
// events (to the minute), the sample numbers, the laboratory of the header,
// the organoleptic terms through the workbook, and the values in the units
// of the workbook, a value below the detection limit ("<") negative again.
TEST_P(LfwBayernExportTest, RoundTripThroughTheImport)
{
    ASSERT_EQ(run(settings()).State, TLfwBayernExportResult::Written);
    connectFreshProject();
    TImportMessages messages;
    NullProgress progress;
    const TLfwBayernImportResult imported =
        TLfwBayernImport::Run({adminPath("export.mng"), FWorkbook}, *DM, *SampleImportExport, messages, progress);
    ASSERT_EQ(imported.State, TLfwBayernImportResult::Done);
    EXPECT_EQ(imported.Samples, 4);

    EXPECT_EQ(FTarget->query("select MesstellenID, MessDatum from AQX_MeasDate order by MessDatum"),
              (QList<QStringList>{{"2", "2024-03-01 00:00:00"},
                                  {"1", "2024-03-02 14:05:00"},
                                  {"1", "2024-03-10 08:00:00"},
                                  {"2", "2024-03-31 23:59:00"}}));
    EXPECT_EQ(FTarget->query("select M.MessDatum, P.ProbenNr, P.Labor, P.Farbe, P.Truebung, P.Bodensatz from "
                             "AQX_Proben P, AQX_MeasDate M where M.ID=P.DatumID order by M.MessDatum"),
              (QList<QStringList>{{"2024-03-01 00:00:00", "B-0", "Labor Süd", "NULL", "NULL", "NULL"},
                                  {"2024-03-02 14:05:00", "A-1", "Labor Süd", "farblos", "klar", "gering"},
                                  {"2024-03-10 08:00:00", "11", "Labor Süd", "NULL", "NULL", "NULL"},
                                  {"2024-03-31 23:59:00", "B-1", "Labor Süd", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(FTarget->query("select M.MessDatum, A.ParameterID, A.Messwert, A.Einheit, A.Zusatz from AQX_Analysen A, "
                             "AQX_MeasDate M where M.ID=A.DatumID order by M.MessDatum, A.ParameterID"),
              (QList<QStringList>{{"2024-03-01 00:00:00", "7", "6.9", "-", "0"},
                                  {"2024-03-02 14:05:00", "1", "12.5", "mg/l", "0"},
                                  {"2024-03-02 14:05:00", "2", "-0.5", "mg/l", "0"},
                                  {"2024-03-02 14:05:00", "3", "-1.5", "°C", "0"},
                                  {"2024-03-02 14:05:00", "5", "50", "µg/l", "0"},
                                  {"2024-03-02 14:05:00", "7", "7.2", "-", "0"},
                                  {"2024-03-10 08:00:00", "1", "10", "mg/l", "0"},
                                  {"2024-03-31 23:59:00", "1", "8", "mg/l", "0"}}));
    // What the format cannot carry back: the special text of a value below
    // the detection limit, and the empty value of other special values.
    EXPECT_EQ(messages.Lines(), QStringList({"Fehler: Falscher Messwert (n,n.)", "Fehler: Falscher Messwert ()"}));
}

INSTANTIATE_TEST_SUITE_P(Db, LfwBayernExportTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
