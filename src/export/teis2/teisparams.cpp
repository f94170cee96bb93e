/*
 * Reads the agency's codes and units from the parameter database into a map once and answers
 * lookups from memory. Load or LoadFrom has to succeed first; until then Contains finds nothing
 * and Unit is empty.
 */
#include "export/teis2/teisparams.h"

#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "export/common/paramdatabase.h"
#include "lib/directories.h"
#include "platform/rtl/sysutils.h"
#include "platform/ado/adoconnection.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace {

QString codeKey(const QString& code)
{
    // Used for storing and for looking up, so " ab1 " finds the row "AB1".
    return code.trimmed().toUpper();
}

} // namespace

QString TTeisParams::DatabasePath()
{
    return ParamDatabaseFile();
}

QString TTeisParams::MissingFileText(const QString& path)
{
    return ParamDatabaseMissingText(path);
}

bool TTeisParams::Load(QString& error)
{
    return LoadFrom(ParamDatabaseFile(), error);
}

bool TTeisParams::LoadFrom(const QString& fileName, QString& error)
{
    // Cleared first, so a failed load does not leave an earlier list in use.
    FUnits.clear();
    if (!QFileInfo(fileName).isFile()) {
        error = MissingFileText(fileName);
        return false;
    }
    try {
        TADOConnection connection;
        OpenParamDatabase(connection, fileName);
        std::unique_ptr<TBetterADODataSet> ds(CreateForwardOnlyDataSet(&connection, true));
        ds->SetCommandText(QStringLiteral("select Code, Einheit from TeisParams order by Code"));
        ds->Open();
        TField* code = ds->FieldByName(QStringLiteral("Code"));
        TField* unit = ds->FieldByName(QStringLiteral("Einheit"));
        for (; !ds->Eof(); ds->Next()) {
            const QString key = codeKey(code->AsString());
            // Codes that differ only in case or blanks share one key; the first row read keeps its
            // unit.
            if (!key.isEmpty() && !FUnits.contains(key))
                FUnits.insert(key, unit->AsString().trimmed());
        }
        ds->Close();
        connection.Close();
    } catch (const Exception& e) {
        // Drops rows read before the error, so the list is never half filled.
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
    // An unknown code gives the same empty text as a parameter without a unit; only Contains tells
    // them apart.
    return FUnits.value(codeKey(code));
}
