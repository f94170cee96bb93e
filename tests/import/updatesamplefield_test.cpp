// The single sample-field statement of the imports, and the road every
// import takes to write a file's text into a sample field.
#include "import/common/importmessages.h"
#include "import/common/updatesamplefield.h"
#include "platform/ado/adoconnection.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testsupport;

namespace {

// The seeded project on each database, its first sample's event and a
// connection of its own, as an import holds one.
class UpdateSampleFieldDb : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override
    {
        if (GetParam() == DbKind::Postgres)
            ORVILEX_REQUIRE_POSTGRES();
        FDb = std::make_unique<TestDatabase>(GetParam(), SchemaVersion::Newest, true);
        event = FDb->scalar("SELECT MIN(DatumID) FROM AQX_Proben");
        ASSERT_FALSE(event.isEmpty());
        FCon = std::make_unique<TADOConnection>(FDb->connectionString());
        FCon->Open();
        ASSERT_TRUE(FCon->Connected());
    }

    std::unique_ptr<TestDatabase> FDb;
    std::unique_ptr<TADOConnection> FCon;
    QString event;
};
TEST_P(UpdateSampleFieldDb, WritesOneFieldAndRefusesWhatIsNotAColumnName)
{

    EXPECT_TRUE(UpdateSampleField(FCon.get(), "ProbenNehmer", QuoteOrNull("O'Neill"), event.toInt()));
    EXPECT_EQ(FDb->scalar("SELECT ProbenNehmer FROM AQX_Proben WHERE DatumID=" + event).trimmed(), "O'Neill");

    // A caption that is not a plain column name never reaches the database.
    EXPECT_FALSE(UpdateSampleField(FCon.get(), "ProbenNehmer='x', ProbenNr", QuoteOrNull("y"), event.toInt()));
    EXPECT_EQ(FDb->scalar("SELECT ProbenNehmer FROM AQX_Proben WHERE DatumID=" + event).trimmed(), "O'Neill");
    // A column the table does not have: refused by the database, nothing raised.
    EXPECT_FALSE(UpdateSampleField(FCon.get(), "KeineSolcheSpalte", "NULL", event.toInt()));
    EXPECT_FALSE(UpdateSampleField(nullptr, "ProbenNehmer", "NULL", event.toInt()));
}

// A file's text into a field by the column's kind: a number read with ","
// or ".", a text quoted and cut only when it is a text; an unreadable number
// and the sample's key leave the field and a line naming file line and field;
// a column the table lacks leaves a hint naming it; with OnlyWhenEmpty a field
// holding a value keeps it; an event without a sample row takes nothing.
TEST_P(UpdateSampleFieldDb, WriteSampleFieldByTheColumnsKind)
{

    FDb->exec("UPDATE AQX_Proben SET EntnahmeTiefe=NULL, LevelBefore=NULL, LevelAfter=NULL, Material_ID=NULL, "
            "ProbenNehmer=NULL, Geruch=NULL, Farbe=NULL WHERE DatumID=" + event);
    const QString refusedStart =
        QString::fromUtf8("Fehler: Zeile 7: Das Feld %1 der Probe konnte nicht geschrieben werden");
    const struct {
        const char* column;
        const char* text;
        TSampleFieldOptions options;
        TSampleFieldOutcome outcome;
        const char* stored;  // the field afterwards (nullptr: not read)
        QString message;     // the start of the line added, empty: none
    } cases[] = {
        {"EntnahmeTiefe", "7,25", {}, TSampleFieldOutcome::Written, "7.25", {}},
        {"EntnahmeTiefe", "1.234,5", {}, TSampleFieldOutcome::Written, "1234.5", {}},
        {"LevelBefore", "-0.5", {3, false}, TSampleFieldOutcome::Written, "-0.5", {}}, // a number is never cut
        {"LevelBefore", "abc", {}, TSampleFieldOutcome::NoNumber, "-0.5",
         QString::fromUtf8("Fehler: Zeile 7: Falscher Zahlenwert (abc) für das Probenfeld \"LevelBefore\", das Feld "
                           "wurde nicht geschrieben")},
        {"Material_ID", "2,5", {}, TSampleFieldOutcome::NoNumber, "NULL",
         QString::fromUtf8("Fehler: Zeile 7: Falscher Zahlenwert (2,5) für das Probenfeld \"Material_ID\"")},
        {"Material_ID", "3", {}, TSampleFieldOutcome::Written, "3", {}},
        {"ProbenNehmer", "7,25", {}, TSampleFieldOutcome::Written, "7,25", {}},
        {"Geruch", "O'Neill riecht", {6, false}, TSampleFieldOutcome::Written, "O'Neil", {}},
        {"Geruch", "modrig", {0, true}, TSampleFieldOutcome::Kept, "O'Neil", {}},
        {"Farbe", "gelb", {0, true}, TSampleFieldOutcome::Written, "gelb", {}},
        // Placeholders in the file's text are text.
        {"ProbenNehmer", "Labor %3 Nord %1; 5%2", {}, TSampleFieldOutcome::Written, "Labor %3 Nord %1; 5%2", {}},
        {"LevelBefore", "2", {0, true}, TSampleFieldOutcome::Kept, "-0.5", {}},
        {"LevelAfter", "2", {0, true}, TSampleFieldOutcome::Written, "2", {}},
        {"DatumID", "99", {}, TSampleFieldOutcome::Refused, nullptr, refusedStart.arg("DatumID") + " ("},
        {"KennNr", "GWM 1", {}, TSampleFieldOutcome::NoColumn, nullptr,
         "Hinweis: Die Projektdatenbank hat keine Spalte \"KennNr\" in AQX_Proben, die Werte dieses Probenfelds "
         "wurden nicht importiert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.text);
        TImportMessages messages;
        EXPECT_EQ(WriteSampleField(FCon.get(), messages, 7, c.column, QString::fromUtf8(c.text), event.toInt(), c.options),
                  c.outcome);
        if (c.stored) {
            const QString select = QStringLiteral("SELECT %1 FROM AQX_Proben WHERE DatumID=%2").arg(c.column, event);
            EXPECT_EQ(FDb->scalar(select).trimmed(), QString::fromUtf8(c.stored));
        }
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.IsEmpty()) << qPrintable(messages.Lines().join(u'\n'));
        } else {
            ASSERT_EQ(messages.Lines().size(), 1);
            EXPECT_TRUE(messages.Lines().front().startsWith(c.message)) << qPrintable(messages.Lines().front());
        }
    }
    EXPECT_EQ(FDb->scalar("SELECT COUNT(*) FROM AQX_Proben WHERE DatumID=" + event), "1");

    // An event without a sample row takes no field, whether the field would
    // be overwritten or only filled: never counted as written; the caller
    // names it.
    const int noSample = FDb->scalar("SELECT MAX(DatumID) FROM AQX_Proben").toInt() + 1000;
    for (const bool onlyWhenEmpty : {false, true})
        for (const bool guarded : {true, false}) {
            SCOPED_TRACE(std::string(onlyWhenEmpty ? "only when empty" : "overwriting")
                         + (guarded ? ", guarded" : ", unguarded"));
            TImportMessages messages;
            TSampleFieldOptions options;
            options.OnlyWhenEmpty = onlyWhenEmpty;
            options.Guarded = guarded;
            EXPECT_EQ(WriteSampleField(FCon.get(), messages, 7, "Geruch", "modrig", noSample, options),
                      TSampleFieldOutcome::NoRow);
            EXPECT_TRUE(messages.IsEmpty());
        }
    EXPECT_EQ(SampleFieldWithoutSample(7, "Geruch"),
              "Zeile 7: Das Feld Geruch der Probe konnte nicht geschrieben werden (zum Messtermin gibt es keine Probe)");

    // A statement the database refuses on a column the table has: an error
    // line with the reason; unguarded, for a run that a refused statement
    // stops, the error is raised, not reported.
    FDb->refuse("samplefield_refuse", "AQX_Proben", "UPDATE", "new.bodensatz is not null");
    TImportMessages messages;
    EXPECT_EQ(WriteSampleField(FCon.get(), messages, 7, "Bodensatz", "fest", event.toInt()),
              TSampleFieldOutcome::Refused);
    ASSERT_EQ(messages.Lines().size(), 1);
    EXPECT_TRUE(messages.Lines().front().startsWith(refusedStart.arg("Bodensatz") + " (")
                && messages.Lines().front().contains("refused"))
        << qPrintable(messages.Lines().front());
    messages.Clear();
    TSampleFieldOptions unguarded;
    unguarded.Guarded = false;
    EXPECT_ANY_THROW(WriteSampleField(FCon.get(), messages, 7, "Bodensatz", "fest", event.toInt(), unguarded));
    EXPECT_TRUE(messages.IsEmpty());
}

// A project whose sample table lacks a column (an older schema without
// Taste): every value of it is passed over, guarded or not, with one hint for
// the run; the other fields are written as ever, a refusal of an existing
// column keeps its error line.
TEST_P(UpdateSampleFieldDb, ColumnTheProjectLacksIsNamedOncePerRun)
{
    FDb->exec("ALTER TABLE AQX_Proben DROP COLUMN Taste");
    FCon = std::make_unique<TADOConnection>(FDb->connectionString());
    FCon->Open();
    ASSERT_TRUE(FCon->Connected());
    const QString hint = QString::fromUtf8("Hinweis: Die Projektdatenbank hat keine Spalte \"Taste\" in AQX_Proben, "
                                           "die Werte dieses Probenfelds wurden nicht importiert");
    TImportMessages messages;
    for (const bool guarded : {true, false}) {
        TSampleFieldOptions options;
        options.Guarded = guarded;
        EXPECT_EQ(WriteSampleField(FCon.get(), messages, 3, "Taste", "herb", event.toInt(), options),
                  TSampleFieldOutcome::NoColumn);
        EXPECT_EQ(WriteSampleField(FCon.get(), messages, 4, "Taste", "bitter", event.toInt(), options),
                  TSampleFieldOutcome::NoColumn);
    }
    EXPECT_EQ(WriteSampleField(FCon.get(), messages, 5, "Geruch", "erdig", event.toInt()),
              TSampleFieldOutcome::Written);
    EXPECT_EQ(FDb->scalar("SELECT Geruch FROM AQX_Proben WHERE DatumID=" + event).trimmed(), "erdig");
    EXPECT_EQ(messages.Lines(), QStringList{hint});
    EXPECT_TRUE(IsMissingSampleColumnHint(hint));

    // The hint is told apart from the other lines of a run.
    const struct {
        const char* line;
        bool hint;
    } lines[] = {
        {"Hinweis: Die Projektdatenbank hat keine Spalte \"Wetter\" in AQX_Proben, die Werte dieses Probenfelds "
         "wurden nicht importiert",
         true},
        {"Die Projektdatenbank hat keine Spalte \"Taste\" in AQX_Proben, die Werte dieses Probenfelds wurden nicht "
         "importiert",
         false},
        {"Fehler: Zeile 7: Das Feld Taste der Probe konnte nicht geschrieben werden (refused)", false},
        {"Hinweis: Datei \"a.dat\", Zeile 2: Steuerzeichen entfernt (0x00)", false},
    };
    for (const auto& l : lines)
        EXPECT_EQ(IsMissingSampleColumnHint(QString::fromUtf8(l.line)), l.hint) << l.line;
}

INSTANTIATE_TEST_SUITE_P(Db, UpdateSampleFieldDb, ::testing::Values(DbKind::SQLite, DbKind::Postgres), DbKindName);

} // namespace
