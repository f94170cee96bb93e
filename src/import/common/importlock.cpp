#include "import/common/importlock.h"

#include "platform/ado/adoconnection.h"
#include "platform/rtl/filereplace.h"
#include "platform/rtl/sysutils.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first key of the program's advisory locks ("ORIX"); the second is that
// of the project's schema, so two projects in the schemas of one database do
// not wait for each other, and every user of one project takes one lock
// whatever his own first schema is.
const QString PostgresKeys = QStringLiteral("1330792792, hashtext(coalesce(cast(? as text), ''))");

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
    // Beside the file the path resolves to: every name of one project (a
    // link to it, a path through a linked folder) takes the same lock.
    const QFileInfo info(databaseFile);
    const QString resolved = info.canonicalFilePath();
    return (resolved.isEmpty() ? info.absoluteFilePath() : resolved) + QStringLiteral(".import-lock");
}

namespace {

// Opens the lock file, made when missing. A lock file made here gets the
// permission bits (and, where allowed, the group) of the project file, as
// SQLite gives them to the project's journal files: whoever may write the
// project may open its lock, whatever umask its first importer had.
int openLockFile(const QString& lockFile, const QString& database)
{
    const QByteArray path = QFile::encodeName(lockFile);
    struct stat project {};
    const bool projectKnown = ::stat(QFile::encodeName(database).constData(), &project) == 0;
    const mode_t mode = projectKnown ? (project.st_mode & 0666) : 0666;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
        if (projectKnown) {
            // The administrator makes it the project owner's, as SQLite does.
            [[maybe_unused]] const int owner =
                ::fchown(fd, ::geteuid() == 0 ? project.st_uid : uid_t(-1), project.st_gid);
            ::fchmod(fd, mode); // past the umask
        }
        return fd;
    }
    if (errno != EEXIST) {
        const int error = errno;
        throw EInOutError(Format(QStringLiteral("Die Sperrdatei \"%s\" konnte nicht angelegt werden (%s)"),
                                 {lockFile, filereplace::FolderRefusesNewFileText(QFileInfo(lockFile).absolutePath(), error)}));
    }
    // Made by an earlier import. One that another user's program is making
    // this instant has its rights a moment later: asked a few times.
    int error = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        // A lock file another user made may be read-only for this one; the
        // lock needs no more than reading it.
        if (fd < 0 && errno == EACCES)
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            return fd;
        error = errno;
        if (error != EACCES)
            break;
        ::usleep(20000);
    }
    throw EInOutError(Format(QStringLiteral("Die Sperrdatei \"%s\" konnte nicht geöffnet werden (%s)"),
                             {lockFile, filereplace::SystemErrorText(error)}));
}

} // namespace

bool TImportLock::TryAcquire()
{
    if (FHeld)
        return true;
    if (!FConnection || !FConnection->Connected())
        throw EDatabaseError(QStringLiteral("Die Verbindung zur Datenbank ist nicht geöffnet"));
    if (FConnection->IsPostgreSQL()) {
        FHeld = FConnection
                    ->ExecuteScalar(QStringLiteral("select case when pg_try_advisory_lock(%1) then 1 else 0 end")
                                        .arg(PostgresKeys),
                                    {FConnection->ProjectSchema()})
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
        const QString lockFile = LockFileName(database);
        if (FFile < 0)
            FFile = openLockFile(lockFile, database);
        if (::flock(FFile, LOCK_EX | LOCK_NB) == 0) {
            FHeld = true;
            return true;
        }
        const int error = errno;
        if (error == EWOULDBLOCK || error == EINTR)
            return false;
        throw EInOutError(Format(QStringLiteral("Die Sperrdatei \"%s\" konnte nicht gesperrt werden (%s)"),
                                 {lockFile, filereplace::SystemErrorText(error)}));
    }
    FHeld = true; // other databases: no lock
    return true;
}

void TImportLock::Release()
{
    if (FHeld && FConnection && FConnection->IsPostgreSQL() && FConnection->Connected()) {
        try {
            FConnection->ExecuteScalar(QStringLiteral("select pg_advisory_unlock(%1)").arg(PostgresKeys),
                                       {FConnection->ProjectSchema()});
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
