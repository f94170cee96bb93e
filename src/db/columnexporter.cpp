/*
 * Collects values row by row into configured columns and writes them as delimited text or as a
 * spreadsheet. The columns have to be set up first, since a value finds its place through
 * FColumnInfo. With InternalCSV on, cells gather in FLine, NewLine turns them into a text line in
 * FList, and SaveToFile converts those lines at the end; with it off, cells go straight into the
 * workbook at row FRow. For lines keyed by station and time, CheckStationAndDate comes before the
 * values of a line and NewLine after them. The key stands in front of the stored line for finding,
 * sorting and splitting, and is cut off before output.
 */
#include "db/columnexporter.h"

#include "platform/ado/dataset.h"
#include "platform/ado/field.h"
#include "platform/ini/inifile.h"
#include "platform/text/ansitext.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// The locale's list separator (German settings).
const QString kListSeparator = QStringLiteral(";");
// Written instead of the number when a float field read in mode 0 holds -999.
const QString kNoValueText = QStringLiteral("Wert konnte nicht ermittelt werden");

QString LocaleDateFormat()
{
    return FormatSettings().ShortDateFormat + u' ' + FormatSettings().ShortTimeFormat;
}

// Text that is no whole number, and numbers without a case here, come back unchanged: " -6 " gives
// "6 Stunden-Mittel", "5" stays "5".
QString LevelDataTypeName(const QString& code)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    if (!ok)
        return code;
    switch (n) {
    case -101: return QStringLiteral("ohne Messwert");
    case -100: return QStringLiteral("Datenlücke");
    case -12: return QStringLiteral("12 Stunden-Mittel");
    case -6: return QStringLiteral("6 Stunden-Mittel");
    case -3: return QStringLiteral("3 Stunden-Mittel");
    case -1: return QStringLiteral("Stundenmittel");
    case 0: return QStringLiteral("Originalwert");
    case 1: return QStringLiteral("Tagesmittel");
    case 7: return QStringLiteral("Wochenmittel");
    case 11: return QStringLiteral("Tagesminimum");
    case 12: return QStringLiteral("Tagesmaximum");
    default: return code;
    }
}

bool IsIntegerType(TFieldType t)
{
    return t == ftInteger || t == ftSmallint || t == ftWord || t == ftLargeint || t == ftAutoInc;
}

// BCD types count as floats here, so their values pass through double on the way out.
bool IsFloatType(TFieldType t)
{
    return t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd;
}

bool IsDateTimeType(TFieldType t)
{
    return t == ftDateTime || t == ftDate || t == ftTime || t == ftTimeStamp;
}

// A number is taken as a TDateTime as it stands. Text is parsed first; if that fails it is read as
// a number, which gives 0 for text that is neither.
TDateTime VariantToDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return FromQDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return FromQDate(v.toDate());
    if (v.typeId() == QMetaType::QString) {
        TDateTime d = 0;
        if (TryStrToDateTime(v.toString(), d))
            return d;
    }
    return v.toDouble();
}

double VariantToFloat(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        if (TryStrToFloat(v.toString(), d))
            return d;
    }
    return v.toDouble();
}

} // namespace

// The order of the rows counts, because AddColumnInfo takes the first one that fits. "<PARAMETER>"
// fits any type of its class, so DATETIME and DEPTH of LOGGER have to stand before it. A row with
// an empty field name gets no value from a dataset; its column is filled by the calls that pass
// values directly.
const std::vector<TDataInfoRec>& DataInfoTable()
{
    static const std::vector<TDataInfoRec> table = {
        {"STATION", "", "STATION_NO1", "KennNr", ftWideString},
        {"STATION", "", "STATION_NO2", "KennNr2", ftWideString},
        {"STATION", "", "STATION_NAME", "Bezeichnung", ftWideString},
        {"STATION", "EXTERNAL", "EXTERNAL_NAME", "", ftWideString},
        {"STATION", "", "UTM_EAST", "UTM_East", ftFloat},
        {"STATION", "", "UTM_NORTH", "UTM_North", ftFloat},
        {"STATION", "", "X_COORD", "Rechtswert", ftFloat},
        {"STATION", "", "Y_COORD", "Hochwert", ftFloat},
        {"STATION", "", "ELEVATION_REFERENCEPOINT", "HoeheMP", ftFloat},
        {"STATION", "", "ELEVATION_GROUND", "HoeheOKG", ftFloat},
        {"STATION_SYNONYM", "", "", "MSSYN_Bezeichnung", ftString},
        {"WATERLEVEL", "", "DATETIME", "DatumZeit", ftDateTime},
        {"WATERLEVEL", "", "LEVEL", "WasserstandMP", ftFloat},
        {"WATERLEVEL", "", "LEVEL_SL", "WasserstandNN", ftFloat},
        {"WATERLEVEL", "", "LEVEL_DEPTH", "Flurabstand", ftFloat},
        {"WATERLEVEL", "", "LEVEL_REFERENCE", "BezugMP", ftWideString},
        {"WATERLEVEL", "", "LEVEL_QUALITY", "Quality", ftWideString},
        {"WATERLEVEL", "MEMO", "LEVEL_COMMENT", "CommentText", ftWideString},
        {"WATERLEVEL", "ATTRSET", "LEVEL_ATTRIBUTES", "CommentText", ftWideString},
        {"WATERLEVEL", "ATTR", "LEVEL_ATTRIBUTE", "CommentText", ftWideString},
        {"WATERLEVEL", "", "LEVEL_LOGDEPTH", "LoggedDepth", ftFloat},
        {"WATERLEVEL", "", "LEVEL_DATATYPE", "DataType", ftWideString},
        {"LOGGER", "", "DATETIME", "MessDatum", ftDateTime},
        {"LOGGER", "", "DEPTH", "Depth", ftFloat},
        {"LOGGER", "", "<PARAMETER>", "UmrechWert", ftFloat},
        {"LOGGER", "WATERLEVEL", "LEVEL_SL", "Level_SL", ftFloat},
        {"LOGGER", "WATERLEVEL", "LOGGED_DEPTH", "LoggedDepth", ftFloat},
    };
    return table;
}

TCSVExporter::TCSVExporter()
    : FOwnXLS(std::make_unique<TXlsWorkbook>())
{
    SetColumnSeparator(kListSeparator);
    FDateFormat = LocaleDateFormat();
    FDecimalSeparator = FormatSettings().DecimalSeparator;
}

TCSVExporter::~TCSVExporter() = default;

// Joining and splitting work with one character, so FDelimiter takes the first of the given text.
// An empty text leaves the previous FDelimiter in force.
void TCSVExporter::SetColumnSeparator(const QString& value)
{
    FColumnSeparator = value;
    if (!value.isEmpty())
        FDelimiter = value.at(0);
}

// Replaces the columns and the separators and formats with those of the ini file; settings missing
// there fall back to the defaults given here.
void TCSVExporter::SetConfigFile(const QString& fileName)
{
    FColumnInfo.clear();
    TMemIniFile ini(fileName);
    const QString s = QStringLiteral("Settings");
    SetColumnSeparator(ini.ReadString(s, QStringLiteral("ColumnSeparator"), kListSeparator));
    FItemSeparator = ini.ReadString(s, QStringLiteral("ItemSeparator"), QStringLiteral("#"));
    FLineSeparator = ini.ReadString(s, QStringLiteral("LineSeparator"), QString());
    FDateFormat = ini.ReadString(s, QStringLiteral("DateFormat"), LocaleDateFormat());
    FDecimalSeparator =
        ini.ReadString(s, QStringLiteral("DecimalSeparator"), QString(FormatSettings().DecimalSeparator));
    // Column sections are named "1", "2", "3" and so on, and the first one without caption or data
    // type ends the list, so a gap hides the sections behind it.
    for (int n = 1;; ++n) {
        const QString sec = QString::number(n);
        const QString caption = ini.ReadString(sec, QStringLiteral("Caption"), QString()).trimmed();
        const QString dataClass = ini.ReadString(sec, QStringLiteral("DataClass"), QString()).trimmed();
        const QString dataType = ini.ReadString(sec, QStringLiteral("DataType"), QString()).trimmed();
        if (caption.isEmpty() || dataType.isEmpty())
            break;
        // The column number follows the section, not the count of accepted columns: if section 2
        // is refused, section 3 still becomes column 2 and column 1 stays empty. Position in
        // FColumnInfo and ColumnNo can therefore differ.
        AddColumnInfo(n - 1, caption, ini.ReadInteger(sec, QStringLiteral("DecimalPlaces"), 0), dataType, dataClass);
    }
}

// Choosing a spreadsheet type clears the workbook, so it has to come before values that are
// written directly into it.
void TCSVExporter::SetFileType(TFileType value)
{
    FFileType = value;
    if (IsSpreadsheet())
        XLS()->Clear(); // both kinds are written as .xlsx
}

// One call adds at most one sheet, so new sheets have to be selected in ascending order without
// skipping an index.
void TCSVExporter::SetSheet(int value)
{
    FSheet = value;
    if (XLS()->Count() < value + 1)
        XLS()->Add();
}

// Starts again from the locale's format, so a format read from the ini file is replaced in either
// case. With true, "dd.mm.yyyy hh:nn" becomes "dd.mm.yyyy hh:nn:ss"; a format that already shows
// seconds is left alone.
void TCSVExporter::SetDateFormatWithSeconds(bool value)
{
    FDateFormat = LocaleDateFormat();
    if (value && !FDateFormat.contains(QStringLiteral(":ss")))
        FDateFormat += QStringLiteral(":ss");
}

// Returns false and adds nothing when the table has no fitting row. Duplicates are accepted; the
// lookups by class and type then find the first.
bool TCSVExporter::AddColumnInfo(int columnNo, const QString& caption, int decimalPlaces, const QString& dataType,
                                 const QString& dataClass)
{
    const TDataInfoRec* found = nullptr;
    // For a class in FIgnoreTypeClasses the first table row of that class is used whatever the
    // type. STATION_SYNONYM has an empty type in the table, so a column carrying a synonym's name
    // as its type is accepted only this way.
    const bool classOnly = FIgnoreTypeClasses.contains(dataClass, Qt::CaseInsensitive);
    for (const TDataInfoRec& rec : DataInfoTable()) {
        if (!SameText(QString::fromUtf8(rec.DataClass), dataClass))
            continue;
        const QString type = QString::fromUtf8(rec.DataType);
        if (classOnly || SameText(type, dataType) || type == QLatin1String("<PARAMETER>")) {
            found = &rec;
            break;
        }
    }
    if (!found)
        return false;
    auto col = std::make_unique<TColumnInfo>();
    col->ColumnNo = columnNo;
    col->Caption = caption;
    col->DataClass = QString::fromUtf8(found->DataClass);
    col->SubClass = QString::fromUtf8(found->SubClass);
    col->FieldName = QString::fromUtf8(found->Fieldname);
    col->Fieldtype = found->FieldType;
    // The caller's type is kept instead of the table's. For a "<PARAMETER>" row this is the actual
    // parameter name, by which IndexOfClassAndType finds the column later.
    col->Datatype = dataType;
    col->DecimalPlaces = decimalPlaces;
    FColumnInfo.push_back(std::move(col));
    return true;
}

// Drops the columns, the line in progress and the workbook contents. Finished lines in FList and
// the current key stay; InitData clears those.
void TCSVExporter::ClearColumnInfo()
{
    FColumnInfo.clear();
    FRow = 0;
    FLine.clear();
    XLS()->Clear();
}

// The result is a position in FColumnInfo, not a ColumnNo. Case is ignored, and -1 means that the
// column is not configured.
int TCSVExporter::IndexOfClassAndType(const QString& dataClass, const QString& dataType) const
{
    for (size_t i = 0; i < FColumnInfo.size(); ++i)
        if (SameText(FColumnInfo[i]->DataClass, dataClass) && SameText(FColumnInfo[i]->Datatype, dataType))
            return int(i);
    return -1;
}

int TCSVExporter::IndexOfClassAndSubClass(const QString& dataClass, const QString& subClass) const
{
    for (size_t i = 0; i < FColumnInfo.size(); ++i)
        if (SameText(FColumnInfo[i]->DataClass, dataClass) && SameText(FColumnInfo[i]->SubClass, subClass))
            return int(i);
    return -1;
}

bool TCSVExporter::ClassAndTypeExists(const QString& dataClass, const QString& dataType) const
{
    return IndexOfClassAndType(dataClass, dataType) >= 0;
}

bool TCSVExporter::ClassAndSubClassExists(const QString& dataClass, const QString& subClass) const
{
    return IndexOfClassAndSubClass(dataClass, subClass) >= 0;
}

// Searches by number because positions shift when a column was refused. Callers have to expect
// null: formatting then rounds to whole numbers, and LineModeToSheet treats the cell as text.
const TColumnInfo* TCSVExporter::ColumnByNo(int columnNo) const
{
    for (const auto& c : FColumnInfo)
        if (c->ColumnNo == columnNo)
            return c.get();
    return nullptr;
}

// Cells containing the delimiter or a quote are put in quotes, with inner quotes doubled: with ";"
// the cell a;b becomes "a;b" and 5" becomes "5""". SplitCells reverses this.
QString TCSVExporter::JoinCells(const QStringList& cells, QChar delimiter)
{
    QStringList out;
    out.reserve(cells.size());
    for (const QString& c : cells) {
        if (c.contains(delimiter) || c.contains(u'"'))
            out << u'"' + QString(c).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        else
            out << c;
    }
    return out.join(delimiter);
}

// Reads back what JoinCells wrote: "a;b";c gives the two cells a;b and c. A quote opens a quoted
// cell only at the start of the cell; further in, it is an ordinary character.
QStringList TCSVExporter::SplitCells(const QString& line, QChar delimiter)
{
    QStringList cells;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            if (ch == u'"') {
                // Two quotes in a row stand for one quote in the text; the second is skipped so
                // that it does not close the cell.
                if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                    cur += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += ch;
            }
        } else if (ch == u'"' && cur.isEmpty()) {
            quoted = true;
        } else if (ch == delimiter) {
            cells << cur;
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // The last cell has no delimiter after it and is added here. An empty line therefore gives one
    // empty cell, not an empty list.
    cells << cur;
    return cells;
}

// Builds the text form used in line mode and for joined lists. A null value gives an empty text,
// which the callers treat as nothing to write. lineMode affects only the text types.
QString TCSVExporter::FormatValue(const TColumnInfo* col, TFieldType fieldType, const QVariant& value,
                                  bool lineMode) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (IsIntegerType(fieldType))
        return QString::number(value.toLongLong());
    if (IsFloatType(fieldType)) {
        if (value.typeId() == QMetaType::QString) {
            double d = 0;
            if (!TryStrToFloat(value.toString(), d))
                return value.toString().trimmed(); // a text in a number column stays text
        }
        const int dp = col ? col->DecimalPlaces : 0;
        // RoundTo takes a power of ten, hence the minus: with 2 decimal places 12.346 becomes
        // 12.35. FloatToStr adds no trailing zeros, so 12.5 stays at one decimal.
        QString text = FloatToStr(RoundTo(VariantToFloat(value), -dp));
        // FloatToStr writes the locale's decimal sign, which is exchanged for the configured one.
        return text.replace(FormatSettings().DecimalSeparator, FDecimalSeparator);
    }
    if (IsDateTimeType(fieldType))
        return FormatDateTime(FDateFormat, VariantToDateTime(value));
    QString text = value.toString().trimmed();
    if (lineMode) {
        // The pair goes first so that a Windows line break becomes one space instead of two. A
        // break left in the text would split the record over two lines of the file.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
    }
    return text;
}

// The common end point of the other methods that add values. In line mode the row is ignored,
// because the value belongs to the line in progress. Empty values are skipped in both modes, so a
// cell filled earlier keeps its content.
void TCSVExporter::AddValue(int column, int row, TFieldType fieldType, const QVariant& value)
{
    const TColumnInfo* col = ColumnByNo(column);
    if (InternalCSV) {
        const QString text = FormatValue(col, fieldType, value, true);
        if (text.isEmpty())
            return;
        // Pads the line to the number of configured columns, or further if the column lies beyond:
        // with 3 columns and column 4 the line gets 5 cells.
        const int need = std::max<int>(int(FColumnInfo.size()), column + 1);
        while (FLine.size() < need)
            FLine << QString();
        FLine[column] = text;
        return;
    }
    if (!value.isValid() || value.isNull())
        return;
    TXlsSheet& sheet = XLS()->Sheet(FSheet);
    if (IsIntegerType(fieldType)) {
        sheet.SetAsInteger(column, row, value.toLongLong());
    } else if (IsFloatType(fieldType)) {
        double d = 0;
        // Text that is no number stays text in a number column, as in FormatValue; blank text
        // leaves the cell empty.
        if (value.typeId() == QMetaType::QString && !TryStrToFloat(value.toString(), d)) {
            if (!value.toString().trimmed().isEmpty())
                sheet.SetAsString(column, row, value.toString().trimmed());
            return;
        }
        // The rounded number itself is stored, so the digits beyond DecimalPlaces are gone from
        // the sheet and not just hidden by a cell format.
        sheet.SetAsFloat(column, row, RoundTo(VariantToFloat(value), -(col ? col->DecimalPlaces : 0)));
    } else if (IsDateTimeType(fieldType)) {
        sheet.SetAsDateTime(column, row, VariantToDateTime(value));
    } else {
        const QString text = value.toString().trimmed();
        if (!text.isEmpty())
            sheet.SetAsString(column, row, text);
    }
}

// A value whose column is not configured is dropped silently, so callers may offer values without
// asking first.
void TCSVExporter::AddValue(const QString& dataClass, const QString& dataType, const QVariant& value)
{
    const int i = IndexOfClassAndType(dataClass, dataType);
    if (i < 0)
        return;
    const TColumnInfo* col = FColumnInfo[size_t(i)].get();
    AddValue(col->ColumnNo, FRow, col->Fieldtype, value);
}

// Here column is a position in FColumnInfo, which is then translated to the ColumnNo. An index
// outside the list is ignored.
void TCSVExporter::AddColumnValue(int column, const QVariant& value)
{
    if (column < 0 || column >= int(FColumnInfo.size()))
        return;
    const TColumnInfo* col = FColumnInfo[size_t(column)].get();
    AddValue(col->ColumnNo, FRow, col->Fieldtype, value);
}

void TCSVExporter::AddDataClassValues(const QString& dataClass, const QString& subClass, const QStringList& values)
{
    const int i = IndexOfClassAndSubClass(dataClass, subClass);
    if (i < 0 || values.isEmpty())
        return;
    const TColumnInfo* col = FColumnInfo[size_t(i)].get();
    const QString sep = IsSpreadsheet() ? QStringLiteral(", ") : FItemSeparator;
    // Passed as text whatever the column's type, since a joined list must not be read as a number
    // or a date.
    AddValue(col->ColumnNo, FRow, ftWideString, values.join(sep));
}

// Fills all columns of the class and subclass from the dataset. Mode 0 takes the current record,
// mode 1 joins the values of all records into one cell, and mode 3 looks up a synonym; other modes
// write nothing. Modes 1 and 3 move the dataset's cursor and do not put it back.
void TCSVExporter::AddDataClassValues(const QString& dataClass, const QString& subClass, int mode,
                                      TDataSet* dataSet)
{
    if (!dataSet)
        return;
    for (const auto& c : FColumnInfo) {
        const TColumnInfo* col = c.get();
        if (!SameText(col->DataClass, dataClass) || !SameText(col->SubClass, subClass))
            continue;
        TField* field = col->FieldName.isEmpty() ? nullptr : dataSet->FindField(col->FieldName);
        if (!field)
            continue;
        if (mode == 0) {
            if (IsFloatType(col->Fieldtype)) {
                if (field->IsNull())
                    continue;
                const double v = field->AsFloat();
                if (v == -999)
                    AddValue(col->ColumnNo, FRow, ftWideString, kNoValueText);
                else
                    AddValue(col->ColumnNo, FRow, col->Fieldtype, v);
            } else if (IsDateTimeType(col->Fieldtype)) {
                if (!field->IsNull())
                    AddValue(col->ColumnNo, FRow, col->Fieldtype, field->AsDateTime());
            } else {
                QString text = field->AsString();
                if (SameText(col->Datatype, QStringLiteral("LEVEL_REFERENCE"))) {
                    const bool hasMP = ClassAndTypeExists(QStringLiteral("WATERLEVEL"), QStringLiteral("LEVEL"));
                    const bool hasSL = ClassAndTypeExists(QStringLiteral("WATERLEVEL"), QStringLiteral("LEVEL_SL"));
                    // If only one of the two level columns is exported, the reference text follows
                    // that column and the record's value is ignored. With both or neither, the
                    // record decides: "Y" gives RPText, anything else, including an empty field,
                    // SLText.
                    if (hasMP && !hasSL)
                        text = RPText;
                    else if (hasSL && !hasMP)
                        text = SLText;
                    else
                        text = SameText(text.trimmed(), QStringLiteral("Y")) ? RPText : SLText;
                } else if (SameText(col->Datatype, QStringLiteral("LEVEL_DATATYPE"))) {
                    if (field->IsNull())
                        continue;
                    text = LevelDataTypeName(text);
                }
                AddValue(col->ColumnNo, FRow, col->Fieldtype, text);
            }
        } else if (mode == 1) {
            QStringList items;
            dataSet->First();
            while (!dataSet->Eof()) {
                // The field object follows the cursor, so it gives the value of each record in
                // turn. Values are formatted one by one because the joined cell can only be text.
                const QString t = FormatValue(col, col->Fieldtype, field->Value(), true);
                if (!t.isEmpty())
                    items << t;
                dataSet->Next();
            }
            if (!items.isEmpty())
                AddValue(col->ColumnNo, FRow, ftWideString,
                         items.join(IsSpreadsheet() ? QStringLiteral(", ") : FItemSeparator));
        } else if (mode == 3) {
            if (!SameText(dataClass, QStringLiteral("STATION_SYNONYM")))
                continue;
            TField* synName = dataSet->FindField(QStringLiteral("SYN_NAME"));
            if (!synName)
                continue;
            dataSet->First();
            while (!dataSet->Eof()) {
                // The dataset has one record per synonym here, and the column's Datatype holds the
                // name to look for in SYN_NAME. The first match wins; without one the cell stays
                // empty.
                if (SameText(synName->AsString().trimmed(), col->Datatype)) {
                    AddValue(col->ColumnNo, FRow, col->Fieldtype, field->AsString());
                    break;
                }
                dataSet->Next();
            }
        }
    }
}

// Opens the line for a station and time, so that values from several sources end up in one line.
// Station P1 at 08:05:40 on 2 March 2024 gives the key "P1§2024-03-02 08:05$"; seconds are left
// out, so times within one minute share a line. It must come before the values, because it
// replaces FLine.
void TCSVExporter::CheckStationAndDate(const QString& station, TDateTime dateTime)
{
    FKey = station + QStringLiteral("§") + FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), dateTime) +
           QStringLiteral("$");
    FUpdateIndex = -1;
    for (int i = 0; i < FList.size(); ++i) {
        if (FList[i].startsWith(FKey, Qt::CaseInsensitive)) {
            FUpdateIndex = i;
            FRow = i;
            // Key and line separator are taken off before splitting, since NewLine adds both
            // again. Without this the last cell would take in the separator.
            FLine = SplitCells(StripLineSeparator(FList[i].mid(FKey.size())), FDelimiter);
            return;
        }
    }
    // A new station and time starts a new line.
    FRow = int(FList.size());
    FLine.clear();
}

// Finishes the line in progress. In line mode it goes to the top, back to the place found by
// CheckStationAndDate, or to the end, in this order of precedence. In direct mode only the row
// advances. The key stays set, so the next keyed line needs a new CheckStationAndDate.
void TCSVExporter::NewLine(bool atTop)
{
    if (InternalCSV) {
        QString line = JoinCells(FLine, FDelimiter);
        if (!FKey.isEmpty())
            line = FKey + line;
        if (!FLineSeparator.isEmpty())
            line += FLineSeparator;
        if (atTop)
            FList.insert(0, line);
        else if (FUpdateIndex >= 0 && FUpdateIndex < FList.size())
            FList[FUpdateIndex] = line;
        else
            FList << line;
    }
    ++FRow;
    FLine.clear();
    // Without this reset the next line would overwrite the one just updated.
    FUpdateIndex = -1;
}

// Puts the captions into row 0 and leaves FRow at 1 for the data. This serves direct mode, where a
// text export also takes its width from this row; in line mode SaveToFile adds the header through
// WriteHeaderFinal.
void TCSVExporter::WriteHeader()
{
    FRow = 0;
    for (const auto& c : FColumnInfo) {
        AddValue(c->ColumnNo, 0, ftWideString, c->Caption);
        if (!InternalCSV && IsSpreadsheet())
            XLS()->Sheet(FSheet).SetBold(c->ColumnNo, 0, true);
    }
    NewLine();
}

void TCSVExporter::WriteHeaderFinal()
{
    // Sorting has to come before the header is inserted, or the header would be sorted in among
    // the data. The key puts year, month, day and time in this order, so text order within a
    // station is also time order.
    if (!FKey.isEmpty())
        FList.sort(Qt::CaseInsensitive);
    QStringList captions;
    for (const auto& c : FColumnInfo) {
        // Captions stand at their ColumnNo, with empty cells for unused numbers: columns 0 and 2
        // give "A;;C".
        while (captions.size() <= c->ColumnNo)
            captions << QString();
        captions[c->ColumnNo] = c->Caption;
    }
    QString header = JoinCells(captions, FDelimiter);
    if (!FLineSeparator.isEmpty())
        header += FLineSeparator;
    FList.insert(0, header);
}

// "P1§2024-03-02 08:05$1,5;x" becomes "1,5;x". The "$" is searched from the "§" on, so one in the
// station name does no harm. A line lacking either mark comes back unchanged.
QString TCSVExporter::StripKey(const QString& line) const
{
    const qsizetype s = line.indexOf(QStringLiteral("§"));
    if (s < 0)
        return line;
    const qsizetype d = line.indexOf(u'$', s);
    return d < 0 ? line : line.mid(d + 1);
}

QString TCSVExporter::StripLineSeparator(const QString& line) const
{
    if (!FLineSeparator.isEmpty() && line.endsWith(FLineSeparator))
        return line.left(line.size() - FLineSeparator.size());
    return line;
}

void TCSVExporter::WriteLines(const QString& fileName, const QStringList& lines)
{
    ansitext::writeLines(fileName, lines, true);
    if (LogList)
        LogList->append(fileName);
}

// Turns the finished text lines into typed cells. It expects the header in FList[0], so
// WriteHeaderFinal has to run first. Text that does not parse as its column's type is stored as
// text, which keeps entries such as kNoValueText in a number column.
void TCSVExporter::LineModeToSheet()
{
    TXlsSheet& sheet = XLS()->Sheet(FSheet);
    // A copy, so that the program-wide settings stay as they are.
    TFormatSettings fs = FormatSettings();
    if (!FDecimalSeparator.isEmpty())
        fs.DecimalSeparator = FDecimalSeparator.at(0); // numbers were written with this separator
    // The two signs must differ for parsing to be unambiguous: with "." configured as decimal sign
    // under German settings, the thousands sign becomes ",".
    if (fs.DecimalSeparator == fs.ThousandSeparator)
        fs.ThousandSeparator = fs.DecimalSeparator == u'.' ? u',' : u'.';
    for (int row = 0; row < FList.size(); ++row) {
        // The header was inserted without a key and is therefore not passed through StripKey.
        const QString line = StripLineSeparator(row == 0 ? FList[row] : StripKey(FList[row]));
        const QStringList cells = SplitCells(line, FDelimiter);
        for (int col = 0; col < cells.size(); ++col) {
            const QString text = cells[col];
            if (text.isEmpty())
                continue;
            if (row == 0) {
                sheet.SetAsString(col, 0, text);
                sheet.SetBold(col, 0, true);
                continue;
            }
            const TColumnInfo* info = ColumnByNo(col);
            const TFieldType t = info ? info->Fieldtype : ftWideString;
            bool done = false;
            if (IsIntegerType(t)) {
                bool ok = false;
                const qlonglong n = text.toLongLong(&ok);
                if (ok) {
                    sheet.SetAsInteger(col, row, n);
                    done = true;
                }
            } else if (IsFloatType(t)) {
                double d = 0;
                if (TryStrToFloat(text, d, fs)) {
                    sheet.SetAsFloat(col, row, d);
                    done = true;
                }
            } else if (IsDateTimeType(t)) {
                TDateTime d = 0;
                if (TryStrToDateTime(text, d)) {
                    sheet.SetAsDateTime(col, row, d);
                    done = true;
                }
            }
            if (!done)
                sheet.SetAsString(col, row, text);
        }
    }
}

// Writes the collected data and then empties FList and FLine. Columns, key, row and workbook stay,
// so a new run starts with InitData or Reset. In line mode without any lines no file is written.
void TCSVExporter::SaveToFile(const QString& fileName)
{
    if (InternalCSV) {
        if (FList.isEmpty())
            return;
        const bool keyed = !FKey.isEmpty();
        WriteHeaderFinal();
        if (IsSpreadsheet()) {
            LineModeToSheet();
            // With an empty name the workbook is filled but not saved.
            if (!fileName.isEmpty()) {
                const QString written = XLS()->SaveToFile(fileName);
                if (LogList)
                    LogList->append(written);
            }
        } else if (!keyed) {
            WriteLines(fileName, FList);
        } else if (fileName.contains(QStringLiteral("%STN%"))) {
            // One file per station. Stations whose names give the same file
            // name share that file, so none overwrites another.
            const QFileInfo fi(fileName);
            // The folder is cut from the given name and kept as it is; the placeholder and the
            // forbidden characters are replaced in the file name alone, so path separators
            // survive.
            const QString folder = fileName.left(fileName.size() - fi.fileName().size());
            QStringList names;
            std::vector<QStringList> files;
            for (int i = 1; i < FList.size(); ++i) {
                const QString& line = FList[i];
                const QString station = line.left(line.indexOf(QStringLiteral("§")));
                QString name = fi.fileName();
                name.replace(QStringLiteral("%STN%"), station);
                // These characters are not allowed in Windows file names. Stations "A/B" and "A:B"
                // both become "A_B" and so share one file.
                for (QChar bad : {u'\\', u'/', u':', u'*', u'?', u'"', u'<', u'>', u'|'})
                    name.replace(bad, u'_');
                qsizetype k = names.indexOf(name);
                if (k < 0) {
                    names << name;
                    // names and files run in parallel by index, and a new file starts with the
                    // header line.
                    files.push_back(QStringList{FList[0]});
                    k = names.size() - 1;
                }
                files[size_t(k)] << StripKey(line);
            }
            for (qsizetype k = 0; k < names.size(); ++k)
                WriteLines(folder + names[k], files[size_t(k)]);
        } else {
            QStringList lines{FList[0]};
            for (int i = 1; i < FList.size(); ++i)
                lines << StripKey(FList[i]);
            WriteLines(fileName, lines);
        }
    } else if (IsSpreadsheet()) {
        const QString written = XLS()->SaveToFile(fileName);
        if (LogList)
            LogList->append(written);
    } else {
        const TXlsSheet& sheet = XLS()->Sheet(FSheet);
        int cols = 0;
        // The header row sets the width: counting stops at the first empty cell of row 0, at the
        // latest after 1001 columns. Cells to the right of that are not exported.
        while (cols < 1001 && !sheet.IsEmpty(cols, 0))
            ++cols;
        auto cellText = [&](int c, int r) {
            return sheet.CellType(c, r) == TXlsCellType::DateTime ? DateTimeToStr(sheet.AsDateTime(c, r))
                                                                   : sheet.AsString(c, r);
        };
        QStringList lines;
        for (int r = 0;; ++r) {
            QStringList cells;
            bool any = false;
            for (int c = 0; c < cols; ++c) {
                cells << cellText(c, r);
                any = any || !sheet.IsEmpty(c, r);
            }
            // The first row without content in the counted columns ends the export; this is the
            // loop's only exit.
            if (!any)
                break;
            lines << JoinCells(cells, FDelimiter);
        }
        WriteLines(fileName, lines);
    }
    FList.clear();
    FLine.clear();
}

// Prepares a new run with the same columns and settings. The key has to go too, or NewLine would
// put the old one before new lines and SaveToFile would treat them as keyed.
void TCSVExporter::InitData()
{
    FList.clear();
    FLine.clear();
    FRow = 0;
    FKey.clear();
    FUpdateIndex = -1;
}

// Also returns to direct mode, so line mode has to be switched on again after this call.
void TCSVExporter::Reset()
{
    InitData();
    InternalCSV = false;
}

// One exporter shared by all callers, created at the first call with the locale settings of that
// moment. Columns, separators and file type carry over from one user to the next until they are
// set again.
TCSVExporter* CSVExporter()
{
    static TCSVExporter instance;
    return &instance;
}
