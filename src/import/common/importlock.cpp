#include "import/common/importlock.h"

#include "platform/ado/adoconnection.h"
#include "platform/rtl/filereplace.h"
#include "platform/rtl/sysutils.h"

#include <QFile>
#include <QSqlDatabase>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The first key of the program's advisory locks ("ORIX"); the second is the
// schema's, so two projects in the schemas of one database do not wait for
// each other.
const QString PostgresKeys = QStringLiteral("1330792792, hashtext(coalesce(current_schema(), ''))");

// The project file of an SQLite connection; empty for a database in memory.
QString sqliteFile(TADOConnection* connection)
{
    const QString name = connection->Database().databaseName();
    if (name.isEmpty() || name == QLatin1String(":memory:") || name.startsWith(QLatin1String("file::memory:")))
        return QString();
    return name;
}

} // namespace

TImportLock::TImportLock(TADOConnection* connection)
    : FConnection(connection)
{
}

TImportLock::~TImportLock()
{
    Release();
}

QString TImportLock::LockFileName(const QString& databaseFile)
{
    return databaseFile + QStringLiteral(".import-lock");
}

bool TImportLock::TryAcquire()
{
    if (FHeld)
        return true;
    if (!FConnection || !FConnection->Connected())
        throw EDatabaseError(QStringLiteral("Die Verbindung zur Datenbank ist nicht geöffnet"));
    if (FConnection->IsPostgreSQL()) {
        FHeld = FConnection
                    ->ExecuteScalar(QStringLiteral("select case when pg_try_advisory_lock(%1) then 1 else 0 end")
                                        .arg(PostgresKeys))
                    .toInt()
                == 1;
        return FHeld;
    }
    if (FConnection->IsSQLite()) {
        const QString database = sqliteFile(FConnection);
        if (database.isEmpty()) {
            FHeld = true; // no other program reaches a database in memory
            return true;
        }
        if (FFile < 0) {
            const QByteArray path = QFile::encodeName(LockFileName(database));
            FFile = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            // A lock file another user made may be read-only for this one;
            // the lock needs no more than reading it.
            if (FFile < 0 && errno == EACCES)
                FFile = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (FFile < 0)
                throw EInOutError(Format(QStringLiteral("Die Sperrdatei \"%s\" konnte nicht geöffnet werden (%s)"),
                                         {LockFileName(database), filereplace::SystemErrorText(errno)}));
        }
        if (::flock(FFile, LOCK_EX | LOCK_NB) == 0) {
            FHeld = true;
            return true;
        }
        const int error = errno;
        if (error == EWOULDBLOCK || error == EINTR)
            return false;
        throw EInOutError(Format(QStringLiteral("Die Sperrdatei \"%s\" konnte nicht gesperrt werden (%s)"),
                                 {LockFileName(database), filereplace::SystemErrorText(error)}));
    }
    FHeld = true; // other databases: no lock
    return true;
}

void TImportLock::Release()
{
    if (FHeld && FConnection && FConnection->IsPostgreSQL() && FConnection->Connected()) {
        try {
            FConnection->ExecuteScalar(QStringLiteral("select pg_advisory_unlock(%1)").arg(PostgresKeys));
        } catch (const std::exception&) {
            // the server drops the lock with the session
        }
    }
    if (FFile >= 0) {
        ::close(FFile); // also lets the flock go
        FFile = -1;
    }
    FHeld = false;
}
