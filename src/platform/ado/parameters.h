#pragma once
// Parameters of a command or dataset. Command texts name them ":Name"
// (anywhere outside string literals and quoted names; "::" is a PostgreSQL
// cast, not a parameter) or use "?" for unnamed ones. The layer turns the
// text into positional "?" placeholders and binds the values in order, so a
// value never becomes part of the SQL text.

#include "platform/rtl/sysutils.h"
#include "platform/ado/adotypes.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

enum TParameterDirection { pdUnknown, pdInput, pdOutput, pdInputOutput, pdReturnValue };

class TParameter {
public:
    TParameter() = default;
    TParameter(const QString& name, TFieldType dataType) : Name(name), DataType(dataType) {}

    QString Name;
    TFieldType DataType = ftUnknown;   // ftUnknown: bound as the value comes
    TParameterDirection Direction = pdInput;
    int Size = 0;
    QVariant Value;                    // invalid QVariant = Null

    bool IsNull() const { return Value.isNull() || !Value.isValid(); }
    void Clear() { Value = QVariant(); }
    void SetValue(const QVariant& value) { Value = value; }
    QString AsString() const;
    void SetAsString(const QString& value) { Value = value; }
    int AsInteger() const;
    void SetAsInteger(int value) { Value = value; }
    double AsFloat() const;
    void SetAsFloat(double value) { Value = value; }
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value); // stored as naive date-time
    // The value as it is bound: converted to DataType when one is set (a
    // date-time parameter given a TDateTime double becomes a date-time).
    QVariant BoundValue() const;
};

class TParameters {
public:
    TParameters() = default;
    TParameters(const TParameters& other);
    TParameters& operator=(const TParameters& other);

    int Count() const { return FList.size(); }
    TParameter* Items(int index) const { return FList.at(index).get(); }
    TParameter* operator[](int index) const { return Items(index); }
    // Case-insensitive; ParamByName raises EDatabaseError "Parameter '%s' nicht gefunden".
    TParameter* FindParam(const QString& name) const;
    TParameter* ParamByName(const QString& name) const;
    TParameter* AddParameter(const QString& name = QString(), TFieldType dataType = ftUnknown);
    void Clear() { FList.clear(); }
    // Copies names, types and values.
    void Assign(const TParameters& other);

    // Parses a command text: creates the parameters named in it (keeping
    // types and values of parameters that already exist by name, in text
    // order) when doCreate is true, and returns the text with positional
    // placeholders. "names" gets the parameter name of each placeholder.
    static QString ParseSQL(const QString& sql, QStringList* names);
    void Refresh(const QString& sql);
    // The values for the placeholders of a parsed text, in order.
    QVariantList ValuesFor(const QStringList& names) const;

private:
    QList<std::shared_ptr<TParameter>> FList;
};
