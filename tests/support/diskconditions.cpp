/*
 * Produces disk and permission conditions on Linux through mounts, /dev/full, mode bits and
 * changed user ids, and undoes them afterwards. The mounting classes first call privateMounts(),
 * which moves the calling thread into its own mount namespace, so their objects must be destroyed
 * on the thread that made them. Constructors do not throw when a condition cannot be had; they
 * store a reason that the caller asks for. ForEachFullTarget() ties the pieces together: it
 * prepares a target, runs the save and checks what is left. AsOrdinaryUser() goes through AsUser()
 * when it runs as administrator.
 */
#include "support/diskconditions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

// Reads errno, so it has to be called directly after the failed system call, before another call
// can overwrite the value.
QString systemText(const char* what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// A mount namespace of the calling thread whose mounts do not propagate to
// the rest of the machine.
bool privateMounts(QString& whyNot)
{
    // The state is kept per thread because unshare(CLONE_NEWNS) moves only the calling thread.
    // Later calls reuse the result, and after a failure they return the stored reason without
    // trying again.
    thread_local int state = 0; // 0 not tried, 1 done, -1 not possible
    thread_local QString failure;
    if (state == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            failure = systemText("unshare(CLONE_NEWNS)");
            // A new namespace starts as a copy of the mounts, including their sharing. Without the
            // recursive switch to private, a mount made under a shared "/" would still propagate
            // to other namespaces.
            state = -1;
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            failure = systemText("mount --make-rprivate /");
            state = -1;
        } else {
            state = 1;
        }
    }
    if (state < 0)
        whyNot = failure;
    return state > 0;
}

} // namespace

TSmallDisk::TSmallDisk(const QString& folder) : FFolder(folder)
{
    if (!privateMounts(FWhyNot))
        return;
    // The mode lets an ordinary user write here too, so that lack of space and not lack of rights
    // stops him. The mount hides whatever the folder held before.
    if (::mount("orvilex-test", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=64k,mode=0777")
        != 0) {
        FWhyNot = systemText("mount -t tmpfs");
        return;
    }
    FMounted = true;
}

TSmallDisk::~TSmallDisk()
{
    // MNT_DETACH takes the mount out of the tree even while a file on it is still open; a plain
    // unmount would fail as busy.
    if (FMounted)
        ::umount2(QFile::encodeName(FFolder).constData(), MNT_DETACH);
}

bool TSmallDisk::fill()
{
    const int fd = ::open(QFile::encodeName(FFolder + QStringLiteral("/fuellung.bin")).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::vector<char> block(4096, 'x');
    // 64 KiB hold at most 16 blocks of 4096 bytes, so ENOSPC comes early. The limit of 1024
    // blocks, 4 MiB, ends the loop on a larger disk. A short write counts as progress, and the
    // next one then reports the full disk; other errors never set full.
    bool full = false;
    for (int i = 0; i < 1024 && !full; ++i)
        full = ::write(fd, block.data(), block.size()) < 0 && errno == ENOSPC;
    ::close(fd);
    return full;
}

const char* TFullTarget::KindName(Kind kind)
{
    return kind == SmallDisk ? "voller kleiner Datenträger" : "Verknüpfung auf /dev/full";
}

TFullTarget::TFullTarget(Kind kind, const QString& folder, const QString& fileName, const QByteArray& oldBytes)
    : FKind(kind), FFolder(folder), FPath(folder + u'/' + fileName), FOldBytes(oldBytes)
{
    // The link needs no mount and therefore no special rights. FDisk stays empty and oldBytes is
    // not written, since the device has no contents to keep.
    if (kind == LinkToDevFull) {
        if (!QFile::link(QStringLiteral("/dev/full"), FPath))
            FWhyNot = QStringLiteral("keine Verknüpfung auf /dev/full");
        return;
    }
    FDisk = std::make_unique<TSmallDisk>(folder);
    if (!FDisk->isMounted()) {
        FWhyNot = FDisk->whyNot();
        return;
    }
    // The old file must be written before fill(), as no space is left afterwards. The flush brings
    // buffered bytes to the disk, so an error shows here and the filler cannot take their place.
    QFile f(FPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(oldBytes) != oldBytes.size() || !f.flush())
        FWhyNot = QStringLiteral("die alte Datei ließ sich nicht anlegen");
    else if (!FDisk->fill())
        FWhyNot = QStringLiteral("der Datenträger lief nicht voll");
}

bool TFullTarget::isUnchanged(QString* what) const
{
    // QDir::System is needed for the link to a device to be listed. Hidden entries count too, so a
    // temporary file left behind by a failed save is found.
    QStringList found = QDir(FFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    found.removeOne(QStringLiteral("fuellung.bin"));
    QString problem;
    if (found != QStringList{QFileInfo(FPath).fileName()})
        problem = QStringLiteral("im Ordner liegt: ") + found.join(QStringLiteral(", "));
    if (FKind == LinkToDevFull) {
        struct stat st {};
        // A save that renames a new file over the target replaces the link, and symLinkTarget() is
        // then empty. The device is examined separately, because an administrator's save could
        // follow the link and replace /dev/full itself.
        if (QFileInfo(FPath).symLinkTarget() != QStringLiteral("/dev/full"))
            problem += QStringLiteral(" die Verknüpfung ist fort");
        if (::stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode))
            problem += QStringLiteral(" /dev/full ist kein Gerät mehr");
    } else {
        QFile f(FPath);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != FOldBytes)
            problem += QStringLiteral(" der alte Inhalt ist fort");
    }
    if (what)
        *what = problem;
    return problem.isEmpty();
}

QStringList ForEachFullTarget(const QString& parent, const QString& fileName, const QByteArray& oldBytes,
                              const std::function<void(const TFullTarget& target)>& save)
{
    QStringList notHere;
    for (const TFullTarget::Kind kind : TFullTarget::Kinds) {
        const QString name = QString::fromUtf8(TFullTarget::KindName(kind));
        SCOPED_TRACE(name.toStdString());
        // The kind's number keeps the folders apart, "voll 0" and "voll 1", so each target starts
        // in an empty one.
        const QString folder = parent + QStringLiteral("/voll ") + QString::number(int(kind));
        EXPECT_TRUE(QDir().mkpath(folder));
        // Lives until the end of the pass, so isUnchanged() still sees the mounted disk; the
        // destructor unmounts it before the next kind.
        const TFullTarget target(kind, folder, fileName, oldBytes);
        if (!target.isReady()) {
            notHere << name + QStringLiteral(": ") + target.whyNot();
            continue;
        }
        save(target);
        QString what;
        EXPECT_TRUE(target.isUnchanged(&what)) << what.toStdString();
    }
    return notHere;
}

TReadOnlyFolder::TReadOnlyFolder(const QString& folder) : FFolder(folder)
{
    const QByteArray native = QFile::encodeName(folder);
    if (::geteuid() != 0) {
        struct stat st {};
        // Masking with 07555 clears the three write bits and keeps the rest: 0755 becomes 0555.
        // The full old mode is kept for the destructor.
        if (::stat(native.constData(), &st) != 0 || ::chmod(native.constData(), st.st_mode & 07555) != 0) {
            FWhyNot = systemText("chmod");
            return;
        }
        FOldMode = st.st_mode & 07777;
        FReadOnly = true;
        return;
    }
    if (!privateMounts(FWhyNot))
        return;
    // Takes two steps because Linux ignores the read-only flag when a bind mount is created; only
    // the remount applies it. FMounted is set between them, so the destructor also removes the
    // mount when the remount fails.
    if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0) {
        FWhyNot = systemText("mount --bind");
        return;
    }
    FMounted = true;
    if (::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        FWhyNot = systemText("mount -o remount,bind,ro");
        return;
    }
    FReadOnly = true;
}

TReadOnlyFolder::~TReadOnlyFolder()
{
    const QByteArray native = QFile::encodeName(FFolder);
    if (FMounted)
        ::umount2(native.constData(), MNT_DETACH);
    else if (FReadOnly)
        ::chmod(native.constData(), FOldMode);
}

bool AsOrdinaryUser(const std::function<void()>& action, QString* whyNot)
{
    if (::geteuid() != 0) {
        action();
        return true;
    }
    // The umask can be read only by setting it, so it is set and put back at once. The action then
    // runs with the caller's own mask.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return AsUser(TSystemUser{65534, 65534, {}, mask}, action, whyNot);
}

bool AsUser(const TSystemUser& user, const std::function<void()>& action, QString* whyNot)
{
    if (::geteuid() != 0) {
        if (whyNot)
            *whyNot = QStringLiteral("only the administrator can act as another user");
        return false;
    }
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(count > 0 ? count : 0));
    if (count > 0)
        ::getgroups(count, groups.data());
    const std::vector<gid_t> theirs(user.groups.begin(), user.groups.end());
    const mode_t mask = ::umask(mode_t(user.umask));
    int changed = 0; // steps taken: groups, group id, user id
    // Goes back in reverse order: the user id first, because restoring the group id and the groups
    // needs the administrator's rights. Only steps that were taken are undone, as counted in
    // changed.
    auto back = [&] {
        // The saved ids stay 0, so the way back is open.
        bool ok = changed < 3 || ::setresuid(0, 0, 0) == 0;
        ok = ok && (changed < 2 || ::setresgid(0, 0, 0) == 0);
        ok = ok && (changed < 1 || ::setgroups(groups.size(), groups.data()) == 0);
        ::umask(mask);
        if (!ok)
            std::abort(); // the rest of the run must not go on with other rights
    };
    // The user id goes last, since the other two calls are no longer permitted once it is given
    // up. Each ++changed is non-zero and so lets the chain continue. The third argument keeps 0 as
    // the saved id, which back() relies on.
    const bool switched = ::setgroups(theirs.size(), theirs.data()) == 0 && ++changed
                       && ::setresgid(user.gid, user.gid, 0) == 0 && ++changed
                       && ::setresuid(user.uid, user.uid, 0) == 0 && ++changed;
    if (!switched) {
        // The reason is taken before back(), whose system calls may change errno.
        if (whyNot)
            *whyNot = systemText("setresuid");
        back();
        return false;
    }
    try {
        action();
    } catch (...) {
        back();
        throw;
    }
    back();
    return true;
}

} // namespace testsupport
