#pragma once
// The TEIS parameter codes of the agency's parameter database: the table
// TeisParams (Code, Name, Einheit) of "ImportExport/ImportExport.sqlite" next
// to the executable, or of the Access file "ImportExport/ImportExport.mdb"
// when only that one is there. The rows are read once into memory; codes are
// compared without regard to letter case, as the database does.

#include <QHash>
#include <QString>

class TTeisParams {
public:
    // The file looked for first (the SQLite file), for the message when
    // neither file is there.
    static QString DatabasePath();
    // "Die Datei \"%s\" fehlt" with the path.
    static QString MissingFileText(const QString& path);

    // Reads the table from the parameter database next to the executable.
    // False with the German message when the file is missing or cannot be
    // read.
    bool Load(QString& error);
    // Reads the table from a given database file (SQLite or Access).
    bool LoadFrom(const QString& fileName, QString& error);

    bool Contains(const QString& code) const;
    // The trimmed TEIS unit of the code ("" for none).
    QString Unit(const QString& code) const;
    int Count() const { return int(FUnits.size()); }

private:
    QHash<QString, QString> FUnits; // upper-case code -> unit
};
