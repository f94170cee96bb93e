#pragma once
// The messages one import collects about single records, shown together at
// the end of the run. Most problems are added once (a text already in the
// list is not added again); line-bound problems (bad values, bad dates, line
// numbers) are added every time. Errors begin "Fehler: " (the record was not
// imported), hints "Hinweis: " (written without an optional item); texts that
// a format gives in its own form are added as they are.

#include "lib/runmessages.h"

#include <QList>

class TImportMessages : public TRunMessages {
public:
    enum TRepeat { Once, Always };

    // Adds the text as it is; with Once only when the list does not hold it yet.
    // True when the text was added.
    bool Add(const QString& text, TRepeat repeat = Always);
    // "Fehler: " / "Hinweis: " followed by the text.
    bool Error(const QString& text, TRepeat repeat = Always) { return Add(ErrorPrefix() + text, repeat); }
    bool Hint(const QString& text, TRepeat repeat = Always) { return Add(HintPrefix() + text, repeat); }
};

// File lines named in one message: "Zeile 7", or "Zeilen 3-5, 9" (runs of
// consecutive lines joined), in the order given.
QString LineNumbersText(const QList<int>& lines);
