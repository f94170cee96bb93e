#pragma once
// TCSVExporter: writes well, water-level and logger data to CSV text or to a
// workbook, with the columns described in an INI column file. Each column
// names a data class and a data type, mapped to a database field through the
// fixed data-item table below.
//
// Values are either placed directly into the cells of a sheet (cell mode) or,
// with InternalCSV set, collected as text lines keyed by station and time, so
// values arriving in any order for the same station and time end up on one
// line (line mode).

#include "platform/rtl/sysutils.h"
#include "platform/ado/adotypes.h"
#include "platform/workbook/xlsworkbook.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class TDataSet;

enum TFileType { ftExcel97 = 0, ftExcel2007 = 1, ftCSV = 2 };
enum TMultiRecordOption { mroNone, mroCombineInOneCell, mroSplitToMultipleCells, mroIdentFromDatatype };

struct TDataInfoRec {
    const char* DataClass;
    const char* SubClass;
    const char* DataType;
    const char* Fieldname;
    TFieldType FieldType;
};

// The data-item table (27 rows, in lookup order).
const std::vector<TDataInfoRec>& DataInfoTable();

class TColumnInfo {
public:
    int ColumnNo = 0;
    QString Caption;
    QString DataClass;
    QString SubClass;
    QString Datatype;
    QString FieldName;
    int Parameter_ID = 0;
    int DecimalPlaces = 0;
    TFieldType Fieldtype = ftWideString;
};

class TCSVExporter {
public:
    TCSVExporter();
    ~TCSVExporter();
    TCSVExporter(const TCSVExporter&) = delete;
    TCSVExporter& operator=(const TCSVExporter&) = delete;
    void Free() { delete this; }

    // Loads a column file (replaces the columns and the separators it names).
    void SetConfigFile(const QString& fileName);
    void SetFileType(TFileType value);
    TFileType FileType() const { return FFileType; }
    void SetSheet(int value);
    int Sheet() const { return FSheet; }
    void SetDateFormatWithSeconds(bool value);

    // The workbook the cells go to. Without one the exporter uses its own.
    TXlsWorkbook* XLS() const { return FXLS ? FXLS : FOwnXLS.get(); }
    void SetXLS(TXlsWorkbook* value) { FXLS = value; }

    QString ColumnSeparator() const { return FColumnSeparator; }
    void SetColumnSeparator(const QString& value);
    QString ItemSeparator() const { return FItemSeparator; }
    void SetItemSeparator(const QString& value) { FItemSeparator = value; }
    QString LineSeparator() const { return FLineSeparator; }
    void SetLineSeparator(const QString& value) { FLineSeparator = value; }
    QString DateFormat() const { return FDateFormat; }
    void SetDateFormat(const QString& value) { FDateFormat = value; }
    QString DecimalSeparator() const { return FDecimalSeparator; }
    void SetDecimalSeparator(const QString& value) { FDecimalSeparator = value; }

    const std::vector<std::unique_ptr<TColumnInfo>>& ColumnInfo() const { return FColumnInfo; }
    const QStringList& Lines() const { return FList; }
    int Row() const { return FRow; }

    QString SLText = QStringLiteral("NN");
    QString RPText = QStringLiteral("MP");
    QStringList* LogList = nullptr; // receives the name of every written file
    bool InternalCSV = false;       // collect text lines instead of writing cells

    // False when the data-item table has no row for the class and type.
    bool AddColumnInfo(int columnNo, const QString& caption, int decimalPlaces, const QString& dataType,
                       const QString& dataClass);
    void ClearColumnInfo();
    int IndexOfClassAndType(const QString& dataClass, const QString& dataType) const;
    int IndexOfClassAndSubClass(const QString& dataClass, const QString& subClass) const;
    bool ClassAndTypeExists(const QString& dataClass, const QString& dataType) const;
    bool ClassAndSubClassExists(const QString& dataClass, const QString& subClass) const;

    void WriteHeader();
    void WriteHeaderFinal();
    void CheckStationAndDate(const QString& station, TDateTime dateTime);
    void AddValue(int column, int row, TFieldType fieldType, const QVariant& value);
    void AddValue(const QString& dataClass, const QString& dataType, const QVariant& value);
    void AddColumnValue(int column, const QVariant& value);
    // The texts, joined by the item separator (", " for workbooks), into the
    // first column of the class and sub-class.
    void AddDataClassValues(const QString& dataClass, const QString& subClass, const QStringList& values);
    // mode 0: current row; 1: all rows joined; 3: synonym lookup by SYN_NAME.
    void AddDataClassValues(const QString& dataClass, const QString& subClass, int mode, TDataSet* dataSet);
    void NewLine(bool atTop = false);
    void InitData();
    void Reset();
    void SaveToFile(const QString& fileName);

    // A column file's cells joined and split as the exporter does (a cell
    // holding the delimiter or a double quote is quoted).
    static QString JoinCells(const QStringList& cells, QChar delimiter);
    static QStringList SplitCells(const QString& line, QChar delimiter);

private:
    bool IsSpreadsheet() const { return FFileType != ftCSV; }
    QString FormatValue(const TColumnInfo* col, TFieldType fieldType, const QVariant& value, bool lineMode) const;
    const TColumnInfo* ColumnByNo(int columnNo) const;
    QString StripKey(const QString& line) const;
    QString StripLineSeparator(const QString& line) const;
    void WriteLines(const QString& fileName, const QStringList& lines);
    void LineModeToSheet();

    QStringList FList;
    QStringList FLine;
    QStringList FIgnoreTypeClasses{QStringLiteral("STATION_SYNONYM")};
    QString FColumnSeparator;
    QChar FDelimiter;
    QString FItemSeparator = QStringLiteral("#");
    QString FLineSeparator;
    QString FDateFormat;
    QString FDecimalSeparator;
    TXlsWorkbook* FXLS = nullptr;
    std::unique_ptr<TXlsWorkbook> FOwnXLS;
    std::vector<std::unique_ptr<TColumnInfo>> FColumnInfo;
    int FSheet = 0;
    int FRow = 0;
    TFileType FFileType = ftCSV;
    QString FKey;
    int FUpdateIndex = -1;
};

// The process-wide instance.
TCSVExporter* CSVExporter();
