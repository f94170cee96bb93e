/*
 * Converts between the values a dataset stores and the types callers ask for, and looks up fields
 * and definitions by name. Getters fetch the value through the dataset's GetFieldValue and convert
 * it with the static VariantTo helpers. Setters mostly pass through SetValue, where Coerce brings
 * the value to the field's storage type before the dataset takes it. A field keeps no value
 * itself, so what it reads depends on the dataset's current record and state. Date-times are
 * either day counts or QDateTime values marked as UTC, which keeps local clock changes out of the
 * arithmetic.
 */
#include "platform/ado/field.h"

#include "platform/ado/adoconnection.h"
#include "platform/ado/dataset.h"

#include <QTimeZone>
#include <cmath>

namespace {
const QDate& BaseDate()
{
    // Day 0 of a TDateTime. 1900-01-01 is therefore day 2.
    static const QDate d(1899, 12, 30);
    return d;
}

bool IsNullVariant(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}
} // namespace

TField::TField(TDataSet* dataSet, const QString& fieldName, TFieldType dataType, int size, TFieldKind kind)
    : FDataSet(dataSet), FFieldName(fieldName), FDataType(dataType), FFieldKind(kind), FSize(size)
{
}

bool TField::IsBlob() const
{
    switch (FDataType) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftWideMemo: case ftOraBlob: case ftOraClob:
        return true;
    default:
        return false;
    }
}

bool TField::IsNumeric() const
{
    switch (FDataType) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc:
    case ftLargeint: case ftFMTBcd:
        return true;
    default:
        return false;
    }
}

bool TField::IsDateTime() const
{
    return FDataType == ftDate || FDataType == ftTime || FDataType == ftDateTime || FDataType == ftTimeStamp;
}

bool TField::IsText() const
{
    // The memo types count as text here and as blobs in IsBlob, so the two tests do not exclude
    // each other. ftOraClob is a blob only, which means SetAsString with an empty text sets it to
    // Null.
    switch (FDataType) {
    case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar: case ftMemo: case ftWideMemo:
    case ftFmtMemo: case ftGuid:
        return true;
    default:
        return false;
    }
}

bool TField::IsNull() const
{
    return IsNullVariant(FDataSet->GetFieldValue(this));
}

void TField::Clear()
{
    SetValue(QVariant());
}

QVariant TField::Value() const
{
    const QVariant v = FDataSet->GetFieldValue(this);
    // A typed but null QVariant is turned into an invalid one, so callers can test for Null with
    // isValid alone.
    return IsNullVariant(v) ? QVariant() : v;
}

void TField::SetValue(const QVariant& value)
{
    // Coerce runs before the dataset is called, so a value that cannot be converted raises and
    // leaves the stored one unchanged.
    FDataSet->SetFieldValue(this, IsNullVariant(value) ? QVariant() : Coerce(value));
}

QVariant TField::OldValue() const
{
    return FDataSet->GetOldValue(this);
}

TDateTime TField::VariantToDateTime(const QVariant& v)
{
    if (IsNullVariant(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        const double days = double(BaseDate().daysTo(dt.date()));
        const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
        // Before the base date the time of day is still added away from zero: 1899-12-29 06:00 is
        // day -1 with fraction 0.25 and gives -1.25, not -0.75. DateTimeVariant splits the number
        // the same way.
        return days >= 0 ? days + frac : days - frac;
    }
    case QMetaType::QDate:
        return double(BaseDate().daysTo(v.toDate()));
    case QMetaType::QTime:
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        // Stored ISO text first, then the user's format.
        // Date and time parsed apart: no local time zone may move or refuse
        // a clock time that does not exist locally.
        const QDate isoDate = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime isoTime = s.size() >= 19 ? QTime::fromString(s.mid(11, 8), QStringLiteral("HH:mm:ss")) : QTime(0, 0);
        // Only a bare date of 10 characters, or a date, a space and a full time, counts as ISO
        // text. "2024-03-01 14:30" has 16 characters and so goes to StrToDateTime. Characters
        // after the seconds are not read.
        if (isoDate.isValid() && isoTime.isValid() && (s.size() >= 19 ? s.at(10) == u' ' : s.size() == 10))
            return VariantToDateTime(QDateTime(isoDate, isoTime, Qt::UTC));
        return StrToDateTime(s);
    }
    default:
        return v.toDouble();
    }
}

QVariant TField::DateTimeVariant(TDateTime value)
{
    double days = std::trunc(value);
    // The sign belongs to the day alone and the time is the absolute fraction: -1.25 gives day -1
    // and 06:00, which is 1899-12-29 06:00.
    double frac = std::fabs(value - days);
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    // Rounding to milliseconds can fill up a whole day, which QTime cannot hold. 1.999999999999
    // rounds to 86400000 ms and becomes day 2 at midnight.
    if (ms >= 86400000) {
        ms -= 86400000;
        days += value >= 0 ? 1 : -1;
    }
    const QDate d = BaseDate().addDays(qint64(days));
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

double TField::VariantToFloat(const QVariant& v)
{
    if (IsNullVariant(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        return StrToFloat(v.toString());
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return VariantToDateTime(v);
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(v.toString()));
        return d;
    }
    }
}

QString TField::VariantToString(const QVariant& v, TFieldType type)
{
    if (IsNullVariant(v))
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(v.toDouble());
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime: {
        const TDateTime d = VariantToDateTime(v);
        // The field type decides which part is shown, as the stored value carries both date and
        // time. With any other type, such as the ftUnknown that Coerce passes, the text has both.
        if (type == ftDate)
            return DateToStr(d);
        if (type == ftTime)
            return TimeToStr(d);
        return DateTimeToStr(d);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        // A boolean column may deliver its values as integers. They read as True or False here,
        // while the same integer in another field type stays a number.
        if (type == ftBoolean && (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong))
            return v.toLongLong() ? QStringLiteral("True") : QStringLiteral("False");
        return v.toString();
    }
}

QVariant TField::Coerce(const QVariant& v) const
{
    if (IsNullVariant(v))
        return QVariant();
    switch (FDataType) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: {
        if (v.typeId() == QMetaType::QString)
            return StrToInt(v.toString().trimmed());
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return int(Round(v.toDouble()));
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // Without the check, a value that is no number would be stored as 0.
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(v.toString()));
        return int(n);
    }
    // Unlike the smaller integer types above, a text that is no integer becomes 0 here instead of
    // raising.
    case ftLargeint: {
        if (v.typeId() == QMetaType::QString)
            return qlonglong(StrToInt64Def(v.toString(), 0));
        if (v.typeId() == QMetaType::Double)
            return qlonglong(Round(v.toDouble()));
        return v.toLongLong();
    }
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        if (v.typeId() == QMetaType::QDateTime)
            return VariantToDateTime(v);
        return VariantToFloat(v);
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        if (v.typeId() == QMetaType::QDateTime)
            return TADOConnection::NormaliseDateTime(v);
        // Other values take the way through the day count. A QTime of 06:00 becomes 0.25 and is
        // stored as 1899-12-30 06:00; the number 2.5 becomes 1900-01-01 12:00.
        return DateTimeVariant(VariantToDateTime(v));
    case ftBoolean:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toUpper();
            // The first letter decides, so "True", "yes" and "Ja" are all accepted, as is "1". A
            // text matching neither list raises, and that includes an empty one; SetAsString
            // avoids this by setting Null instead.
            if (s.startsWith('T') || s.startsWith('Y') || s.startsWith('J') || s == QLatin1String("1"))
                return true;
            if (s.startsWith('F') || s.startsWith('N') || s == QLatin1String("0"))
                return false;
            throw EConvertError(QStringLiteral("'%1' ist kein gültiger boolescher Wert").arg(v.toString()));
        }
        return v.toBool();
    case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar: case ftGuid: {
        QString s = VariantToString(v, ftUnknown);
        // Size 0 means no limit. The dataset does the cutting because the way characters are
        // counted can depend on its database; with the plain count of one each, "Müller" in a
        // field of size 3 becomes "Mül".
        if (FSize > 0)
            s = FDataSet->FitText(s, FSize);
        return s;
    }
    case ftMemo: case ftWideMemo: case ftFmtMemo:
        return VariantToString(v, ftUnknown);
    // Blobs, variants and the remaining types are stored as they come.
    default:
        return v;
    }
}

QString TField::AsString() const
{
    return VariantToString(FDataSet->GetFieldValue(this), FDataType);
}

void TField::SetAsString(const QString& value)
{
    // An empty text clears a non-text field, as the library did.
    if (value.isEmpty() && !IsText())
        SetValue(QVariant());
    else
        SetValue(value);
}

int TField::AsInteger() const
{
    const QVariant v = FDataSet->GetFieldValue(this);
    if (IsNullVariant(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        return StrToInt(v.toString().trimmed());
    case QMetaType::Double:
    case QMetaType::Float:
        // Coerce uses the same Round for integer fields, so a float reads as the integer that
        // storing it in one would give.
        return int(Round(v.toDouble()));
    case QMetaType::QDateTime:
        return int(Round(VariantToDateTime(v)));
    default:
        return int(v.toLongLong());
    }
}

void TField::SetAsInteger(int value)
{
    SetValue(value);
}

std::int64_t TField::AsLargeInt() const
{
    const QVariant v = FDataSet->GetFieldValue(this);
    if (IsNullVariant(v))
        return 0;
    // A text that is no integer reads as 0 here, whereas AsInteger raises.
    if (v.typeId() == QMetaType::QString)
        return StrToInt64Def(v.toString().trimmed(), 0);
    if (v.typeId() == QMetaType::Double)
        return Round(v.toDouble());
    return v.toLongLong();
}

void TField::SetAsLargeInt(std::int64_t value)
{
    SetValue(qlonglong(value));
}

double TField::AsFloat() const
{
    return VariantToFloat(FDataSet->GetFieldValue(this));
}

void TField::SetAsFloat(double value)
{
    SetValue(value);
}

TDateTime TField::AsDateTime() const
{
    return VariantToDateTime(FDataSet->GetFieldValue(this));
}

void TField::SetAsDateTime(TDateTime value)
{
    // DateTimeVariant already gives the stored form, so Coerce is bypassed. For ftVariant and
    // ftUnknown this matters: Coerce passes a double through unchanged, and the field would hold a
    // bare number instead of a date-time.
    if (IsDateTime() || FDataType == ftVariant || FDataType == ftUnknown)
        FDataSet->SetFieldValue(this, DateTimeVariant(value));
    else
        SetValue(IsText() ? QVariant(DateTimeToStr(value)) : QVariant(value));
}

bool TField::AsBoolean() const
{
    const QVariant v = FDataSet->GetFieldValue(this);
    if (IsNullVariant(v))
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        if (s.startsWith('T') || s.startsWith('Y') || s.startsWith('J'))
            return true;
        // An empty text reads as false, although Coerce refuses to store one in a boolean field.
        if (s.startsWith('F') || s.startsWith('N') || s.isEmpty())
            return false;
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger boolescher Wert").arg(v.toString()));
    }
    return v.toBool();
}

void TField::SetAsBoolean(bool value)
{
    if (IsText())
        SetValue(value ? QStringLiteral("True") : QStringLiteral("False"));
    else if (FDataType == ftBoolean)
        SetValue(value);
    else
        SetValue(value ? 1 : 0);
}

QString TField::DisplayText() const
{
    const QVariant v = FDataSet->GetFieldValue(this);
    if (IsNullVariant(v))
        return QString();
    // The format applies by field type, not by the type of the stored value, which is converted
    // first. Fields that are neither date-time nor numeric ignore it and fall through to the plain
    // text.
    if (!DisplayFormat.isEmpty()) {
        if (IsDateTime())
            return FormatDateTime(DisplayFormat, VariantToDateTime(v));
        if (IsNumeric())
            return FormatFloat(DisplayFormat, VariantToFloat(v));
    }
    return VariantToString(v, FDataType);
}

// --- TFields ---------------------------------------------------------------

TField* TFields::FindField(const QString& name) const
{
    // The scan runs in field order, so when two names differ only in case the first field is found
    // and the other can be reached only by index.
    for (TField* f : FList)
        if (f->FFieldName.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TFields::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f)
        throw EDatabaseError(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
    return f;
}

// --- TFieldDefs ------------------------------------------------------------

TFieldDef& TFieldDefs::Add(const QString& name, TFieldType dataType, int size, bool required)
{
    TFieldDef d;
    d.Name = name;
    d.DataType = dataType;
    d.Size = size;
    d.Required = required;
    // The number is taken before the append, so the first definition gets 1.
    d.FieldNo = FList.size() + 1;
    FList.append(d);
    // The reference points into the list and may become invalid with the next Add, so finish
    // setting up one definition before adding another.
    return FList.last();
}

int TFieldDefs::IndexOf(const QString& name) const
{
    // Answers the 0-based position of the first match, for use with Items, not the 1-based
    // FieldNo.
    for (int i = 0; i < FList.size(); ++i)
        if (FList[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
