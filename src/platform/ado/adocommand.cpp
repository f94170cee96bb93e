/*
 * Runs one statement on a connection it does not own: ParseSQL turns the named parameters into the
 * statement to send and a list of names, by which the values are then picked.
 */
#include "platform/ado/adocommand.h"

#include "platform/ado/adoconnection.h"
#include "platform/ado/adorecordset.h"

void TADOCommand::SetCommandText(const QString& value)
{
    FCommandText = value;
    // With ParamCheck off the parameter list stays as it was, and Execute and Open send the text
    // unparsed and without values.
    if (ParamCheck)
        FParameters.Refresh(value);
}

int TADOCommand::Execute()
{
    if (!Connection)
        throw EDatabaseError(QStringLiteral("Der Befehl hat keine Verbindung"));
    if (!ParamCheck)
        return Connection->ExecuteParams(FCommandText, {});
    QStringList names;
    const QString sql = TParameters::ParseSQL(FCommandText, &names);
    return Connection->ExecuteParams(sql, FParameters.ValuesFor(names));
}

std::unique_ptr<TADORecordset> TADOCommand::Open()
{
    if (!Connection)
        throw EDatabaseError(QStringLiteral("Der Befehl hat keine Verbindung"));
    QStringList names;
    const QString sql = ParamCheck ? TParameters::ParseSQL(FCommandText, &names) : FCommandText;
    return Connection->OpenRecordset(sql, ParamCheck ? FParameters.ValuesFor(names) : QVariantList());
}
