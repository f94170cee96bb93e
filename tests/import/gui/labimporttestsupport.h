#pragma once
// What the dialog tests of the laboratory imports with a relation workbook
// share: a fresh project (the format's project.sql) on SQLite or PostgreSQL
// behind the data module, a workbook written from rows, golden files, and
// canonical dumps of the rows an import writes.
//
// ORVILEX_UPDATE_GOLDEN=1 rewrites the golden files from the SQLite run.

#include "app/datamodule.h"
#include "app/processobjects.h"
#include "lib/directories.h"
#include "platform/text/ansitext.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "support/testdb.h"
#include "support/workbookrows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <random>
#include <utility>
#include <vector>

namespace labimporttest {

using Sheets = testsupport::WorkbookSheets;
using testsupport::writeWorkbook;

// The golden text compared line by line, naming the first line that differs.
inline void expectGolden(const QString& path, const QString& actual, testsupport::DbKind kind)
{
    if (qEnvironmentVariableIsSet("ORVILEX_UPDATE_GOLDEN") && kind == testsupport::DbKind::SQLite) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(actual.toUtf8());
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "golden file missing: " << path.toStdString();
    const QStringList expected = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QStringList got = actual.split(QLatin1Char('\n'));
    for (int i = 0; i < std::max(expected.size(), got.size()); ++i) {
        const QString e = i < expected.size() ? expected[i] : QStringLiteral("<end>");
        const QString g = i < got.size() ? got[i] : QStringLiteral("<end>");
        ASSERT_EQ(g.toStdString(), e.toStdString()) << path.toStdString() << ", line " << i + 1;
    }
}

// Files that yield no record, alike for every import, each written as
// `name` into a folder of the test: an empty file, one with only the
// format's first line (its version or header line; left out when the format
// has none), two files that are no text at all (a line of bytes with
// control characters, and 4 KB of random bytes) and the first line again in
// UTF-16 with its byte-order mark (read as UTF-16, so no zero byte shows up).
struct NoRecordFile {
    const char* kind;
    QByteArray bytes;
    bool is(const char* k) const { return qstrcmp(kind, k) == 0; }
    // The file is no text at all.
    bool noText() const { return is("binary") || is("random bytes"); }
    // The message of a format that reads the file and finds nothing in it:
    // one line, read before any record.
    QStringList messages(const QString& name) const
    {
        if (noText())
            return {QStringLiteral("Fehler: Die Datei \"%1\" ist keine Textdatei").arg(name)};
        return {QStringLiteral("Fehler: Die Datei \"%1\" enthält keine lesbaren Datensätze").arg(name)};
    }
};

inline std::vector<NoRecordFile> noRecordFiles(const QString& firstLine)
{
    std::vector<NoRecordFile> files;
    files.push_back({"empty", QByteArray()});
    if (!firstLine.isEmpty())
        files.push_back({"first line only", firstLine.toLatin1() + "\r\n"});
    static const char binary[] = "\x89PNG\x1A\x00\x01\x02JFIF\xFF\xD8 IHDR";
    files.push_back({"binary", QByteArray(binary, sizeof(binary) - 1)});
    std::mt19937 generator(1252);
    QByteArray random(4096, '\0');
    for (char& b : random)
        b = char(generator() & 0xFF);
    random[0] = '\x89'; // no byte-order mark by chance
    files.push_back({"random bytes", random});
    QByteArray utf16("\xFF\xFE");
    for (QChar c : firstLine + QStringLiteral("\r\n")) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    files.push_back({"UTF-16", utf16});
    return files;
}

// The file of that case written into the folder under the name.
inline QString writeNoRecordFile(const QString& folder, const QString& name, const NoRecordFile& file)
{
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(file.bytes);
    return path;
}

// A fixture with `insert` put before the first occurrence of `before` (a
// control character inside a text field, say), in place of its first
// `replaced` bytes, written into the folder under the fixture's name.
inline QString writeVariant(const QString& folder, const QString& fixture, const QByteArray& before,
                            const QByteArray& insert, int replaced = 0)
{
    QFile in(fixture);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = in.readAll();
    const qsizetype at = bytes.indexOf(before);
    if (at < 0)
        return QString();
    bytes.replace(at, replaced, insert);
    const QString path = QDir(folder).filePath(QFileInfo(fixture).fileName());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(bytes);
    return path;
}

// A Windows-1252 fixture saved again in UTF-16 (little endian, with its
// byte-order mark) into the folder under the fixture's name.
inline QString writeUtf16Copy(const QString& folder, const QString& fixture)
{
    QFile in(fixture);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes("\xFF\xFE");
    for (QChar c : ansitext::decode(in.readAll())) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    const QString path = QDir(folder).filePath(QFileInfo(fixture).fileName());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(bytes);
    return path;
}

// Variants of a fixture that must import as the fixture itself, each in a
// folder of its own under `folder`: the file and the hints its run adds
// before the messages of the clean fixture. With a NUL put before `before`
// (one hint naming the line), and the fixture saved in UTF-16 (none).
struct CleanVariant {
    const char* name;
    QString file;
    QStringList hints;
};

inline std::vector<CleanVariant> cleanVariants(const QString& folder, const QString& fixture, const QByteArray& before,
                                               int line)
{
    QDir(folder).mkpath(QStringLiteral("nul"));
    QDir(folder).mkpath(QStringLiteral("utf16"));
    return {
        {"NUL", writeVariant(folder + QStringLiteral("/nul"), fixture, before, QByteArray("\0", 1)),
         {QStringLiteral("Hinweis: Datei \"%1\", Zeile %2: Steuerzeichen entfernt (0x00)")
              .arg(QFileInfo(fixture).fileName())
              .arg(line)}},
        {"UTF-16", writeUtf16Copy(folder + QStringLiteral("/utf16"), fixture), {}},
    };
}

// The messages of a run on a fixture variant: the hints first, then those of
// the clean fixture's golden list (joined with line ends, after the last
// line too unless lastLineEnd is false).
inline void expectHintsThenGolden(const QStringList& messages, const QStringList& hints, const QString& golden,
                                  testsupport::DbKind kind, bool lastLineEnd = true)
{
    ASSERT_GE(messages.size(), hints.size());
    EXPECT_EQ(messages.mid(0, hints.size()), hints);
    QString rest = messages.mid(hints.size()).join(QLatin1Char('\n'));
    if (lastLineEnd)
        rest += QLatin1Char('\n');
    expectGolden(golden, rest, kind);
}

// Events, samples, analyses and the wells' last sampling dates, as the Lufa
// import's golden files hold them.
inline QString lufaRows(const testsupport::TestDatabase& db)
{
    return QStringLiteral("# AQX_MeasDate\n")
        + db.dump(QStringLiteral("AQX_MeasDate"), QStringLiteral("ID"),
                  QStringLiteral("ID, MesstellenID, MessDatum, Logger, ProgID, Marker, DepthRange, Import_ID, Depth"))
        + QStringLiteral("# AQX_Proben\n")
        + db.dump(QStringLiteral("AQX_Proben"), QStringLiteral("DatumID"),
                  QStringLiteral("DatumID, UProgramm, ProgrammEingegeben, EntnahmeTiefe, EntnahmeTiefeBis, Locked"))
        + QStringLiteral("# AQX_Analysen\n")
        + db.dump(QStringLiteral("AQX_Analysen"), QStringLiteral("DatumID, ParameterID"),
                  QStringLiteral("DatumID, ParameterID, Messwert, Einheit, Zusatz, Locked, Method_ID, DetectLimit"))
        + QStringLiteral("# AQX_MSStamm\n")
        + db.dump(QStringLiteral("AQX_MSStamm"), QStringLiteral("ID"), QStringLiteral("ID, LetzteBeprobung"));
}

class LabImportTest : public testsupport::DbTest {
protected:
    // The folder of the format's fixtures.
    virtual QString dataDir() const = 0;
    QString fixture(const QString& name) const { return dataDir() + QLatin1Char('/') + name; }
    // The golden file of that name among the format's fixtures.
    void expectFixtureGolden(const QString& name, const QString& actual) const
    {
        expectGolden(fixture(name), actual, GetParam());
    }

    void SetUp() override
    {
        testsupport::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(FExeDir.isValid());
        SetExecutablePath(FExeDir.filePath(QStringLiteral("orvilex")));
        ResetDirectoryCaches();
        CreateProcessObjects();
        DM_MemTbl_RelationFiles = new TDM_MemTbl_RelationFiles;
        DM = new TDM;
        openProject(makeDatabase());
        SetNowProvider([] { return EncodeDateTime(2024, 5, 6, 7, 8, 9); });
    }
    // The format's project (project.sql) on the database, which takes the
    // place of the test's, behind the data module.
    void openProject(std::unique_ptr<testsupport::TestDatabase> database)
    {
        // The previous database goes once the data module has left it.
        const std::unique_ptr<testsupport::TestDatabase> previous = std::exchange(db, std::move(database));
        QFile f(fixture(QStringLiteral("project.sql")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QSqlDatabase con = db->db();
        testsupport::TestDatabase::runScript(con, QString::fromUtf8(f.readAll()));
        ASSERT_TRUE(DM->SetDatabaseName(db->catalogDataSource(), db->dbFormat(), "", "", "", false));
    }
    // The project on a new PostgreSQL database of the encoding (a Postgres
    // instance only).
    void openProject(testsupport::PgEncoding encoding)
    {
        testsupport::TestDatabaseOptions options;
        options.encoding = encoding;
        options.cLocale = true;
        openProject(std::make_unique<testsupport::TestDatabase>(testsupport::DbKind::Postgres, options));
    }
    void TearDown() override
    {
        delete DM;
        DM = nullptr;
        delete DM_MemTbl_RelationFiles;
        DM_MemTbl_RelationFiles = nullptr;
        db.reset();
        FreeProcessObjects();
        SetExecutablePath(QString());
        ResetDirectoryCaches();
        SetNowProvider(nullptr);
    }

    // The project as an older schema has it, without that column of
    // AQX_Proben (Taste, say); the data module connects to it again.
    void dropSampleColumn(const QString& column)
    {
        db->exec(QStringLiteral("ALTER TABLE AQX_Proben DROP COLUMN ") + column);
        ASSERT_TRUE(DM->SetDatabaseName(db->catalogDataSource(), db->dbFormat(), "", "", "", false));
    }
    // The hint of a run on such a project.
    static QString missingColumnHint(const QString& column)
    {
        return QStringLiteral("Hinweis: Die Projektdatenbank hat keine Spalte \"%1\" in AQX_Proben, die Werte dieses "
                              "Probenfelds wurden nicht importiert")
            .arg(column);
    }

    // A workbook the relation engine rejects: a wells sheet beside an
    // unknown one.
    QString writeRejectedWorkbook() const
    {
        const QString path = FExeDir.filePath(QStringLiteral("bad.xlsx"));
        writeWorkbook(path, {{QStringLiteral("GWMS"), {{"extern", "intern", "Index"}}}, {QStringLiteral("Tabelle1"), {}}});
        return path;
    }

    // Events, samples with their fields, analyses and the wells' last
    // sampling dates.
    QString rows() const
    {
        return QStringLiteral("# AQX_MeasDate\n")
            + db->dump(QStringLiteral("AQX_MeasDate"), QStringLiteral("ID"),
                       QStringLiteral("ID, MesstellenID, MessDatum, Logger, ProgID, Marker, DepthRange, Import_ID, Depth"))
            + QStringLiteral("# AQX_Proben\n")
            + db->dump(QStringLiteral("AQX_Proben"), QStringLiteral("DatumID"),
                       QStringLiteral("DatumID, ProgrammEingegeben, EntnahmeTiefe, ProbenNr, ProbenNehmer, Labor, "
                                      "Reason_ID, Truebung, Farbe, Geruch, Taste, SampleDescription"))
            + QStringLiteral("# AQX_Analysen\n")
            + db->dump(QStringLiteral("AQX_Analysen"), QStringLiteral("DatumID, ParameterID"),
                       QStringLiteral("DatumID, ParameterID, Messwert, Einheit, Zusatz, Method_ID, DetectLimit"))
            + QStringLiteral("# AQX_MSStamm\n")
            + db->dump(QStringLiteral("AQX_MSStamm"), QStringLiteral("ID"), QStringLiteral("ID, LetzteBeprobung"));
    }
    QStringList imports() const
    {
        QStringList lines;
        for (const QStringList& r :
             db->query(QStringLiteral("select ID, ImportDate, ImportedBy, FileOrDir, NoOfFiles, ImportFormat from "
                                      "AQX_Imports order by ID")))
            lines << r.join(QLatin1Char('|'));
        return lines;
    }
    int count(const QString& table) const { return db->scalar(QStringLiteral("select count(*) from ") + table).toInt(); }

    // The database refuses statements of `op` ("INSERT", "UPDATE") on the
    // table for rows matching the condition (on the new row, columns in lower
    // case).
    void refuse(const QString& name, const QString& table, const QString& op, const QString& condition)
    {
        db->refuse(name, table, op, condition);
    }

    std::unique_ptr<testsupport::TestDatabase> db;
    QTemporaryDir FExeDir;
};

} // namespace labimporttest
