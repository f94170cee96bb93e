#pragma once
// The lock that lets the program's imports into one project database run one
// after another, also from programs on other machines (PostgreSQL) or from a
// second program on the same project file (SQLite). An import run holds it
// from before its first write to its end; the lock goes when the holder is
// destroyed, and when the program ends in any way:
//   PostgreSQL  a session advisory lock of the project connection, keyed by
//               the program's import class and the project's schema
//               (advisory locks are kept per database); the server drops it
//               with the session;
//   SQLite      an advisory lock (flock) on the file "<project file>.import-lock"
//               beside the file the project's path resolves to, which the
//               operating system releases with the program's open file; the
//               file itself stays, with the project file's permission bits.
// Other databases take no lock (TryAcquire always succeeds).
//
// Within one process two holders on different connections exclude each other
// as two programs do.

#include <QString>

class TADOConnection;

class TImportLock {
public:
    explicit TImportLock(TADOConnection* connection);
    ~TImportLock();
    TImportLock(const TImportLock&) = delete;
    TImportLock& operator=(const TImportLock&) = delete;

    // One try: true when this holder has the lock (now or already). Raises
    // Exception / EDatabaseError when the lock cannot be asked for (the
    // lock file cannot be opened, the statement was refused).
    bool TryAcquire();
    bool Held() const { return FHeld; }
    // Lets the lock go; a refused statement is passed over (the server drops
    // the lock with the session).
    void Release();

    // The lock file of an SQLite project file (beside the file its path
    // resolves to).
    static QString LockFileName(const QString& databaseFile);

private:
    TADOConnection* FConnection;
    bool FHeld = false;
    int FFile = -1; // SQLite: the open lock file
};
