#pragma once
// Disks as users have them, for tests of the writers: a full file system, a
// folder without write rights, an ordinary user without the administrator's
// rights. Each helper says why when it cannot be had here (a test then skips
// that case); mounts happen in a mount namespace of the test thread only, so
// no other process sees them and they end with the test process at the
// latest.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

// A 64 KiB file system of its own (tmpfs) mounted on an existing, empty
// folder. fill() takes up what is free, so the next file written there finds
// no space; files put there before stay readable.
class TSmallDisk {
public:
    explicit TSmallDisk(const QString& folder);
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool isMounted() const { return FMounted; }
    QString whyNot() const { return FWhyNot; }
    // Fills the free space with a file "fuellung.bin"; false when it did not
    // run full.
    bool fill();

private:
    QString FFolder;
    bool FMounted = false;
    QString FWhyNot;
};

// A target on a full disk, as the export tests use it: on a small file
// system run full, with the old contents on it (where a file system can be
// mounted here), or a link to /dev/full, which takes nothing (everywhere).
class TFullTarget {
public:
    enum Kind { SmallDisk, LinkToDevFull };
    static constexpr Kind Kinds[] = {SmallDisk, LinkToDevFull};
    static const char* KindName(Kind kind);

    // Prepares the file in the folder, which must exist and be empty.
    TFullTarget(Kind kind, const QString& folder, const QString& fileName, const QByteArray& oldBytes);

    bool isReady() const { return FWhyNot.isEmpty(); }
    QString whyNot() const { return FWhyNot; }
    QString path() const { return FPath; }
    // The target as it was: the old contents, or the link to /dev/full,
    // which is still the device; and no other file beside it.
    bool isUnchanged(QString* what) const;

private:
    Kind FKind;
    QString FFolder;
    QString FPath;
    QByteArray FOldBytes;
    std::unique_ptr<TSmallDisk> FDisk;
    QString FWhyNot;
};

// Runs the save for each kind of full target, each in a new folder below
// parent, and checks afterwards that the target is unchanged. Returns what
// could not be had here, one line a kind, for the caller to skip with.
QStringList ForEachFullTarget(const QString& parent, const QString& fileName, const QByteArray& oldBytes,
                              const std::function<void(const TFullTarget& target)>& save);

// A folder (with its contents) that the program may no longer change: a
// read-only bind mount of itself as administrator (whom permission bits do
// not stop), its write bits taken away otherwise. Undone on destruction.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const QString& folder);
    ~TReadOnlyFolder();
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

    bool isReadOnly() const { return FReadOnly; }
    QString whyNot() const { return FWhyNot; }

private:
    QString FFolder;
    bool FReadOnly = false;
    bool FMounted = false;
    unsigned FOldMode = 0;
    QString FWhyNot;
};

// Runs the action with the rights of an ordinary user (uid and gid 65534)
// when the test runs as administrator, as it is otherwise; the administrator's
// rights come back after it, also when it throws. Files the action touches
// must be open to that user. False (action not run) when the switch is not
// allowed here; whyNot then says why.
bool AsOrdinaryUser(const std::function<void()>& action, QString* whyNot = nullptr);

// One of several users of a shared project: user and group id, the further
// groups he belongs to, and the umask he works with.
struct TSystemUser {
    unsigned uid = 65534;
    unsigned gid = 65534;
    std::vector<unsigned> groups;
    unsigned umask = 022;
};

// Runs the action as that user (administrator only: false with whyNot
// otherwise, or where the switch is not allowed); the administrator's ids,
// groups and umask come back after it, also when it throws.
bool AsUser(const TSystemUser& user, const std::function<void()>& action, QString* whyNot = nullptr);

} // namespace testsupport
