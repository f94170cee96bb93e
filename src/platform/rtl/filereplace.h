#pragma once
// Replacing a file as a whole, the one way every writer of the program does
// it (texts, settings files, workbooks, stored lists). The new contents go to
// a file of their own in the target's folder, are synced to disk and only
// then take the target's place, so a save that fails, runs out of space or is
// killed leaves the old file as it was.
//
// - A symbolic link is followed to the file it names; that file is replaced
//   and the link stays a link.
// - An existing file the user may not write is refused, as is a folder of the
//   name or a missing folder.
// - A device (a character device such as /dev/null) is written directly.
// - The replacing file keeps the permission bits of the file it replaces,
//   its owner where allowed (as administrator) and its group wherever the
//   writer belongs to it; a new file gets the rights the umask gives.
// - A folder in which no file may be created refuses the save, also of a
//   writable file, and the reason names the folder.
// - The new file has no name while it is written (where the file system
//   allows; else a hidden name ".<target>.XXXXXX.tmp" beside the target, or
//   ".<hash of the target's name>~XXXXXX.tmp" where the long form would pass
//   the folder's limit on name lengths), so a killed run leaves nothing
//   behind; a hidden file of that kind that a run left anyway (killed in the
//   instant between naming and replacing, or on a file system without
//   unnamed files) is removed by the next save of the same target, unless a
//   running save still holds it.

#include <QByteArray>
#include <QString>
#include <functional>

namespace filereplace {

// The new file while it is filled: an open descriptor (read and write), and a
// native name that opens the same file again, for a library that opens its
// output by name.
struct TNewFile {
    int fd = -1;
    QByteArray nativeName;
};

// Turns the reason of a failure (a German text, the system's error where
// there is one) into the message of the EInOutError thrown.
using TFailureText = std::function<QString(const QString& reason)>;

// Replaces the file at path with what fill writes into the new file. Failures
// throw EInOutError with failureText(reason); an exception from fill passes
// through as it is. Either way the target stays as it was.
void ReplaceFile(const QString& path, const TFailureText& failureText, const std::function<void(const TNewFile&)>& fill);

// The system's error number as a German reason.
QString SystemErrorText(int error);

// The reason for a file that cannot be created in a folder (error the
// system's refusal): names the folder, where the refusal is the folder's.
QString FolderRefusesNewFileText(const QString& folder, int error);

// ReplaceFile with the given bytes as the new contents.
void ReplaceFileContents(const QString& path, const QByteArray& bytes, const TFailureText& failureText);

} // namespace filereplace
