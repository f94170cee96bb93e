#pragma once
// A list of well IDs turned into the tail of an SQL condition on a well-ID
// column: an inline list " in (1,2,3)" or, for long lists on Oracle (and
// under a debugger, where the threshold is 10 instead of 1000), a subselect
// on the selection table AQX_UserSelection (User_ID, Well_ID, List_type),
// which it fills with one row per ID through the transaction handler.

#include "lib/intlist.h"

#include <QHash>
#include <QString>

enum TWellListType { wltSearch = 0, wltCommand = 1 };

class TWellListHandler {
public:
    TWellListHandler() = default;
    ~TWellListHandler() = default;
    TWellListHandler(const TWellListHandler&) = delete;
    TWellListHandler& operator=(const TWellListHandler&) = delete;
    static void Free(TWellListHandler*& instance);

    bool IsOracle() const { return FIsOracle; }
    void SetIsOracle(bool value) { FIsOracle = value; }
    int User_ID() const { return FUser_ID; }
    void SetUser_ID(int value) { FUser_ID = value; }
    TWellListType WellListType() const { return FWellListType; }
    void SetWellListType(TWellListType value) { FWellListType = value; }

    // The IDs joined by ",".
    QString ID_List() const;
    // Reset, then every integer item of the comma-separated text (other
    // items are skipped; duplicates stay).
    void SetID_List(const QString& value);
    int ListCount() const { return FIntList.IntCount(); }
    // The ID at the index, 0 outside the list.
    int IDFromIndex(int index) const;

    // Empties both lists, wltCommand; with the selection table in use its
    // rows of this user are deleted.
    void Reset();
    // With the selection table in use: deletes this user's rows of the
    // current list type.
    void ResetType();
    // Appends the ID unless it is in the list already.
    void AddToList(int id);
    void SaveList();
    void RestoreList();

    // Empty for an empty list; " in (...)" inline; or the subselect on the
    // selection table. The rows for one list of one user and type are
    // written once: asking again for the same list writes nothing; a changed
    // list replaces this user's rows of that type. When the rows cannot be
    // written the inline form is returned, so no well is lost.
    QString Condition();

    // The selection table is used (IsOracle, or a debugger is present).
    bool UsesSelectionTable() const;

private:
    int ListTypeValue() const { return FWellListType == wltCommand ? 1 : 0; }
    QString InlineCondition() const;

    TWellListType FWellListType = wltCommand;
    bool FIsOracle = false;
    int FUser_ID = 0;
    TIntList FIntList;
    TIntList FIntList2;
    // What the selection table holds for this handler, by list type:
    // "<user>|<ids>".
    QHash<int, QString> FWritten;
};

// The process-wide handler (created at start-up, freed at program end).
extern TWellListHandler* WellListHandler;
