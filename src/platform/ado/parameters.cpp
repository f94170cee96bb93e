/*
 * Finds the placeholders in an SQL text and supplies the values bound to them. ParseSQL rewrites
 * names such as :ID to ? and reports one name per placeholder, repeats included. Refresh builds
 * the parameter list with each name once, and ValuesFor expands it again to one value per name.
 * The names given to ValuesFor must therefore keep the placeholder order of the SQL text.
 */
#include "platform/ado/parameters.h"

#include "platform/ado/field.h"

QString TParameter::AsString() const
{
    return TField::VariantToString(Value, DataType);
}

int TParameter::AsInteger() const
{
    if (IsNull())
        return 0;
    if (Value.typeId() == QMetaType::QString)
        return StrToInt(Value.toString());
    if (Value.typeId() == QMetaType::Double)
        return int(Round(Value.toDouble()));
    return Value.toInt();
}

double TParameter::AsFloat() const
{
    return TField::VariantToFloat(Value);
}

TDateTime TParameter::AsDateTime() const
{
    return TField::VariantToDateTime(Value);
}

void TParameter::SetAsDateTime(TDateTime value)
{
    // A type that was already set stays, so a parameter declared as ftDate is still bound as
    // ftDate.
    Value = TField::DateTimeVariant(value);
    if (DataType == ftUnknown)
        DataType = ftDateTime;
}

// Converts the value to the declared type at binding time. Null gives an invalid QVariant whatever
// the type, and types without a case, such as ftUnknown, pass the value through.
QVariant TParameter::BoundValue() const
{
    if (IsNull())
        return QVariant();
    switch (DataType) {
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
        if (Value.typeId() == QMetaType::QDateTime || Value.typeId() == QMetaType::QDate)
            return Value;
        return TField::DateTimeVariant(TField::VariantToDateTime(Value));
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc:
        return AsInteger();
    case ftLargeint:
        return Value.toLongLong();
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd:
        return AsFloat();
    case ftString: case ftWideString: case ftFixedChar: case ftFixedWideChar: case ftMemo: case ftWideMemo:
        return AsString();
    default:
        return Value;
    }
}

TParameters::TParameters(const TParameters& other)
{
    Assign(other);
}

TParameters& TParameters::operator=(const TParameters& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

// Copies the parameters themselves, since sharing the pointers would let a change in one list show
// up in the other. Pointers handed out earlier by this list may dangle afterwards.
void TParameters::Assign(const TParameters& other)
{
    QList<std::shared_ptr<TParameter>> copy;
    for (const auto& p : other.FList)
        copy.append(std::make_shared<TParameter>(*p));
    FList = copy;
}

// The list keeps ownership of the returned parameter. Case is ignored and the first match wins.
TParameter* TParameters::FindParam(const QString& name) const
{
    for (const auto& p : FList)
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParameter* TParameters::ParamByName(const QString& name) const
{
    TParameter* p = FindParam(name);
    if (!p)
        throw EDatabaseError(QStringLiteral("Parameter '%1' nicht gefunden").arg(name));
    return p;
}

TParameter* TParameters::AddParameter(const QString& name, TFieldType dataType)
{
    FList.append(std::make_shared<TParameter>(name, dataType));
    return FList.last().get();
}

QString TParameters::ParseSQL(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    int unnamed = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            // Literals and quoted names are copied unchanged.
            const QChar close = c == u'[' ? QChar(u']') : c;
            out += c;
            int j = i + 1;
            while (j < n) {
                out += sql[j];
                if (sql[j] == close) {
                    // A doubled quote stays inside the literal, so the colon in 'it''s :x' is no
                    // placeholder. Brackets end at the first ]. An unclosed literal runs to the
                    // end of the text.
                    if (close != u']' && j + 1 < n && sql[j + 1] == close) {
                        out += sql[j + 1];
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const int eol = sql.indexOf(u'\n', i);
            const int end = eol < 0 ? n : eol;
            out += sql.mid(i, end - i);
            // Stops just before the line break, which the next pass copies. Placeholders inside
            // the comment are thus ignored.
            i = end - 1;
            continue;
        }
        if (c == u':') {
            if (i + 1 < n && sql[i + 1] == u':') { // PostgreSQL cast
                out += QStringLiteral("::");
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
                ++j;
            // A colon counts only with a name after it and no letter, digit or underscore before
            // it, so 12:30 stays as it is.
            if (j > i + 1 && !(i > 0 && (sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_'))) {
                if (names)
                    names->append(sql.mid(i + 1, j - i - 1));
                out += u'?';
                i = j - 1;
                continue;
            }
        }
        if (c == u'?') {
            // Unnamed placeholders have their own count: :A, ?, ? reports A, Param1, Param2.
            if (names)
                names->append(QStringLiteral("Param%1").arg(++unnamed));
            out += c;
            continue;
        }
        out += c;
    }
    return out;
}

// Parameters whose names still occur are kept as the same objects, with their values and types;
// the others are dropped. For :A, :B, :a the list becomes A, B.
void TParameters::Refresh(const QString& sql)
{
    QStringList names;
    ParseSQL(sql, &names);
    QList<std::shared_ptr<TParameter>> list;
    for (const QString& name : names) {
        bool dup = false;
        for (const auto& p : list)
            if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
                dup = true;
        if (dup)
            continue;
        std::shared_ptr<TParameter> keep;
        for (const auto& p : FList)
            if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
                keep = p;
        list.append(keep ? keep : std::make_shared<TParameter>(name, ftUnknown));
    }
    FList = list;
}

QVariantList TParameters::ValuesFor(const QStringList& names) const
{
    QVariantList values;
    for (const QString& name : names) {
        const TParameter* p = FindParam(name);
        // An unknown name still takes its place as a null, or later values would move to the wrong
        // placeholder.
        values.append(p ? p->BoundValue() : QVariant());
    }
    return values;
}
