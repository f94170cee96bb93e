#pragma once
// Fields of a dataset: the typed view on one column of the current record.
//
// Conversions behave as the component library's fields did:
// - Null reads as "" (AsString), 0 (AsInteger, AsFloat, AsDateTime), false
//   (AsBoolean); IsNull tells the difference.
// - Float text goes through FloatToStr (process format settings, not the
//   machine's locale); date-times through DateTimeToStr.
// - AsInteger of a float rounds (banker's rounding); AsInteger of a text
//   parses it and raises EConvertError when it is no integer.
// - Writing needs the dataset in edit or insert state (EDatabaseError
//   otherwise); text longer than Size is cut for string fields.
// Date-time values are TDateTime (days since 1899-12-30, naive local time).

#include "platform/rtl/sysutils.h"
#include "platform/ado/adotypes.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>

class TDataSet;

// Provider flags (which fields take part in writing).
enum TProviderFlag { pfInUpdate = 0x1, pfInWhere = 0x2, pfInKey = 0x4, pfHidden = 0x8 };

class TField {
public:
    TField(TDataSet* dataSet, const QString& fieldName, TFieldType dataType, int size = 0,
           TFieldKind kind = fkData);

    TDataSet* DataSet() const { return FDataSet; }
    QString FieldName() const { return FFieldName; }
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString& value) { FDisplayLabel = value; }
    QString DisplayName() const { return DisplayLabel(); }
    TFieldType DataType() const { return FDataType; }
    TFieldKind FieldKind() const { return FFieldKind; }
    int Size() const { return FSize; }
    void SetSize(int value) { FSize = value; }
    int Precision = 0;
    bool Required = false;
    bool ReadOnly = false;
    bool Visible = true;
    int DisplayWidth = 0;
    QString DefaultExpression;   // assigned to new records
    QString DisplayFormat;       // FormatFloat / FormatDateTime pattern for DisplayText
    TAutoRefreshFlag AutoGenerateValue = arNone;
    unsigned ProviderFlags = pfInUpdate | pfInWhere;
    int FieldNo() const { return FFieldNo; }     // 1-based column of the row, 0 for calculated
    int Index() const { return FIndex; }         // position in Fields
    bool IsBlob() const;
    bool IsNumeric() const;
    bool IsDateTime() const;
    bool IsText() const;

    // --- value access (current record of the dataset) ---
    bool IsNull() const;
    void Clear();                // sets Null
    QVariant Value() const;      // invalid QVariant for Null
    void SetValue(const QVariant& value);
    QVariant AsVariant() const { return Value(); }
    void SetAsVariant(const QVariant& value) { SetValue(value); }
    QVariant OldValue() const;   // value before the current edit

    QString AsString() const;
    void SetAsString(const QString& value);
    int AsInteger() const;
    void SetAsInteger(int value);
    std::int64_t AsLargeInt() const;
    void SetAsLargeInt(std::int64_t value);
    double AsFloat() const;
    void SetAsFloat(double value);
    double AsCurrency() const { return AsFloat(); }
    void SetAsCurrency(double value) { SetAsFloat(value); }
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QString DisplayText() const; // text shown in grids

    // Conversions of a stored value as this field would read it.
    static QString VariantToString(const QVariant& value, TFieldType type);
    static double VariantToFloat(const QVariant& value);
    static TDateTime VariantToDateTime(const QVariant& value);
    // The naive date-time value the datasets store for a TDateTime.
    static QVariant DateTimeVariant(TDateTime value);
    // A value converted to this field's storage type (EConvertError when it
    // cannot be).
    QVariant Coerce(const QVariant& value) const;

private:
    friend class TDataSet;
    friend class TFields;
    TDataSet* FDataSet;
    QString FFieldName;
    QString FDisplayLabel;
    TFieldType FDataType;
    TFieldKind FFieldKind;
    int FSize;
    int FFieldNo = 0;
    int FIndex = -1;
};

// The fields of a dataset, in order.
class TFields {
public:
    int Count() const { return FList.size(); }
    TField* Fields(int index) const { return FList.at(index); }
    TField* operator[](int index) const { return FList.at(index); }
    TField* FindField(const QString& name) const;  // case-insensitive, nullptr when absent
    TField* FieldByName(const QString& name) const; // EDatabaseError when absent
    int IndexOf(const TField* field) const { return FList.indexOf(const_cast<TField*>(field)); }
    QList<TField*>::const_iterator begin() const { return FList.begin(); }
    QList<TField*>::const_iterator end() const { return FList.end(); }

private:
    friend class TDataSet;
    QList<TField*> FList; // owned by the dataset
};

// Definition of a field before the dataset opens (read from the result
// columns, or added in code for in-memory tables).
struct TFieldDef {
    QString Name;
    TFieldType DataType = ftString;
    int Size = 0;
    int Precision = 0;
    bool Required = false;
    bool ReadOnly = false;
    bool Hidden = false;
    bool Fixed = false;
    bool AutoIncrement = false;
    int FieldNo = 0;            // 1-based recordset column
    QString DisplayLabel;
};

class TFieldDefs {
public:
    int Count() const { return FList.size(); }
    const TFieldDef& Items(int index) const { return FList.at(index); }
    TFieldDef& operator[](int index) { return FList[index]; }
    TFieldDef& Add(const QString& name, TFieldType dataType, int size = 0, bool required = false);
    void Clear() { FList.clear(); }
    int IndexOf(const QString& name) const; // case-insensitive
    QList<TFieldDef>::const_iterator begin() const { return FList.begin(); }
    QList<TFieldDef>::const_iterator end() const { return FList.end(); }

private:
    QList<TFieldDef> FList;
};
