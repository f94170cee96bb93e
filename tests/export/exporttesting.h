#pragma once
// Helpers shared by the export tests: the fixture project, the well table an
// export reads, and golden files compared byte for byte.

#include "lib/integerlist.h"
#include "platform/ado/memtableeh.h"
#include "platform/text/ansitext.h"
#include "support/testdb.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace exporttest {

inline QString dataPath(const QString& relative)
{
    return QStringLiteral(ORVILEX_TEST_DATA) + u'/' + relative;
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Loads tests/data/export/fixture.sql into the database.
inline void loadFixture(testsupport::TestDatabase& db)
{
    QSqlDatabase q = db.db();
    testsupport::TestDatabase::runScript(q, QString::fromUtf8(readBytes(dataPath("export/fixture.sql"))));
}

// Compares a written file with a golden file byte for byte; on a difference
// the first differing line (split at CR LF) is reported. With
// ORVILEX_UPDATE_GOLDEN=1 in the environment the golden file is rewritten.
inline ::testing::AssertionResult sameAsGolden(const QString& actualPath, const QString& goldenRelative)
{
    const QByteArray actual = readBytes(actualPath);
    const QString goldenPath = dataPath(goldenRelative);
    if (qEnvironmentVariableIntValue("ORVILEX_UPDATE_GOLDEN") == 1) {
        QFile f(goldenPath);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(actual);
    }
    const QByteArray golden = readBytes(goldenPath);
    if (golden.isEmpty())
        return ::testing::AssertionFailure() << "golden file missing or empty: " << goldenPath.toStdString();
    if (actual == golden)
        return ::testing::AssertionSuccess();
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> g = golden.split('\n');
    for (int i = 0; i < std::max(a.size(), g.size()); ++i) {
        const QByteArray la = i < a.size() ? a.at(i) : QByteArray("<end of file>");
        const QByteArray lg = i < g.size() ? g.at(i) : QByteArray("<end of file>");
        if (la != lg)
            return ::testing::AssertionFailure()
                << goldenRelative.toStdString() << ": first difference in line " << (i + 1) << "\n  expected: "
                << lg.toHex(' ').toStdString() << " (" << lg.toStdString() << ")\n  actual:   "
                << la.toHex(' ').toStdString() << " (" << la.toStdString() << ")";
    }
    return ::testing::AssertionFailure() << "files differ";
}

// The in-memory well table as the selection dialog fills it, with every well
// of the database ordered by KennNr.
inline std::unique_ptr<TMemTableEh> makeWellTable(const testsupport::TestDatabase& db)
{
    auto t = std::make_unique<TMemTableEh>();
    t->FieldDefs().Add(QStringLiteral("KennNr"), ftString, 30);
    t->FieldDefs().Add(QStringLiteral("KennNr2"), ftString, 30);
    t->FieldDefs().Add(QStringLiteral("Bezeichnung"), ftString, 50);
    t->FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    t->CreateDataSet();
    for (const QStringList& row : db.query("select ID, KennNr, KennNr2, Bezeichnung from AQX_MSStamm order by KennNr")) {
        t->Append();
        t->FieldByName("ID")->SetAsInteger(row.at(0).toInt());
        t->FieldByName("KennNr")->SetAsString(row.at(1));
        t->FieldByName("KennNr2")->SetAsString(row.at(2));
        t->FieldByName("Bezeichnung")->SetAsString(row.at(3));
        t->Post();
    }
    t->First();
    return t;
}

// Sets a text of a well in the well table an export reads.
inline void setWellTableText(TDataSet& wells, int id, const char* column, const QString& text)
{
    for (wells.First(); !wells.Eof(); wells.Next()) {
        if (wells.FieldByName("ID")->AsInteger() != id)
            continue;
        wells.Edit();
        wells.FieldByName(column)->SetAsString(text);
        wells.Post();
        return;
    }
    ADD_FAILURE() << "no well " << id;
}

// An analysis without special-value code holds a measured value, as one with
// "0" does. The statements that store every measured analysis of the project
// without code, NULL first, then empty, then a blank: an export run after
// each must write what it writes with "0".
inline const QStringList& MeasuredWithoutZusatzSteps()
{
    static const QStringList steps = {QStringLiteral("UPDATE AQX_Analysen SET Zusatz=NULL WHERE Zusatz='0'"),
                                      QStringLiteral("UPDATE AQX_Analysen SET Zusatz='' WHERE Zusatz IS NULL"),
                                      QStringLiteral("UPDATE AQX_Analysen SET Zusatz=' ' WHERE Zusatz=''")};
    return steps;
}

inline TIntegerList idList(std::initializer_list<int> ids)
{
    TIntegerList l(true);
    for (int id : ids)
        l.Add(id);
    return l;
}

// The lines of a Windows-1252 file.
inline QStringList fileLines(const QString& path)
{
    return ansitext::readLines(path);
}

} // namespace exporttest
