/*
 * Turns numbers, dates, times and dataset columns into export text and resolves an analysis row to
 * its parameter's names. The fixed and automatic number formats end in the FormatFixedValue that
 * takes settings; the automatic one only supplies the decimals, and the overloads without settings
 * pass FormatSettings(). Row texts are read through ExportFieldText, so a missing row or column
 * reads as empty: not locked, and Zusatz "0".
 */
#include "export/common/exportformat.h"

#include "app/aqxsettings.h"
#include "app/datamodule.h"
#include "db/betteradodataset.h"
#include "db/sqldialect.h"
#include "platform/ado/dataset.h"
#include "lib/directories.h"
#include "lib/textutils.h"
#include "relation/sampleimportexport.h"

#include <cmath>

QString FormatFixedValue(double value, int decimals, int precision, const TFormatSettings& fs)
{
    // NaN and infinity have no digits to round, so they leave before the arithmetic below.
    if (!std::isfinite(value))
        return FloatToStr(value, fs);
    // Out-of-range arguments are pulled to the nearest limit, not refused: precision to 1..17,
    // since 17 significant digits identify a double, and decimals to 0..18.
    if (precision < 1)
        precision = 1;
    if (precision > 17)
        precision = 17;
    if (decimals < 0)
        decimals = 0;
    if (decimals > 18)
        decimals = 18;
    // More integer digits than the precision holds: exponent form.
    if (value != 0.0 && std::fabs(value) >= std::pow(10.0, precision))
        return FloatToStr(value, fs);
    // Round to the precision's significant digits, then show the decimals.
    const double rounded = QString::number(value, 'g', precision).toDouble();
    // The value is already cut to its significant digits here, so later decimals are zeros:
    // 1234.5678 with precision 5 and 3 decimals becomes 1234.6 and then "1234.600".
    QString text = QString::number(rounded, 'f', decimals);
    // A small negative value can round to "-0.00", as -0.004 does with 2 decimals. The sign goes
    // only when no digit other than 0 is left, so "-0.01" keeps it.
    if (text.startsWith(u'-')) {
        bool allZero = true;
        for (QChar c : text) {
            if (c.isDigit() && c != u'0') {
                allZero = false;
                break;
            }
        }
        if (allZero)
            text.remove(0, 1);
    }
    // QString::number writes a full stop whatever the locale, so this one replacement is enough;
    // with 0 decimals there is none to find.
    const int dot = text.indexOf(u'.');
    if (dot >= 0)
        text[dot] = fs.DecimalSeparator;
    return text;
}

QString FormatFixedValue(double value, int decimals, int precision)
{
    return FormatFixedValue(value, decimals, precision, FormatSettings());
}

QString FormatAutoValue(double value, const TFormatSettings& fs)
{
    return FormatFixedValue(value, AutoDecimalPlaces(value), 14, fs);
}

QString FormatAutoValue(double value)
{
    return FormatAutoValue(value, FormatSettings());
}

QString FormatExportDate(TDateTime value)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(value, y, m, d);
    return QStringLiteral("%1.%2.%3")
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(y, 4, 10, QLatin1Char('0'));
}

QString FormatExportTime(TDateTime value, bool midnightAsNoon, const TFormatSettings& fs)
{
    int h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(value, h, n, s, ms);
    // Only a value with no time part is moved to 12:00; 00:30 stays 00:30.
    if (midnightAsNoon && TimePartIsZero(value)) {
        h = 12;
        n = 0;
    }
    // Seconds are dropped, not rounded: 08:15:59 gives 08:15 with a colon as separator.
    return QStringLiteral("%1%2%3").arg(h, 2, 10, QLatin1Char('0')).arg(fs.TimeSeparator).arg(n, 2, 10, QLatin1Char('0'));
}

QString FormatExportTime(TDateTime value, bool midnightAsNoon)
{
    return FormatExportTime(value, midnightAsNoon, FormatSettings());
}

QString CleanFieldText(const QString& text, QChar delimiter)
{
    QString out = text;
    for (QChar& c : out) {
        // Each character is replaced by one blank, so the length stays the same and a CR LF pair
        // leaves two blanks.
        if (c == delimiter || c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    }
    return out;
}

QString ExportDBFormat()
{
    if (AQXSettings)
        return AQXSettings->DBFormat();
    return CurrentDBFormat();
}

QString ExportSettingsFileName()
{
    return FindFileIgnoringCase(AdminDirectory(), QStringLiteral("AQXExport.ini"));
}

QString ExportFieldText(TDataSet* ds, const char* field)
{
    // Both flags together mark a dataset without rows; Eof alone also holds after a loop has run
    // through the rows.
    if (ds->Eof() && ds->Bof())
        return QString();
    TField* f = ds->FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

bool IsLockedRow(TDataSet* ds)
{
    return ExportFieldText(ds, "Locked").trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

QString AnalysisZusatz(const QString& stored)
{
    const QString code = TrimmedValueCode(stored);
    return code.isEmpty() ? QStringLiteral("0") : code;
}

QString AnalysisZusatz(TDataSet* analysis)
{
    return AnalysisZusatz(ExportFieldText(analysis, "Zusatz"));
}

namespace {

// Only the two separators are set; the other members keep what TFormatSettings starts with.
TFormatSettings decimalFormat(QChar decimal, QChar thousands)
{
    TFormatSettings s;
    s.DecimalSeparator = decimal;
    s.ThousandSeparator = thousands;
    return s;
}

} // namespace

const TFormatSettings& CommaDecimalFormat()
{
    // Built at the first call and shared from then on, so the returned reference stays valid while
    // the program runs.
    static const TFormatSettings fs = decimalFormat(u',', u'.');
    return fs;
}

const TFormatSettings& DotDecimalFormat()
{
    static const TFormatSettings fs = decimalFormat(u'.', u',');
    return fs;
}

bool ExportAnalysisParameter(TDM& dm, TSampleImportExport& relations, TDataSet* analysis, bool skipLocked,
                             TExportParameter& parameter)
{
    TDataSet* params = dm._qryParams;
    if (!params->Locate(QStringLiteral("ID"), analysis->FieldByName(QStringLiteral("ParameterID"))->AsInteger(), {}))
        return false;
    // The parameter query has already moved when a locked row is refused here, while the caller's
    // parameter struct is still untouched.
    if (skipLocked && dm.IsVersion7() && IsLockedRow(analysis))
        return false;
    parameter.ShortName = ExportFieldText(params, "ParameterKuerzel");
    // ShortName has to be filled before this call, because the relation lookup starts from it.
    relations.ExternalParamDataFromInternalName(parameter.ShortName, parameter.Key, parameter.Unit, parameter.Method);
    return true;
}
