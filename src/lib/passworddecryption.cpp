#include "lib/passworddecryption.h"

QString DecryptPassword(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    return DecryptText(stored);
}

QString DecryptText(const QString& stored, const QString& passPhrase)
{
    Q_UNUSED(stored);
    Q_UNUSED(passPhrase);
    return QStringLiteral("???");
}
