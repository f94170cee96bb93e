// The NiWaDaB export run against real project databases (SQLite and the
// PostgreSQL test server) built from tests/data/niwadabexport: the files
// with and without "Auch Proben mit fehlenden Einträgen exportieren"
// compared with golden files, the description and address splits, the start
// checks, the runs that write no file, and the round trip through the
// NiWaDaB import into a fresh project.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden files.

#include "export/common/exportmessages.h"
#include "export/niwadab/niwadabexport.h"
#include "export/niwadabexporttesting.h"
#include "import/common/importmessages.h"
#include "import/niwadab/niwadabimport.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"
#include "support/scriptedinteraction.h"

#include <QDir>
#include <QFile>
#include <functional>

using namespace exporttest;

namespace {

class NiWaDaBExportTest : public SampleExportTest {
protected:
    QString fixtureDir() const override { return QStringLiteral("niwadabexport"); }

    void SetUp() override
    {
        SampleExportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FWorkbook = adminPath("niwadab.xlsx");
        writeWorkbook(FWorkbook, NiWaDaBWorkbookRows());
        ASSERT_TRUE(QDir().mkpath(outDir()));
    }

    QString outDir() const { return adminPath("out"); }
    // The file of a run at the fixed clock.
    QString outFile() const { return outDir() + "/03153_240506_070809.dat"; }

    TNiWaDaBExportSettings settings(bool exportMissing) const
    {
        TNiWaDaBExportSettings s;
        s.RelationFile = FWorkbook;
        s.OutputDir = outDir() + "//";
        s.Range.Start = EncodeDate(2024, 3, 1);
        s.Range.End = EncodeDate(2024, 3, 31);
        s.AuftraggeberKrz = "WV-HZ";
        s.BetreiberTVA = "Wasserverband Harz|Nord";
        s.BetreiberStrasse = "Am Werk 3";
        s.BetreiberPLZ = "38667";
        s.BetreiberOrt = "Bad Harzburg";
        s.BetreiberTel = "05322 123";
        s.BetreiberFax = "05322 124";
        s.BetreiberEMail = "info@wv-harz.example";
        s.VersorgungsgebietID = "VG-7";
        s.Landkreis = "03153";
        s.ExportMissing = exportMissing;
        if (exportMissing) {
            s.Laborschluessel = "L9";
            s.ProbenahmeVerfahren = "PV9";
        }
        return s;
    }

    TNiWaDaBExportResult run(const TNiWaDaBExportSettings& s, std::initializer_list<int> wells = {1, 2, 3})
    {
        FMessages.Clear();
        TNiWaDaBExport exporter(DM, SampleImportExport, FDb->dbFormat());
        NullProgress progress;
        return exporter.Run(s, idList(wells), DM->mtblWells, &FMessages, progress, FRelationsLoaded);
    }

    // Sample number and closing record of every sample of the file.
    QStringList samples(const QString& file) const
    {
        QStringList out;
        QString number;
        for (const QString& line : fileLines(file)) {
            if (line.startsWith(QLatin1String("1|")))
                number = line.section(u'|', 2, 2);
            else if (line.startsWith(QLatin1String("3|")))
                out << number + u' ' + line;
        }
        return out;
    }

    QString FWorkbook;
    bool FRelationsLoaded = false;
    ScriptedInteraction FUi;
    TExportMessages FMessages;
};

// Without the box: only complete samples, in well and date order (the event
// in the last second of the end day included, the locked sample and the
// groundwater-less event left out); the header and value records with every
// kind of value (converted, "<" for negative values, a converted value of
// exactly -999, "0"/"NWG", the unit "-" written empty), the separator in
// free texts made harmless, a sample whose analyses were all dropped still
// with material and closing record, and the messages once each.
TEST_P(NiWaDaBExportTest, CompleteSamplesOnly)
{
    const TNiWaDaBExportResult r = run(settings(false));
    ASSERT_EQ(r.State, TNiWaDaBExportResult::Written) << r.ErrorText.toStdString();
    EXPECT_EQ(r.FileName, outFile());
    EXPECT_TRUE(sameAsGolden(outFile(), "niwadabexport/complete.dat"));
    EXPECT_EQ(samples(outFile()).join(u',').toStdString(), QStringList({"P-1 3|7", "P-2 3|0", "P-15 3|1"}).join(u',').toStdString());
    const QStringList lines = fileLines(outFile());
    EXPECT_TRUE(lines.contains("2|1010|Zink|||<999|.|ug/l||L7||")) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains("2|1008|Bor|||0|NWG|mg/l||L7||"));
    EXPECT_TRUE(lines.contains("2|1007|pH-Wert|||7.2|.|||L7||"));
    EXPECT_EQ(FMessages.Lines().join(u'\n').toStdString(),
              QStringList({
                  "Hinweis: Der Text \"Wasserverband Harz Nord\" der Messstelle \"Brunnen 1\" enthielt "
                  "Zeilenumbrüche, Tabulatoren oder Feldtrenner; sie wurden durch Leerzeichen ersetzt",
                  "Hinweis: Der Text \"Meier Schulz\" der Messstelle \"Brunnen 1\" enthielt Zeilenumbrüche, "
                  "Tabulatoren oder Feldtrenner; sie wurden durch Leerzeichen ersetzt",
                  "Hinweis: Für das Analyseverfahren \"Hausverfahren\" wurde kein NiWaDaB-Schlüssel in der "
                  "Zuordnungsdatei gefunden",
                  "Hinweis: Für das Analyseverfahren \"\" wurde kein NiWaDaB-Schlüssel in der Zuordnungsdatei gefunden",
                  "Fehler: Für den Parameter \"SO4\" ist keine Umrechnung von \"mmol/l\" auf \"mg/l\" möglich",
                  "Fehler: Für den Parameter \"Fe\" wurde in der Zuordnungsdatei kein NiWaDaB-Schlüssel gefunden",
                  "Fehler: In Aquenta wurde für den Parameter \"Mn\" keine Einheit mit dem NiWaDaB-Schlüssel \"mg/l\" "
                  "gefunden",
                  "Hinweis: Für das Labor \"Labor X\" wurde in der Zuordnungsdatei keine NiWaDaB-Bezeichnung gefunden",
                  "Fehler: Messstelle Brunnen 1, Probe vom 04.03.2024 09:00:00: Labor fehlt",
                  "Fehler: Messstelle Brunnen 1, Probe vom 05.03.2024 08:00:00: Proben-Nummer fehlt",
                  "Hinweis: Für den Probenahmeanlass \"Sonder\" wurde in der Zuordnungsdatei keine NiWaDaB-Bezeichnung "
                  "gefunden",
                  "Fehler: Messstelle Brunnen 1, Probe vom 07.03.2024 07:30:00: Probennahmeanlass fehlt",
                  "Fehler: Messstelle BR 2: Adressangabe fehlt",
                  "Für die Messstelle \"GWM 3\" wurde kein NiWaDab-Schlüssel gefunden",
              })
                  .join(u'\n')
                  .toStdString());
}

// An analysis without special-value code (Zusatz NULL, empty or a blank)
// holds a measured value, as "0" does: the file is the one written with "0".
TEST_P(NiWaDaBExportTest, AnalysesWithoutZusatzAreMeasuredValues)
{
    const TNiWaDaBExportResult first = run(settings(true));
    ASSERT_EQ(first.State, TNiWaDaBExportResult::Written) << first.ErrorText.toStdString();
    const QByteArray measured = readBytes(outFile());
    const QStringList messages = FMessages.Lines();
    for (const QString& step : MeasuredWithoutZusatzSteps()) {
        SCOPED_TRACE(step.toStdString());
        FDb->exec(step);
        QFile::remove(outFile()); // the clock stands still: the same name again
        const TNiWaDaBExportResult r = run(settings(true));
        ASSERT_EQ(r.State, TNiWaDaBExportResult::Written) << r.ErrorText.toStdString();
        EXPECT_EQ(r.Values, first.Values);
        EXPECT_EQ(readBytes(outFile()), measured);
        EXPECT_EQ(FMessages.Lines(), messages);
    }
}

// An analysis without value: the format has no mark for it, so it is left
// out with a line naming well, date and parameter, never written as 0.
TEST_P(NiWaDaBExportTest, AnalysisWithoutValueIsLeftOutWithAnError)
{
    FDb->exec("UPDATE AQX_Analysen SET Messwert=NULL WHERE DatumID=10 AND ParameterID=1");
    const TNiWaDaBExportResult r = run(settings(false));
    ASSERT_EQ(r.State, TNiWaDaBExportResult::Written) << r.ErrorText.toStdString();
    const QStringList lines = fileLines(outFile());
    EXPECT_TRUE(lines.filter("2|1001|Nitrat|||12.5|").isEmpty()) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.filter("2|1001|Nitrat|||0|").isEmpty());
    EXPECT_TRUE(lines.contains("2|1002|Chlorid|||<0.05|.|mg/l||L7||"));
    EXPECT_EQ(FMessages.Lines().filter("keinen Messwert"),
              QStringList({"Fehler: Die Analyse \"NO3\" der Messstelle \"Brunnen 1\" vom 02.03.2024 14:05 hat keinen "
                           "Messwert und wurde nicht exportiert"}));
}

// With the box: the incomplete samples go out with hints, the operator's
// defaults where given and empty items where not; the event without sample
// row too. Messages that differ only in letter case are kept once.
TEST_P(NiWaDaBExportTest, MissingEntriesWithTheBox)
{
    const TNiWaDaBExportResult r = run(settings(true));
    ASSERT_EQ(r.State, TNiWaDaBExportResult::Written) << r.ErrorText.toStdString();
    EXPECT_TRUE(sameAsGolden(outFile(), "niwadabexport/missing.dat"));
    EXPECT_EQ(samples(outFile()).join(u',').toStdString(), QStringList({"P-1 3|7", "P-2 3|0", "P-3 3|1", " 3|1", "P-19 3|1", "P-15 3|1",
                                               "P-17 3|1"}).join(u',').toStdString());
    const QStringList m = FMessages.Lines();
    for (const char* hint : {"Hinweis: Messstelle Brunnen 1, Probe vom 05.03.2024 08:00:00: Proben-Nummer fehlt",
                             "Hinweis: Messstelle Brunnen 1, Probe vom 07.03.2024 07:30:00: Probennahmeanlass fehlt",
                             "Hinweis: Messstelle BR 2: Adressangabe fehlt",
                             "Hinweis: Messstelle BR 2, Probe vom 01.03.2024: Objektbeschreibung fehlt"})
        EXPECT_TRUE(m.contains(QString::fromUtf8(hint))) << hint << "\n" << m.join(u'\n').toStdString();
    for (const QString& line : m)
        EXPECT_FALSE(line.startsWith(QLatin1String("Fehler: Messstelle"))) << line.toStdString();

    TExportMessages messages;
    EXPECT_TRUE(messages.AddOnceIgnoringCase("Hinweis: Labor fehlt"));
    EXPECT_FALSE(messages.AddOnceIgnoringCase("HINWEIS: labor FEHLT"));
    EXPECT_EQ(messages.Count(), 1);
}

// A message quotes a stored text on one line (line breaks and tabs as
// blanks, every letter kept): a laboratory, a sampling reason, a parameter,
// and a well the file does not hold by its stored name. A sample left out
// names its well as stored; one written with a missing item names it as the
// file holds it.
TEST_P(NiWaDaBExportTest, MessagesQuoteStoredTextsOnOneLine)
{
    FDb->exec("UPDATE AQX_Proben SET Labor='Labor\r\nX\t' WHERE DatumID=12");
    FDb->exec("UPDATE AQX_SamplingReasons SET Reason='Son\tder' WHERE ID=2");
    FDb->exec("UPDATE AQX_Paramet SET ParameterKuerzel='F\r\ne' WHERE ID=6");
    FDb->exec(QString::fromUtf8("UPDATE AQX_MSStamm SET Bezeichnung='Łódź|1' WHERE ID=1"));
    fillWellTable(*FDb);
    setWellTableText(*DM->mtblWells, 3, "KennNr", QString::fromUtf8("Łódź\t3"));
    const QStringList always = {
        "Hinweis: Für das Labor \"Labor  X\" wurde in der Zuordnungsdatei keine NiWaDaB-Bezeichnung gefunden",
        "Hinweis: Für den Probenahmeanlass \"Son der\" wurde in der Zuordnungsdatei keine NiWaDaB-Bezeichnung gefunden",
        "Fehler: Für den Parameter \"F  e\" wurde in der Zuordnungsdatei kein NiWaDaB-Schlüssel gefunden",
        "Für die Messstelle \"Łódź 3\" wurde kein NiWaDab-Schlüssel gefunden",
    };
    struct Case {
        bool exportMissing;
        QString sample; // the message of the sample without number
    };
    const Case cases[] = {
        {false, "Fehler: Messstelle Łódź|1, Probe vom 05.03.2024 08:00:00: Proben-Nummer fehlt"},
        {true, "Hinweis: Messstelle ?ód? 1, Probe vom 05.03.2024 08:00:00: Proben-Nummer fehlt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exportMissing ? "with the box" : "without the box");
        QFile::remove(outFile());
        const TNiWaDaBExportResult r = run(settings(c.exportMissing));
        ASSERT_EQ(r.State, TNiWaDaBExportResult::Written) << r.ErrorText.toStdString();
        const QStringList messages = FMessages.Lines();
        for (const QString& m : always + QStringList({c.sample}))
            EXPECT_TRUE(messages.contains(m)) << m.toStdString() << "\n" << messages.join(u'\n').toStdString();
        for (const QString& m : messages)
            EXPECT_FALSE(m.contains(u'\r') || m.contains(u'\n') || m.contains(u'\t')) << m.toStdString();
    }
}

TEST(NiWaDaBExportSplits, DescriptionAndAddress)
{
    const struct {
        const char* Text;
        const char* Description;
        const char* Code;
    } descriptions[] = {
        {"Rohwasser aus Brunnen 1 [OBJ1]", "Rohwasser aus Brunnen 1", "OBJ1"},
        {"Rohwasser [12345678]", "Rohwasser", "12345678"},
        {"Rohwasser [123456789]", "Rohwasser", ""},
        {"Rohwasser [A] [B]", "Rohwasser", "A B"},
        {"[OBJ1]", "", "OBJ1"},
        {"  Rohwasser ohne Code ", "  Rohwasser ohne Code ", ""},
        {"", "", ""},
    };
    for (const auto& d : descriptions) {
        QString description, code;
        TNiWaDaBExport::SplitDescription(QString::fromUtf8(d.Text), description, code);
        EXPECT_EQ(description, QString::fromUtf8(d.Description)) << d.Text;
        EXPECT_EQ(code, QString::fromUtf8(d.Code)) << d.Text;
    }
    const struct {
        const char* Location;
        const char* Street;
        const char* Postcode;
        const char* Place;
    } addresses[] = {
        {"Hauptstraße 1, 38667 Bad Harzburg", "Hauptstraße 1", "38667", "Bad Harzburg"},
        {"Weg 2,38640 Goslar", "Weg 2", "38640", "Goslar"},
        {" Am Hang 5 ,  37520  Osterode am Harz , Ortsteil", "Am Hang 5", "37520", "Osterode am Harz"},
        {"Weg 2, 38640", "Weg 2", "38640", ""},
        {"Weg 2", "Weg 2", "", ""},
        {"", "", "", ""},
    };
    for (const auto& a : addresses) {
        QString street, postcode, place;
        TNiWaDaBExport::SplitAddress(QString::fromUtf8(a.Location), street, postcode, place);
        EXPECT_EQ(street, QString::fromUtf8(a.Street)) << a.Location;
        EXPECT_EQ(postcode, QString::fromUtf8(a.Postcode)) << a.Location;
        EXPECT_EQ(place, QString::fromUtf8(a.Place)) << a.Location;
    }
    EXPECT_EQ(TNiWaDaBExport::ValueText(12.5), "12.5");
    EXPECT_EQ(TNiWaDaBExport::ValueText(1234567.25), "1234567.25");
}

// The start checks in their order; a district key that cannot be part of a
// file name is refused; a range of one day is valid.
TEST_P(NiWaDaBExportTest, StartChecks)
{
    struct Case {
        const char* Expected;
        std::function<void(TNiWaDaBExportSettings&)> Change;
    };
    const Case cases[] = {
        {"Kein Schlüssel für den zugehörigen Landkreis/Stadt angegeben",
         [](TNiWaDaBExportSettings& s) { s = TNiWaDaBExportSettings(); }},
        {"Keine Zuordnungsdatei angegeben", [](TNiWaDaBExportSettings& s) { s.RelationFile.clear(); s.Range.End = 0; }},
        {"Falscher Zeitbereich", [](TNiWaDaBExportSettings& s) { s.Range.End = s.Range.Start - 1; }},
        {"Der Schlüssel für den Landkreis/die Stadt \"../x\" enthält Zeichen, die in Dateinamen nicht erlaubt sind "
         "(\\ / : * ? \" < > |)",
         [](TNiWaDaBExportSettings& s) { s.Landkreis = "../x"; }},
        {"Kein Ausgabe-Verzeichnis angegeben", [](TNiWaDaBExportSettings& s) { s.OutputDir = " "; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        TNiWaDaBExportSettings s = settings(false);
        c.Change(s);
        const TNiWaDaBExportResult r = run(s);
        EXPECT_EQ(r.State, TNiWaDaBExportResult::Refused);
        EXPECT_EQ(r.ErrorText, QString::fromUtf8(c.Expected));
    }
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files).isEmpty());

    TNiWaDaBExportSettings s = settings(false);
    s.Range.Start = EncodeDate(2024, 3, 2);
    s.Range.End = s.Range.Start;
    ASSERT_EQ(run(s).State, TNiWaDaBExportResult::Written);
    EXPECT_EQ(samples(outFile()).join(u',').toStdString(), QStringList({"P-1 3|7"}).join(u',').toStdString());
}

// No file: no sample in the range, a file of the same second already there
// (kept as it was), a database error. A refused workbook stops the run; a
// loaded one is not read again.
TEST_P(NiWaDaBExportTest, RunsWithoutFileAndTheWorkbookReadOnce)
{
    TNiWaDaBExportSettings s = settings(false);
    s.Range.Start = EncodeDate(2023, 1, 1);
    s.Range.End = EncodeDate(2023, 12, 31);
    TNiWaDaBExportResult r = run(s);
    EXPECT_EQ(r.State, TNiWaDaBExportResult::NoSamples);
    EXPECT_EQ(r.ErrorText, "Es wurden keine Proben gefunden, die die Auswahlbedingungen erfüllen. Es wurde keine "
                           "Datei geschrieben.");
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(FRelationsLoaded);

    writeBytes(outFile(), "old\r\n");
    s = settings(false);
    s.RelationFile = adminPath("gone.xlsx"); // not read again
    r = run(s);
    EXPECT_EQ(r.State, TNiWaDaBExportResult::Failed);
    EXPECT_TRUE(r.ErrorText.contains("besteht bereits")) << r.ErrorText.toStdString();
    EXPECT_EQ(readBytes(outFile()), QByteArray("old\r\n"));
    QFile::remove(outFile());

    FDb->exec("drop table AQX_Analysen");
    r = run(settings(false));
    EXPECT_EQ(r.State, TNiWaDaBExportResult::Failed);
    EXPECT_TRUE(r.ErrorText.startsWith("Der Export wurde wegen eines Datenbankfehlers abgebrochen.")) << r.ErrorText.toStdString();
    EXPECT_FALSE(QFile::exists(outFile()));

    const QString bad = adminPath("bad.xlsx");
    writeWorkbook(bad, {{QStringLiteral("GWMS"), {{"extern", "intern", "Index"}}}, {QStringLiteral("Tabelle1"), {}}});
    FUi.expectMessage("ist keine gültige Zuordnungsdatei", mrOk);
    FRelationsLoaded = false;
    s = settings(false);
    s.RelationFile = bad;
    EXPECT_EQ(run(s).State, TNiWaDaBExportResult::RelationsFailed);
    EXPECT_FALSE(FRelationsLoaded);
}

// Export, then the NiWaDaB import into a fresh project: the same sampling
// events, the sample fields (object code back in brackets, sample type,
// reason and laboratory through the workbook), the wells' locations with a
// place of two words, and the values in the parameters' standard units with
// their methods.
TEST_P(NiWaDaBExportTest, RoundTripThroughTheImport)
{
    const TNiWaDaBExportResult r = run(settings(false));
    ASSERT_EQ(r.State, TNiWaDaBExportResult::Written);
    connectFreshProject();
    TImportMessages messages;
    NullProgress progress;
    TNiWaDaBImportSettings importSettings;
    importSettings.FileName = r.FileName;
    importSettings.RelationFile = FWorkbook;
    FTarget->exec("update AQX_MSStamm set Lage=NULL");
    const TNiWaDaBImportResult imported =
        TNiWaDaBImport::Run(importSettings, *DM, *SampleImportExport, messages, progress);
    ASSERT_EQ(imported.State, TNiWaDaBImportResult::Done);
    EXPECT_EQ(imported.Samples, 3);
    EXPECT_EQ(messages.Lines(), QStringList());

    EXPECT_EQ(FTarget->query("select ID, Lage from AQX_MSStamm where ID=1"),
              (QList<QStringList>{{"1", "Hauptstraße 1, 38667 Bad Harzburg"}}));
    EXPECT_EQ(FTarget->query("select M.MesstellenID, M.MessDatum, P.ProbenNr, P.ProbenNehmer, P.ProbenArt, P.Reason_ID, "
                             "P.Labor, P.SampleDescription from AQX_Proben P, AQX_MeasDate M where M.ID=P.DatumID order "
                             "by M.MessDatum"),
              (QList<QStringList>{
                  {"1", "2024-03-02 14:05:00", "P-1", "Meier Schulz", "Schöpfprobe", "1", "LUFA Nord",
                   "Rohwasser aus Brunnen 1 [OBJ1]"},
                  {"1", "2024-03-03 10:00:00", "P-2", "Meier", "Schöpfprobe", "1", "LUFA Nord", "Rohwasser [OBJ1]"},
                  {"1", "2024-03-31 23:59:59", "P-15", "Meier", "Schöpfprobe", "1", "LUFA Nord", "Rohwasser [OBJ1]"}}));
    // What the format cannot carry back: a value below the detection limit
    // ("0" with "NWG") returns as the value 0 of an ordinary analysis; the
    // converted value returns in the standard unit.
    EXPECT_EQ(FTarget->query("select M.MessDatum, A.ParameterID, A.Messwert, A.Einheit, A.Zusatz, A.Method_ID from "
                             "AQX_Analysen A, AQX_MeasDate M where M.ID=A.DatumID order by M.MessDatum, A.ParameterID"),
              (QList<QStringList>{{"2024-03-02 14:05:00", "1", "12.5", "mg/l", "0", "1"},
                                  {"2024-03-02 14:05:00", "2", "-0.05", "mg/l", "0", "NULL"},
                                  {"2024-03-02 14:05:00", "3", "-1.5", "°C", "0", "NULL"},
                                  {"2024-03-02 14:05:00", "4", "0.05", "mg/l", "0", "NULL"},
                                  {"2024-03-02 14:05:00", "7", "7.2", "-", "0", "NULL"},
                                  {"2024-03-02 14:05:00", "8", "0", "mg/l", "0", "NULL"},
                                  {"2024-03-02 14:05:00", "10", "-999", "µg/l", "0", "NULL"},
                                  {"2024-03-31 23:59:59", "1", "8", "mg/l", "0", "1"}}));
}

INSTANTIATE_TEST_SUITE_P(Db, NiWaDaBExportTest,
                         ::testing::Values(testsupport::DbKind::SQLite, testsupport::DbKind::Postgres),
                         testsupport::DbKindName);

} // namespace
