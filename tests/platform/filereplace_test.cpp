// Replacing files as users have them: every text export and settings file and
// every workbook goes the same way, so each kind of target is tried with the
// text writer and with the workbook writer. A save that cannot be done is an
// error naming the reason, and the old file stays as it was; a save that is
// done leaves no temporary file, nor does one that is killed.
#include "platform/rtl/filereplace.h"
#include "platform/rtl/sysutils.h"
#include "platform/text/ansitext.h"
#include "platform/workbook/xlsworkbook.h"
#include "support/diskconditions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<nicht lesbar>");
    return f.readAll();
}

void putBytes(const QString& path, const QByteArray& bytes, mode_t mode = 0644)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// A file name of the given length in bytes: start, filled up with "x", and
// ".txt".
QString nameOfBytes(const QString& start, qsizetype bytes)
{
    const QString end = QStringLiteral(".txt");
    return start + QString(bytes - QFile::encodeName(start + end).size(), u'x') + end;
}

// What a save may leave beside its target: files of the hidden temporary kind.
QStringList leftovers(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList hidden;
    for (const QString& n : names)
        if (n.startsWith(u'.') && n.endsWith(QStringLiteral(".tmp")))
            hidden << n;
    return hidden;
}

// The two writers that share the way to the disk.
struct Writer {
    const char* name;
    QByteArray oldBytes; // a whole file of the writer's kind
    std::function<void(const QString& path)> write;
    std::function<bool(const QString& path)> holdsNew;
    // The start of the message for a failed save of path.
    std::function<QString(const QString& path)> failure;
};

QByteArray workbookHolding(const QString& text)
{
    TXlsWorkbook wb;
    wb.Sheet(0).SetAsString(0, 0, text);
    return wb.SaveToStream();
}

std::vector<Writer> writers()
{
    return {
        {"Text", "alt\r\n", [](const QString& path) { ansitext::writeLines(path, {QStringLiteral("neu")}); },
         [](const QString& path) { return fileBytes(path) == "neu\r\n"; },
         [](const QString& path) { return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: ").arg(path); }},
        {"Excel", workbookHolding(QStringLiteral("alt")),
         [](const QString& path) {
             TXlsWorkbook wb;
             wb.Sheet(0).SetAsString(0, 0, QStringLiteral("neu"));
             wb.SaveToFile(path);
         },
         [](const QString& path) {
             TXlsWorkbook wb;
             wb.LoadFromFile(path);
             return wb.Sheet(0).AsString(0, 0) == QStringLiteral("neu");
         },
         [](const QString& path) {
             return QStringLiteral("Die Excel-Datei \"%1\" konnte nicht geschrieben werden (").arg(QDir::toNativeSeparators(path));
         }},
    };
}

// The kinds of targets. Each case has a folder of its own, named with a
// space, umlauts, "%1" and ";" like the folders users have.
struct Target {
    const char* kind;
    // Prepares the target in the folder; returns the path handed to the
    // writer and sets the file that holds the contents (empty: none).
    std::function<QString(const QString& folder, const QByteArray& old, QString& contents)> make;
    QString reason; // part of the failure's reason ("<Ordner>" the folder); empty: the save succeeds
    bool asOrdinaryUser = false;
    mode_t mode = 0; // the contents file's mode afterwards; 0: not checked
};

// The reason of a save refused because the folder takes no new file.
const QString FolderRefuses = QStringLiteral("im Ordner \"<Ordner>\" dürfen keine Dateien angelegt werden");

QString reasonIn(QString reason, const QString& folder)
{
    return reason.replace(QStringLiteral("<Ordner>"), QDir::toNativeSeparators(folder));
}

std::vector<Target> targets()
{
    return {
        {"gewöhnliche Datei mit eigenen Rechten",
         [](const QString& folder, const QByteArray& old, QString& contents) {
             contents = folder + QStringLiteral("/GW815.TXT");
             putBytes(contents, old, 0640);
             return contents;
         },
         {}, false, 0640},
        {"schreibgeschützte Datei",
         [](const QString& folder, const QByteArray& old, QString& contents) {
             contents = folder + QStringLiteral("/GW815.TXT");
             putBytes(contents, old, 0444);
             return contents;
         },
         QStringLiteral("die vorhandene Datei ist nicht schreibbar"), true, 0444},
        {"Datei in schreibgeschütztem Ordner",
         [](const QString& folder, const QByteArray& old, QString& contents) {
             contents = folder + QStringLiteral("/GW815.TXT");
             putBytes(contents, old, 0666);
             ::chmod(QFile::encodeName(folder).constData(), 0555);
             return contents;
         },
         FolderRefuses, true, 0666},
        {"neue Datei in schreibgeschütztem Ordner",
         [](const QString& folder, const QByteArray&, QString&) {
             ::chmod(QFile::encodeName(folder).constData(), 0555);
             return folder + QStringLiteral("/GW815.TXT");
         },
         FolderRefuses, true},
        {"Verknüpfung auf eine Datei",
         [](const QString& folder, const QByteArray& old, QString& contents) {
             QDir(folder).mkdir(QStringLiteral("echt"));
             contents = folder + QStringLiteral("/echt/Ziel %2.TXT");
             putBytes(contents, old, 0604);
             QFile::link(contents, folder + QStringLiteral("/GW815.TXT"));
             return folder + QStringLiteral("/GW815.TXT");
         },
         {}, false, 0604},
        {"relative Verknüpfung über eine zweite",
         [](const QString& folder, const QByteArray& old, QString& contents) {
             QDir(folder).mkdir(QStringLiteral("echt"));
             contents = folder + QStringLiteral("/echt/Ziel.TXT");
             putBytes(contents, old, 0600);
             ::symlink("echt/Ziel.TXT", QFile::encodeName(folder + QStringLiteral("/zwischen")).constData());
             ::symlink("zwischen", QFile::encodeName(folder + QStringLiteral("/GW815.TXT")).constData());
             return folder + QStringLiteral("/GW815.TXT");
         },
         {}, false, 0600},
        {"Verknüpfung auf eine fehlende Datei",
         [](const QString& folder, const QByteArray&, QString& contents) {
             contents = folder + QStringLiteral("/neu angelegt.TXT");
             QFile::link(contents, folder + QStringLiteral("/GW815.TXT"));
             return folder + QStringLiteral("/GW815.TXT");
         },
         {}, false, 0644},
        {"Verknüpfung auf /dev/full",
         [](const QString& folder, const QByteArray&, QString&) {
             QFile::link(QStringLiteral("/dev/full"), folder + QStringLiteral("/GW815.TXT"));
             return folder + QStringLiteral("/GW815.TXT");
         },
         QStringLiteral("kein Speicherplatz mehr auf dem Datenträger")},
        {"Verzeichnis dieses Namens",
         [](const QString& folder, const QByteArray&, QString&) {
             QDir(folder).mkdir(QStringLiteral("GW815.TXT"));
             return folder + QStringLiteral("/GW815.TXT");
         },
         QStringLiteral("ein Verzeichnis dieses Namens existiert")},
        {"fehlender Ordner",
         [](const QString& folder, const QByteArray&, QString&) { return folder + QStringLiteral("/fehlt/GW815.TXT"); },
         QStringLiteral("das Verzeichnis existiert nicht")},
    };
}

class FileReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FOldMask = ::umask(022);
        ASSERT_TRUE(FDir.isValid());
        // Open to the ordinary user of the cases that run without the
        // administrator's rights.
        ::chmod(QFile::encodeName(FDir.path()).constData(), 0777);
    }
    void TearDown() override { ::umask(FOldMask); }

    QString newFolder(const QString& name)
    {
        const QString folder = FDir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0777);
        return folder;
    }

    QTemporaryDir FDir;
    mode_t FOldMask = 0;
};

TEST_F(FileReplaceTest, EachKindOfTargetWithEachWriter)
{
    QStringList skipped;
    int n = 0;
    for (const Writer& w : writers()) {
        for (const Target& t : targets()) {
            const QString label = QString::fromUtf8(w.name) + QStringLiteral(", ") + QString::fromUtf8(t.kind);
            SCOPED_TRACE(label.toStdString());
            const QString folder = newFolder(QStringLiteral("Fall ") + QString::number(++n) + QStringLiteral(" äö %1;x"));
            QString contents;
            const QString path = t.make(folder, w.oldBytes, contents);
            const bool hadLink = QFileInfo(path).isSymLink();
            QString message;
            auto save = [&] {
                try {
                    w.write(path);
                } catch (const EInOutError& e) {
                    message = e.Message();
                }
            };
            QString whyNot;
            if (t.asOrdinaryUser ? !testsupport::AsOrdinaryUser(save, &whyNot) : (save(), false)) {
                skipped << label + QStringLiteral(": ") + whyNot;
                continue;
            }
            if (t.reason.isEmpty()) {
                EXPECT_TRUE(message.isEmpty()) << message.toStdString();
                EXPECT_TRUE(w.holdsNew(contents));
            } else {
                EXPECT_TRUE(message.startsWith(w.failure(path))) << message.toStdString();
                EXPECT_TRUE(message.contains(reasonIn(t.reason, folder))) << message.toStdString();
                if (!contents.isEmpty()) {
                    EXPECT_EQ(fileBytes(contents), w.oldBytes);
                }
            }
            if (t.mode != 0) {
                EXPECT_EQ(modeOf(contents), t.mode);
            }
            EXPECT_EQ(QFileInfo(path).isSymLink(), hadLink);
            ::chmod(QFile::encodeName(folder).constData(), 0777);
            EXPECT_EQ(leftovers(folder), QStringList());
            if (!contents.isEmpty()) {
                EXPECT_EQ(leftovers(QFileInfo(contents).absolutePath()), QStringList());
            }
        }
    }
    struct stat full {};
    ASSERT_EQ(::stat("/dev/full", &full), 0);
    EXPECT_TRUE(S_ISCHR(full.st_mode)) << "/dev/full was replaced";
    if (!skipped.isEmpty())
        GTEST_SKIP() << "ohne die Rechte eines gewöhnlichen Benutzers nicht geprüft: "
                     << skipped.join(QStringLiteral("; ")).toStdString();
}

// New files take their names as given and the rights the umask leaves.
TEST_F(FileReplaceTest, NewFilesUnderNamesUsersGive)
{
    const QStringList names = {
        QStringLiteral("GW815.TXT"),
        QStringLiteral("Messstelle mit Leerzeichen.txt"),
        QStringLiteral("Größe Ölfleck Übersicht ß.txt"),
        QStringLiteral("Messung %2 Nr %1.txt"),
        QStringLiteral("a;b=c;.txt"),
        QStringLiteral("-führend #1 [x] 'q'.txt"),
    };
    const QString folder = newFolder(QStringLiteral("Ziel %1; Ordner ä"));
    for (const Writer& w : writers()) {
        for (const QString& name : names) {
            const QString path = folder + u'/' + QString::fromUtf8(w.name) + u' ' + name;
            SCOPED_TRACE(path.toStdString());
            w.write(path);
            EXPECT_TRUE(w.holdsNew(path));
            EXPECT_EQ(modeOf(path), mode_t(0644));
        }
    }
    EXPECT_EQ(leftovers(folder), QStringList());
}

// Names up to the file system's limit of 255 bytes, also of letters that take
// two bytes each, new and replacing a file: from 244 bytes on the hidden name
// beside the target in its long form would pass that limit.
TEST_F(FileReplaceTest, NamesUpToTheLimit)
{
    const QStringList names = {
        nameOfBytes(QStringLiteral("Export "), 243),
        nameOfBytes(QStringLiteral("Export "), 244),
        nameOfBytes(QStringLiteral("Export "), 255),
        QString(122, u'ä') + QStringLiteral(".t"),
        QString(125, u'ä') + QStringLiteral("a.txt"),
    };
    for (const Writer& w : writers()) {
        for (const bool existing : {false, true}) {
            const QString folder = newFolder(QString::fromUtf8(w.name) + (existing ? QStringLiteral(" vorhanden") : QStringLiteral(" neu")));
            for (const QString& name : names) {
                const QString path = folder + u'/' + name;
                SCOPED_TRACE(QStringLiteral("%1 Bytes, %2").arg(QFile::encodeName(name).size()).arg(path).toStdString());
                if (existing)
                    putBytes(path, w.oldBytes, 0640);
                try {
                    w.write(path);
                } catch (const EInOutError& e) {
                    ADD_FAILURE() << e.Message().toStdString();
                }
                EXPECT_TRUE(w.holdsNew(path));
                EXPECT_EQ(modeOf(path), existing ? mode_t(0640) : mode_t(0644));
            }
            EXPECT_EQ(leftovers(folder), QStringList());
        }
    }
}

// Users of one group share a project folder. A file that one of them saves
// stays the group's wherever he belongs to it, with the rights it had, so the
// others can save it again; one who does not belong to the group makes it his
// own. A folder in which the user may create no file refuses the save of a
// file he may write, and the reason names the folder.
TEST_F(FileReplaceTest, SharedFolderOfAGroup)
{
    using testsupport::TSystemUser;
    const TSystemUser anna{7001, 7001, {7000}, 002};
    const TSystemUser bernd{7002, 7002, {7000}, 002};
    const TSystemUser carl{7003, 7003, {}, 022};
    struct Save {
        TSystemUser user;
        unsigned uid, gid; // the file's owner and group afterwards
    };
    const struct {
        const char* kind;
        unsigned folderUid, folderGid;
        mode_t folderMode;
        unsigned fileUid, fileGid;
        mode_t fileMode;
        std::vector<Save> saves; // one after the other, each keeps the file's mode
        bool refused = false;    // by the folder: the file stays as it was
    } cases[] = {
        {"Gruppenmitglied speichert die Datei eines anderen, dann dieser wieder", 7001, 7000, 0775, 7001, 7000, 0664,
         {{bernd, 7002, 7000}, {anna, 7001, 7000}}},
        {"Datei mit gesetztem Gruppenbit", 7001, 7000, 0775, 7001, 7000, 02775, {{bernd, 7002, 7000}}},
        {"Schreiber nicht in der Gruppe der Datei", 7001, 7000, 0777, 7001, 7000, 0666, {{carl, 7003, 7003}}},
        {"beschreibbare Datei im Ordner eines anderen ohne Schreibrecht", 7001, 7001, 0755, 7001, 7001, 0666,
         {{bernd, 7001, 7001}}, true},
    };
    QStringList skipped;
    int n = 0;
    for (const Writer& w : writers()) {
        for (const auto& c : cases) {
            const QString label = QString::fromUtf8(w.name) + QStringLiteral(", ") + QString::fromUtf8(c.kind);
            SCOPED_TRACE(label.toStdString());
            const QString folder = newFolder(QStringLiteral("Gruppe ") + QString::number(++n) + QStringLiteral(" %1 ä"));
            const QString path = folder + QStringLiteral("/AQXExport.ini");
            const QByteArray native = QFile::encodeName(path);
            putBytes(path, w.oldBytes);
            ASSERT_EQ(::chown(native.constData(), c.fileUid, c.fileGid), 0);
            ASSERT_EQ(::chmod(native.constData(), c.fileMode), 0);
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.folderUid, c.folderGid), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
            for (const Save& save : c.saves) {
                SCOPED_TRACE("als " + std::to_string(save.user.uid));
                QString message;
                QString whyNot;
                const bool ran = testsupport::AsUser(
                    save.user,
                    [&] {
                        try {
                            w.write(path);
                        } catch (const EInOutError& e) {
                            message = e.Message();
                        }
                    },
                    &whyNot);
                if (!ran) {
                    skipped << label + QStringLiteral(": ") + whyNot;
                    break;
                }
                if (c.refused) {
                    EXPECT_TRUE(message.startsWith(w.failure(path))) << message.toStdString();
                    EXPECT_TRUE(message.contains(reasonIn(FolderRefuses, folder))) << message.toStdString();
                    EXPECT_EQ(fileBytes(path), w.oldBytes);
                } else {
                    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
                    EXPECT_TRUE(w.holdsNew(path));
                }
                struct stat st {};
                ASSERT_EQ(::stat(native.constData(), &st), 0);
                EXPECT_EQ(st.st_uid, save.uid);
                EXPECT_EQ(st.st_gid, save.gid);
                EXPECT_EQ(st.st_mode & 07777, c.fileMode);
            }
            EXPECT_EQ(leftovers(folder), QStringList());
        }
    }
    if (!skipped.isEmpty())
        GTEST_SKIP() << "ohne das Recht, als andere Benutzer zu handeln, nicht geprüft: "
                     << skipped.join(QStringLiteral("; ")).toStdString();
}

// A full file system: the new contents find no room, the save is an error
// with the reason, and the old file keeps its contents.
TEST_F(FileReplaceTest, FullDiskKeepsTheOldFile)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        const QString folder = newFolder(QStringLiteral("voll %1 ") + QString::fromUtf8(w.name));
        testsupport::TSmallDisk disk(folder);
        if (!disk.isMounted())
            GTEST_SKIP() << "kein eigenes Dateisystem: " << disk.whyNot().toStdString()
                         << " (die Verknüpfung auf /dev/full prüft den vollen Datenträger)";
        const QString path = folder + QStringLiteral("/GW815.TXT");
        putBytes(path, w.oldBytes);
        ASSERT_TRUE(disk.fill());
        try {
            w.write(path);
            ADD_FAILURE() << "kein Fehler";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().startsWith(w.failure(path))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("kein Speicherplatz mehr auf dem Datenträger")))
                << e.Message().toStdString();
        }
        EXPECT_EQ(fileBytes(path), w.oldBytes);
        EXPECT_EQ(leftovers(folder), QStringList());
    }
}

// A save killed in the middle of writing leaves the old file and nothing
// else.
TEST_F(FileReplaceTest, KilledSaveLeavesTheOldFileAlone)
{
    const QString folder = newFolder(QStringLiteral("abgebrochen"));
    const QString path = folder + QStringLiteral("/GW815.TXT");
    putBytes(path, "alt\r\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        filereplace::ReplaceFile(
            path, [](const QString& reason) { return reason; },
            [](const filereplace::TNewFile& file) {
                [[maybe_unused]] const ssize_t n = ::write(file.fd, "neu, aber nur halb", 18);
                ::raise(SIGKILL);
            });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("GW815.TXT")});
    EXPECT_EQ(fileBytes(path), QByteArray("alt\r\n"));
}

// The hidden names the saves of a target gave their files on the way to the
// target's place, as the folder reports them.
QStringList hiddenNamesOfSaves(const QString& folder, const QString& path, int saves)
{
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(::inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE), 0);
    for (int i = 0; i < saves; ++i)
        ansitext::writeLines(path, {QStringLiteral("neu")});
    QStringList names;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0)
                names << QFile::decodeName(event->name);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    return names;
}

// Hidden temporary files that earlier runs left (killed between naming and
// replacing, or from a file system without unnamed files) go with the next
// save of the same target; one that a running save still holds stays, and
// so do files of other targets and of other names. Targets of long names
// have hidden names of a short form, which must fit the folder's limit and
// still tell their target.
TEST_F(FileReplaceTest, LeftoversOfEndedRunsAreRemoved)
{
    const struct {
        const char* kind;
        QString target;
        QString other;
        QString stem; // with which the hidden names of target start; empty: not checked
    } cases[] = {
        {"kurzer Name", QStringLiteral("GW815.TXT"), QStringLiteral("GW816.TXT"), QStringLiteral(".GW815.TXT.")},
        {"langer Name", nameOfBytes(QStringLiteral("GW815 "), 250), nameOfBytes(QStringLiteral("GW816 "), 250), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString folder = newFolder(QStringLiteral("Reste %1 ") + QString::fromUtf8(c.kind));
        const QString path = folder + u'/' + c.target;
        putBytes(path, "alt\r\n");
        const QStringList own = hiddenNamesOfSaves(folder, path, 2);
        const QStringList other = hiddenNamesOfSaves(folder, folder + u'/' + c.other, 1);
        ASSERT_EQ(own.size(), 2) << own.join(u' ').toStdString();
        ASSERT_EQ(other.size(), 1) << other.join(u' ').toStdString();
        ASSERT_NE(own[0], own[1]);
        for (const QString& name : own + other) {
            EXPECT_LE(QFile::encodeName(name).size(), 255) << name.toStdString();
            EXPECT_TRUE(name.startsWith(u'.') && name.endsWith(QStringLiteral(".tmp"))) << name.toStdString();
            EXPECT_TRUE(c.stem.isEmpty() || (own.contains(name) == name.startsWith(c.stem))) << name.toStdString();
        }
        const QString ended = own[0];
        const QString running = own[1];
        const QString handmade = own[0].chopped(10) + QStringLiteral("handgemacht.tmp");
        putBytes(folder + u'/' + ended, "halb");
        putBytes(folder + u'/' + running, "laeuft noch");
        putBytes(folder + u'/' + handmade, "eigene Datei");
        putBytes(folder + u'/' + other[0], "anderes Ziel");
        const int lock = ::open(QFile::encodeName(folder + u'/' + running).constData(), O_RDONLY);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);

        ansitext::writeLines(path, {QStringLiteral("neu")});
        ::close(lock);

        EXPECT_EQ(fileBytes(path), QByteArray("neu\r\n"));
        QStringList left = leftovers(folder);
        left.sort();
        QStringList expected = {handmade, running, other[0]};
        expected.sort();
        EXPECT_EQ(left.join(u'|').toStdString(), expected.join(u'|').toStdString());
    }
}

} // namespace
