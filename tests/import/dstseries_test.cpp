// An hourly series across both clock changes of 2024 in Germany (31.03.
// 02:00-02:59 does not exist on local clocks, 27.10. 02:00-02:59 happens
// twice). Loggers and laboratories write such times in standard time all
// year, so they are ordinary data: imported, given their derived values and
// exported, every row keeps its clock time, on SQLite and PostgreSQL, in
// whatever time zone the program runs (the suite runs again under
// TZ=Europe/Berlin).

#include "app/aqxvalueupdater.h"
#include "lib/integerlist.h"
#include "export/common/exportmessages.h"
#include "export/labdues/labduesexport.h"
#include "gui/labimporttestsupport.h"
#include "import/common/importmessages.h"
#include "import/lufa/lufaimport.h"
#include "platform/ado/memtableeh.h"
#include "platform/text/ansitext.h"
#include "platform/ui/progress.h"
#include "relation/sampleimportexport.h"
#include "support/scriptedinteraction.h"

#include <gtest/gtest.h>

using testsupport::DbKind;

namespace {

std::string joined(const QStringList& lines)
{
    return lines.join(u'\n').toStdString();
}

class DstSeries : public labimporttest::LabImportTest {
protected:
    QString dataDir() const override { return QStringLiteral(ORVILEX_TEST_DATA "/lufa"); }
};

// The times of the series: each change day from 00:00 to 04:00 in half
// hours, the missing and the doubled hour included, 02:59 as its last minute.
QStringList seriesTimes()
{
    QStringList times;
    for (const char* day : {"2024-03-31", "2024-10-27"})
        for (const char* t : {"00:00", "01:00", "01:30", "02:00", "02:30", "02:59", "03:00", "03:30", "04:00"})
            times << QStringLiteral("%1 %2:00").arg(QLatin1String(day), QLatin1String(t));
    return times;
}

TEST_P(DstSeries, ImportDerivedValuesAndExportKeepEveryClockTime)
{
    ScriptedInteraction ui;
    const QStringList times = seriesTimes();
    // The laboratory file: one sample a time, nitrate in "MG/L".
    QStringList lines{QStringLiteral("Nr;Probenahme;Auftrag;Labor;Messstelle;Matrix;Bemerkung;Parameter;Wert;Einheit;BG")};
    for (int i = 0; i < times.size(); ++i) {
        const QString german = times[i].mid(8, 2) + u'.' + times[i].mid(5, 2) + u'.' + times[i].left(4) + times[i].mid(10);
        lines << QStringLiteral("%1;%2;A-%1;LUFA;LU-101;Wasser;;Nitrat;%3;mg/l;0,5").arg(i + 1).arg(german).arg(i + 1);
    }
    const QString file = FExeDir.filePath(QStringLiteral("serie.txt"));
    ansitext::writeLines(file, lines);
    const QString workbook = FExeDir.filePath(QStringLiteral("lufa_relations.xlsx"));
    labimporttest::writeWorkbook(workbook, {{QStringLiteral("GWMS"), {{"extern", "intern", "Index"}, {"LU-101", "GWM 101", "1"}}},
                                            {QStringLiteral("PARAMETER"), {{"Gruppe", "extern", "intern"}, {"A", "Nitrat", "NO3"}}},
                                            {QStringLiteral("EINHEITEN"), {{"extern", "intern"}, {"mg/l", "mg/l"}}}});
    TImportMessages messages;
    NullProgress progress;
    const TLufaImportResult r = TLufaImport::Run({file, workbook}, *DM, *SampleImportExport, messages, progress);
    ASSERT_EQ(r.State, TLufaImportResult::Done) << messages.Lines().join(u'\n').toStdString();
    EXPECT_EQ(r.Samples, times.size()) << messages.Lines().join(u'\n').toStdString();

    // Every event at its clock time, each time once.
    const QString eventsSql = QStringLiteral(
        "select M.MessDatum, A.Messwert, A.ValueStdUnit, A.StdUnit from AQX_MeasDate M, AQX_Analysen A "
        "where A.DatumID=M.ID and M.MesstellenID=1 order by M.MessDatum");
    auto series = [&](bool derived) {
        QStringList out;
        for (const QStringList& row : db->query(eventsSql))
            out << (row.at(0).left(19).replace(u'T', u' ') + u'|' + row.at(1)
                    + (derived ? u'|' + row.at(2) + u'|' + row.at(3) : QString()));
        return out;
    };
    QStringList expected;
    for (int i = 0; i < times.size(); ++i)
        expected << times[i] + u'|' + QString::number(i + 1);
    EXPECT_EQ(joined(series(false)), joined(expected));

    // The derived values: each analysis in its standard unit, no row moved.
    db->exec(QStringLiteral("update AQX_Analysen set Einheit='MG/L'"));
    TAQXValueUpdater updater(DM->conAQX);
    updater.SetDBFormat(db->dbFormat());
    updater.SetWellIDs(QStringLiteral("1"));
    updater.SetUpdateDatatypes({udtAnalysis});
    updater.SetUpdateAll(true);
    updater.Execute(false);
    QStringList derived;
    for (int i = 0; i < times.size(); ++i)
        derived << times[i] + u'|' + QString::number(i + 1) + u'|' + QString::number(i + 1) + QStringLiteral("|MG/L");
    EXPECT_EQ(joined(series(true)), joined(derived));

    // The export: every sample in the file with its time, once.
    db->exec(QStringLiteral("update AQX_Paramet set KeyNr='1031' where ID=1"));
    db->exec(QStringLiteral("update AQX_Proben set ProbenNr='P-' || DatumID"));
    DM->mtblWells->Open();
    DM->mtblWells->EmptyTable();
    DM->mtblWells->Append();
    DM->mtblWells->FieldByName("ID")->SetAsInteger(1);
    DM->mtblWells->FieldByName("KennNr")->SetAsString(QStringLiteral("GWM 101"));
    DM->mtblWells->Post();
    TLabduesExportSettings s;
    s.DataType = ldtAnalyses;
    s.Range.Start = EncodeDate(2024, 3, 31);
    s.Range.End = EncodeDate(2024, 10, 27);
    s.LabNo = 4711;
    s.Directory = db->tempDir();
    TExportMessages exportMessages;
    TLabduesExport exporter(DM, SampleImportExport, db->dbFormat());
    TIntegerList ids;
    ids.Add(1);
    const TLabduesExportResult e = exporter.Run(s, ids, DM->mtblWells, &exportMessages, progress);
    ASSERT_TRUE(e.Written) << e.ErrorText.toStdString();
    EXPECT_EQ(e.Samples, times.size()) << exportMessages.Lines().join(u'\n').toStdString();
    QStringList stamps;
    for (const QString& line : ansitext::readLines(e.FileName)) {
        const QStringList f = line.split(u'|');
        if (f.size() > 5 && f.at(0) == QStringLiteral("51") && (stamps.isEmpty() || stamps.last() != f.at(4)))
            stamps << f.at(4);
    }
    QStringList expectedStamps;
    for (const QString& t : times)
        expectedStamps << QString(t).remove(u'-').remove(u' ').remove(u':').left(12);
    EXPECT_EQ(joined(stamps), joined(expectedStamps));
}

INSTANTIATE_TEST_SUITE_P(Db, DstSeries, ::testing::Values(DbKind::SQLite, DbKind::Postgres), testsupport::DbKindName);

} // namespace
