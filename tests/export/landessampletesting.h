/*
 * Supports golden-file tests of the sample import and export. A workbook, in memory or loaded from
 * disk, is turned into text and compared line by line with a stored dump. The fixture builds a new
 * database for each test, runs the SQL script on it, opens a second connection to it and hands
 * that, the in-memory tables and a workbook to the object under test. SetUp also redirects two
 * global pointers and a static preview hook to fixture members, so TearDown has to undo this
 * before those members go away.
 */
#pragma once
// The full sample class wired as an owner would wire it, on a fresh project
// database with the fixture of tests/data/landessample, and workbooks
// compared with golden text dumps.

#include "app/aqxsettings.h"
#include "db/welllisthandler.h"
#include "export/exporttesting.h"
#include "export/landessample/landessampleimportexport.h"
#include "platform/ado/adoconnection.h"
#include "platform/workbook/workbookdump.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "support/scriptedinteraction.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

namespace landestest {

// A workbook as its typed text dump, one line per row.
inline QString DumpText(const TXlsWorkbook& book)
{
    // The join puts breaks only between rows, so the last one is added here; even a dump without
    // rows is then not empty.
    return DumpWorkbook(book, true).join(u'\n') + u'\n';
}

inline QString DumpFile(const QString& path)
{
    TXlsWorkbook book;
    book.LoadFromFile(path);
    return DumpText(book);
}

// Compares a dump with tests/data/landessample/<name>; ORVILEX_UPDATE_GOLDEN=1
// rewrites the golden file.
inline ::testing::AssertionResult SameAsGolden(const QString& dump, const QString& name)
{
    const QString path = exporttest::dataPath(QStringLiteral("landessample/") + name);
    if (qEnvironmentVariableIntValue("ORVILEX_UPDATE_GOLDEN") == 1)
        exporttest::writeBytes(path, dump.toUtf8());
    // Read after the optional rewrite, so an update run is compared with the file it has just
    // written.
    const QString golden = QString::fromUtf8(exporttest::readBytes(path));
    if (golden.isEmpty())
        return ::testing::AssertionFailure() << "golden dump missing: " << path.toStdString();
    if (golden == dump)
        return ::testing::AssertionSuccess();
    const QStringList g = golden.split(u'\n');
    const QStringList a = dump.split(u'\n');
    for (int i = 0; i < std::max(g.size(), a.size()); ++i)
        if (g.value(i) != a.value(i))
            return ::testing::AssertionFailure() << name.toStdString() << ": first difference in line " << (i + 1)
                                                 << "\n  expected: " << g.value(i).toStdString()
                                                 << "\n  actual:   " << a.value(i).toStdString();
    // Reached when the texts differ only in the number of empty lines at the end, which the loop
    // sees as equal.
    return ::testing::AssertionFailure() << "dumps differ";
}

// The sample query an owner prepares: the groundwater samples of one well.
inline const QString SampleQuery = QStringLiteral(
    "SELECT P.*, M.MessDatum, M.DepthRange, S.KennNr, S.KennNr2, S.Bezeichnung FROM AQX_MeasDate M, AQX_Proben P, "
    "AQX_MSStamm S WHERE M.MesstellenID=:MSID AND M.Logger='0' AND P.DatumID=M.ID AND S.ID=M.MesstellenID "
    "order by M.MessDatum");

class LandesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns to here, so it must be checked
        // before a database is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        FDb = makeDatabase(testsupport::SchemaVersion::Newest);
        QSqlDatabase q = FDb->db();
        testsupport::TestDatabase::runScript(
            q, QString::fromUtf8(exporttest::readBytes(exporttest::dataPath("landessample/fixture.sql"))));
        FCon = std::make_unique<TADOConnection>(FDb->connectionString());
        FCon->Open();
        // The old pointer is kept before the global is redirected, for TearDown to put back.
        FPrevSettings = AQXSettings;
        FSettings = std::make_unique<TAQXSettings>();
        AQXSettings = FSettings.get();
        FSettings->SetDBFormat(FDb->dbFormat());
        FPrevWells = WellListHandler;
        WellListHandler = &FWellList;
        FWellList.SetID_List(QStringLiteral("1,2"));

        L = std::make_unique<TLandesSampleImportExport>();
        L->SetParameterTable(FTables.mdParameter);
        L->SetWellTable(FTables.mdWells);
        L->SetUnitTable(FTables.mdUnits);
        L->SetSpecialTable(FTables.mdSpecial);
        L->SetOrganoleptikTable(FTables.mdOrganoleptik);
        L->SetLabTable(FTables.mdLabors);
        L->SetAnalyMethodTable(FTables.mdAnalyMethod);
        L->SetSampleTypeTable(FTables.mdSampleType);
        L->SetSamplingReasonTable(FTables.mdSamplingReason);
        L->SetExcelRW(&FBook);
        L->SetConnection(FCon.get());
        L->SetPreviewData(false);
        TLandesSampleImportExport::SetPreviewView([this](const QByteArray& bytes) { FPreviews << bytes; });
        TLandesSampleImportExport::SetFileOpener({});
    }

    void TearDown() override
    {
        // Goes first, while the connection, workbook, tables and settings it was set up with still
        // exist.
        L.reset();
        // The static hook holds a lambda capturing this fixture and would outlive it.
        TLandesSampleImportExport::SetPreviewView({});
        // GoogleTest runs TearDown even after SetUp returned early; FPrevSettings is then still
        // null and must not overwrite the global.
        if (FSettings)
            AQXSettings = FPrevSettings;
        if (FDb)
            WellListHandler = FPrevWells;
        FSettings.reset();
        FCon.reset();
    }

    QString out(const QString& name) const { return FDb->tempDir() + u'/' + name; }

    ScriptedInteraction FUi;
    std::unique_ptr<testsupport::TestDatabase> FDb;
    std::unique_ptr<TADOConnection> FCon;
    std::unique_ptr<TAQXSettings> FSettings;
    TAQXSettings* FPrevSettings = nullptr;
    TWellListHandler FWellList;
    TWellListHandler* FPrevWells = nullptr;
    TDM_MemTbl_RelationFiles FTables;
    TXlsWorkbook FBook;
    QList<QByteArray> FPreviews;
    std::unique_ptr<TLandesSampleImportExport> L;
};

} // namespace landestest
