#include "platform/rtl/filereplace.h"

#include "platform/rtl/sysutils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filereplace {

// Qt gives some of the system's errors in the language of the installed
// translation only, so the ones a full or write-protected disk brings are
// named here.
QString SystemErrorText(int error)
{
    switch (error) {
    case ENOSPC:
        return QStringLiteral("kein Speicherplatz mehr auf dem Datenträger");
    case EDQUOT:
        return QStringLiteral("das Speicherkontingent auf dem Datenträger ist erschöpft");
    case EACCES:
    case EPERM:
        return QStringLiteral("Zugriff verweigert");
    case EROFS:
        return QStringLiteral("der Datenträger ist schreibgeschützt");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler");
    case EFBIG:
        return QStringLiteral("die Datei wird zu groß");
    case ELOOP:
        return QStringLiteral("zu viele symbolische Verknüpfungen");
    default:
        return qt_error_string(error);
    }
}

QString FolderRefusesNewFileText(const QString& folder, int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("im Ordner \"%1\" dürfen keine Dateien angelegt werden").arg(QDir::toNativeSeparators(folder));
    case EROFS:
        return QStringLiteral("der Ordner \"%1\" liegt auf einem schreibgeschützten Datenträger").arg(QDir::toNativeSeparators(folder));
    default:
        return SystemErrorText(error);
    }
}

namespace {

constexpr int MaxLinkDepth = 40;

[[noreturn]] void fail(const TFailureText& failureText, const QString& reason)
{
    throw EInOutError(failureText(reason));
}

[[noreturn]] void failWithErrno(const TFailureText& failureText)
{
    fail(failureText, SystemErrorText(errno));
}

// The file a path names once symbolic links are followed (a link to a missing
// file names the file that saving creates).
QString followLinks(const QString& path, const TFailureText& failureText)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    fail(failureText, SystemErrorText(ELOOP));
}

// Hidden names beside the target: ".<target>.XXXXXX.tmp", or, where that
// would pass the folder's limit on the length of a name (a target of 244
// bytes and more on most file systems), ".<hash>~XXXXXX.tmp" with the first
// 16 hex digits of the SHA-256 of the target's name. The "~" keeps the short
// form apart from the long form of any other target, and the hash ties it to
// its own, so a save clears only what saves of its own target left.
constexpr qsizetype TempRandomLength = 6;
const QString TempSuffix = QStringLiteral(".tmp");

QString longTempStem(const QString& fileName)
{
    return u'.' + fileName + u'.';
}

QString shortTempStem(const QString& fileName)
{
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(fileName), QCryptographicHash::Sha256);
    return u'.' + QString::fromLatin1(hash.toHex().left(16)) + u'~';
}

// The stem the hidden names of a target take in the folder.
QString tempStem(const QString& folder, const QString& fileName)
{
    long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = 255;
    const QString stem = longTempStem(fileName);
    return QFile::encodeName(stem).size() + TempRandomLength + TempSuffix.size() > limit ? shortTempStem(fileName) : stem;
}

QByteArray newTempName(const QString& folder, const QString& stem)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString random;
    for (qsizetype i = 0; i < TempRandomLength; ++i)
        random += QChar::fromLatin1(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return QFile::encodeName(folder + u'/' + stem + random + TempSuffix);
}

// Removes what earlier saves of the same target left behind, under either
// form of name. A running save holds a lock on its file from creation to
// replacement, so a file that can be locked belongs to a run that ended.
void removeLeftovers(const QString& folder, const QString& fileName)
{
    const QString stems[] = {longTempStem(fileName), shortTempStem(fileName)};
    auto isLeftover = [&stems](const QString& name) {
        for (const QString& stem : stems)
            if (name.size() == stem.size() + TempRandomLength + TempSuffix.size() && name.startsWith(stem)
                && name.endsWith(TempSuffix))
                return true;
        return false;
    };
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (!isLeftover(it.fileName()))
            continue;
        const QByteArray native = QFile::encodeName(it.filePath());
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(native.constData());
        ::close(fd);
    }
}

// The new file beside the target; closed, and removed unless it replaced the
// target, when it goes out of scope.
class TTempFile {
public:
    TTempFile(const QString& folder, const QString& fileName, mode_t mode, const TFailureText& failureText)
        : FFolder(folder), FStem(tempStem(folder, fileName)), FFailureText(failureText)
    {
#ifdef O_TMPFILE
        // Unnamed until complete: nothing of it outlives a killed run. Where
        // the file system refuses, the named file below is tried, and its
        // refusal is the one reported (an unnamed file may be refused for
        // reasons of its own, such as a file system that has none).
        if (::access("/proc/self/fd", X_OK) == 0) {
            FFd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
            if (FFd >= 0) {
                FReopenName = "/proc/self/fd/" + QByteArray::number(FFd);
                ::flock(FFd, LOCK_EX | LOCK_NB);
                return;
            }
        }
#endif
        for (int attempt = 0;; ++attempt) {
            const QByteArray name = newTempName(folder, FStem);
            FFd = ::open(name.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode);
            if (FFd >= 0) {
                FName = name;
                FReopenName = name;
                ::flock(FFd, LOCK_EX | LOCK_NB);
                return;
            }
            if (errno != EEXIST || attempt == 100)
                failCreating();
        }
    }
    ~TTempFile()
    {
        if (!FName.isEmpty())
            ::unlink(FName.constData());
        if (FFd >= 0)
            ::close(FFd);
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    TNewFile File() const { return {FFd, FReopenName}; }
    int Fd() const { return FFd; }

    // Gives the file its place: a hidden name first (an unnamed file), then
    // the target's by an atomic rename.
    void Replace(const QByteArray& target)
    {
        for (int attempt = 0; FName.isEmpty(); ++attempt) {
            const QByteArray name = newTempName(FFolder, FStem);
            if (::linkat(AT_FDCWD, FReopenName.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                FName = name;
            else if (errno != EEXIST || attempt == 100)
                failCreating();
        }
        if (::rename(FName.constData(), target.constData()) != 0)
            failWithErrno(FFailureText);
        FName.clear();
    }

private:
    [[noreturn]] void failCreating() const { fail(FFailureText, FolderRefusesNewFileText(FFolder, errno)); }

    QString FFolder;
    QString FStem; // of the hidden names
    TFailureText FFailureText;
    int FFd = -1;
    QByteArray FName;       // the hidden name in the folder, empty while unnamed
    QByteArray FReopenName;
};

bool isUnsyncable(int error)
{
    return error == EINVAL || error == EROFS || error == ENOTSUP || error == EOPNOTSUPP;
}

// A device is written in place: it has no contents to keep, and its node
// must stay.
void writeDevice(const QByteArray& target, const TFailureText& failureText, const std::function<void(const TNewFile&)>& fill)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        failWithErrno(failureText);
    struct TCloser {
        int fd;
        ~TCloser()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } closer{fd};
    fill({fd, target});
    if (::fsync(fd) != 0 && !isUnsyncable(errno))
        failWithErrno(failureText);
    closer.fd = -1;
    if (::close(fd) != 0)
        failWithErrno(failureText);
}

// Gives the new file the owner and group of the file it replaces, as far as
// the writer may: the owner only as administrator, the group wherever the
// writer belongs to it (so a file in a folder shared by a group stays the
// group's). What cannot be kept is the writer's own, as with a new file.
void keepOwnership(int fd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return;
    if (now.st_uid != old.st_uid && ::fchown(fd, old.st_uid, old.st_gid) == 0)
        return;
    if (now.st_gid != old.st_gid) {
        [[maybe_unused]] const int ignored = ::fchown(fd, uid_t(-1), old.st_gid);
    }
}

// After the rename, so that the replacement itself survives a power cut; the
// file is complete either way, so a failure here is no failure of the save.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void ReplaceFile(const QString& path, const TFailureText& failureText, const std::function<void(const TNewFile&)>& fill)
{
    const QString target = followLinks(path, failureText);
    const QByteArray native = QFile::encodeName(target);
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    struct stat st {};
    const bool exists = ::stat(native.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        failWithErrno(failureText);
    if (exists && S_ISDIR(st.st_mode))
        fail(failureText, QStringLiteral("ein Verzeichnis dieses Namens existiert"));
    if (!exists) {
        struct stat dir {};
        if (::stat(QFile::encodeName(folder).constData(), &dir) != 0 || !S_ISDIR(dir.st_mode))
            fail(failureText, QStringLiteral("das Verzeichnis existiert nicht"));
    }
    if (exists && ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES || errno == EPERM)
            fail(failureText, QStringLiteral("die vorhandene Datei ist nicht schreibbar"));
        failWithErrno(failureText);
    }
    if (exists && !S_ISREG(st.st_mode)) {
        if (!S_ISCHR(st.st_mode))
            fail(failureText, QStringLiteral("die vorhandene Datei ist keine gewöhnliche Datei"));
        writeDevice(native, failureText, fill);
        return;
    }

    removeLeftovers(folder, info.fileName());
    // Private while written when it replaces a file (whose rights it takes
    // below); a new file gets the rights the umask leaves.
    TTempFile temp(folder, info.fileName(), exists ? 0600 : 0666, failureText);
    fill(temp.File());
    if (exists) {
        keepOwnership(temp.Fd(), st);
        // After the change of owner, which may take away set-id bits.
        if (::fchmod(temp.Fd(), st.st_mode & 07777) != 0)
            failWithErrno(failureText);
    }
    if (::fsync(temp.Fd()) != 0)
        failWithErrno(failureText);
    temp.Replace(native);
    syncFolder(folder);
}

void ReplaceFileContents(const QString& path, const QByteArray& bytes, const TFailureText& failureText)
{
    ReplaceFile(path, failureText, [&](const TNewFile& file) {
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(file.fd, data, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail(failureText, SystemErrorText(n < 0 ? errno : ENOSPC));
            data += n;
            left -= n;
        }
    });
}

} // namespace filereplace
