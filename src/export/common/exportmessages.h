#pragma once
// The messages of one export run: "Fehler: " lines for records that were not
// exported, "Hinweis: " lines for records written without an optional item,
// and plain lines. Most messages are added once (a text already collected is
// not added again); line-bound ones every time. The dialog shows them at the
// end in the message list window.

#include "lib/runmessages.h"
#include "platform/rtl/sysutils.h"

class TExportMessages : public TRunMessages {
public:
    // Adds the line unless one that differs at most in letter case was
    // collected before; true when it was added.
    bool AddOnceIgnoringCase(const QString& line);
    // "Fehler: " / "Hinweis: " plus the text, once by default.
    void Error(const QString& text, bool once = true);
    void Hint(const QString& text, bool once = true);

    bool HasErrors() const;

    // Shows the lines in the message list window with the caption; nothing
    // when there are none. Answers whether the list was shown.
    bool Show(const QString& caption) const;
};

// A stored text as a message quotes it (a well's name, a parameter, a unit,
// a laboratory, a sample field's value): its line breaks and tabs made
// blanks, so one message stays one line in the list; every letter is kept.
// A text export names a well its file holds by the text the file holds
// (TTextExportWriter::Well), which is so already; a well it does not write
// (skipped, without data) by its stored name through this; the texts below
// name well and parameter through this.
QString MessageName(const QString& text);

// An analysis whose value is empty (NULL) is never written as a measured 0.
// A format that can mark a missing value writes it so and leaves the hint; one
// that cannot leaves the analysis out with the error. Both name the well, the
// sampling date and the parameter, and are added for every analysis.
QString AnalysisWithoutValueSkippedText(const QString& well, TDateTime date, const QString& parameter);
QString AnalysisWithoutValueWrittenText(const QString& well, TDateTime date, const QString& parameter);
