#pragma once
// The parameter of a TEIS 2 key with its unit, as the TEIS 2 import maps it:
// the key through the parameters relation to the project's name, that name
// found in the parameter catalog on the column the user chose (short name,
// first or second external key), and the unit the relation gives the
// parameter ("-" when none) through the units relation, found in the unit
// catalog. The shared resolver finds parameters by short name only; this
// lookup takes the column. Answers are kept per key for the run.

#include <QHash>
#include <QString>

class TDM;
class TSampleImportExport;

struct TTeis2Parameter {
    enum Status { Found, NotInRelation, NotInDatabase, UnitNotInRelation, UnitNotInDatabase };
    Status State = NotInRelation;
    QString Name;        // the project's text in the chosen column
    int ParamID = 0;
    int StdMethodID = 0; // 0 when the parameter has none
    QString UnitKey;     // the unit the relation gives the parameter
    QString Unit;        // the project's unit
};

class TTeis2ParamLookup {
public:
    TTeis2ParamLookup(TDM& dm, TSampleImportExport& relations, const QString& column);
    TTeis2Parameter Find(const QString& key);

private:
    TTeis2Parameter Resolve(const QString& key);

    TDM& FDM;
    TSampleImportExport& FRelations;
    QString FColumn;
    QHash<QString, TTeis2Parameter> FCache;
};
