#pragma once
// Shared pieces of the relation engine tests: an engine wired to a fresh set
// of relation tables, relation workbooks written through the workbook layer,
// and relation tables as text lines.

#include "platform/ado/memtableeh.h"
#include "platform/workbook/xlsworkbook.h"
#include "relation/dm_memtbl_relationfiles.h"
#include "relation/sampleimportexport.h"
#include "support/workbookrows.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <ostream>
#include <utility>
#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace relationtest {

inline QString FixtureDir()
{
    return QStringLiteral(ORVILEX_TEST_DATA) + QStringLiteral("/relation");
}

// An engine with its own nine tables (as the data module wires them).
struct TestEngine {
    TDM_MemTbl_RelationFiles tables;
    TSampleImportExport engine;

    TestEngine()
    {
        WireRelationTables(engine, tables);
    }
    TSampleImportExport* operator->() { return &engine; }
};

// One sheet of a workbook to write: its name and its rows; a cell "n:<number>"
// is written as a number cell, every other cell as text.
struct SheetSpec {
    QString name;
    std::vector<QStringList> rows;
};

inline QString WriteWorkbook(const QString& fileName, const std::vector<SheetSpec>& sheets)
{
    testsupport::WorkbookSheets rows;
    for (const SheetSpec& sheet : sheets)
        rows.emplace_back(sheet.name, sheet.rows);
    return testsupport::writeTypedWorkbook(fileName, rows);
}

// The rows of a table, fields joined by "|" (Null as empty, floats with ".").
inline QStringList Rows(TMemTableEh* table, const QStringList& fields)
{
    QStringList lines;
    if (!table->Active())
        return lines;
    for (table->First(); !table->Eof(); table->Next()) {
        QStringList values;
        for (const QString& f : fields) {
            TField* field = table->FieldByName(f);
            if (field->IsNull())
                values << QString();
            else if (field->DataType() == ftFloat)
                values << QString::number(field->AsFloat());
            else
                values << field->AsString();
        }
        lines << values.join(u'|');
    }
    return lines;
}

inline const QStringList WellFields{"SrcWellName", "DstWellName", "DstWellIndex"};
inline const QStringList ParamFields{"SrcParamName", "DstParamName",  "DstFieldName",   "DstFieldIndex",
                                     "SrcUnitName",  "SrcMethodName", "Row",            "SrcTemperature",
                                     "SrcDecimalPlaces"};
inline const QStringList UnitFields{"SrcUnit", "DstUnit"};
inline const QStringList SpecialFields{"SrcText", "DstID"};
inline const QStringList OrganoleptikFields{"TableName", "SrcName", "DstName", "KeyNr"};
inline const QStringList LabFields{"SrcName", "DstName"};
inline const QStringList MethodFields{"SrcAnalyMethod", "DstAnalyMethod", "DstID"};
inline const QStringList SampleTypeFields{"SrcSampleType", "DstSampleType"};
inline const QStringList ReasonFields{"SrcSamplingReason", "DstSamplingReason", "DstID"};

} // namespace relationtest
