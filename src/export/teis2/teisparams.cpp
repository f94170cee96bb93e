#include "export/teis2/teisparams.h"

#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "lib/directories.h"
#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

const QString SqliteName = QStringLiteral("ImportExport/ImportExport.sqlite");
const QString AccessName = QStringLiteral("ImportExport/ImportExport.mdb");

QString codeKey(const QString& code)
{
    return code.trimmed().toUpper();
}

} // namespace

QString TTeisParams::DatabasePath()
{
    return FindFileIgnoringCase(ExeDirectory(), SqliteName);
}

QString TTeisParams::MissingFileText(const QString& path)
{
    return Format(QStringLiteral("Die Datei \"%s\" fehlt"), {QDir::toNativeSeparators(path)});
}

bool TTeisParams::Load(QString& error)
{
    const QString sqlite = DatabasePath();
    if (QFileInfo(sqlite).isFile())
        return LoadFrom(sqlite, error);
    const QString access = FindFileIgnoringCase(ExeDirectory(), AccessName);
    if (QFileInfo(access).isFile())
        return LoadFrom(access, error);
    error = MissingFileText(sqlite);
    return false;
}

bool TTeisParams::LoadFrom(const QString& fileName, QString& error)
{
    FUnits.clear();
    if (!QFileInfo(fileName).isFile()) {
        error = MissingFileText(fileName);
        return false;
    }
    const bool access = fileName.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive);
    const QString connectionString = access
        ? QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(fileName)
        : QStringLiteral("Provider=SQLite;Data Source=%1").arg(fileName);
    try {
        TADOConnection connection(connectionString);
        connection.Name = QStringLiteral("conImportExport");
        connection.Open();
        std::unique_ptr<TBetterADODataSet> ds(CreateForwardOnlyDataSet(&connection, true));
        ds->SetCommandText(QStringLiteral("select Code, Einheit from TeisParams order by Code"));
        ds->Open();
        TField* code = ds->FieldByName(QStringLiteral("Code"));
        TField* unit = ds->FieldByName(QStringLiteral("Einheit"));
        for (; !ds->Eof(); ds->Next()) {
            const QString key = codeKey(code->AsString());
            if (!key.isEmpty() && !FUnits.contains(key))
                FUnits.insert(key, unit->AsString().trimmed());
        }
        ds->Close();
        connection.Close();
    } catch (const Exception& e) {
        FUnits.clear();
        error = Format(QStringLiteral("Die Parameterliste in der Datei \"%s\" konnte nicht gelesen werden: %s"),
                       {QDir::toNativeSeparators(fileName), e.Message()});
        return false;
    }
    return true;
}

bool TTeisParams::Contains(const QString& code) const
{
    return FUnits.contains(codeKey(code));
}

QString TTeisParams::Unit(const QString& code) const
{
    return FUnits.value(codeKey(code));
}
