#pragma once
// The output of a text export: lines gathered in memory and written once at
// the end, in Windows-1252 with every line ended by CR LF (unless a format
// says otherwise). The file is written beside the target first and replaces
// it only when the whole text was written, so a failed run leaves an existing
// file as it was.
//
// No text of the data may split a record or change in silence: a field made
// safe (the format's delimiter, CR, LF or tab become blanks) or a text with
// characters Windows-1252 cannot hold (written as "?") leaves one "Hinweis: "
// line in the run's messages, naming the text as written and the well the
// lines belong to; a text that needed both changes leaves one line too. The
// well is named as the file holds it, so each note stays one line.

#include <QChar>
#include <QString>
#include <QStringList>

class TExportMessages;

class TTextExportWriter {
public:
    void Clear() { FLines.clear(); }
    // A line as it stands; a text Windows-1252 cannot hold is noted.
    void Add(const QString& line);
    // The fields joined by the delimiter, each made safe first (Field).
    void AddFields(const QStringList& fields, QChar delimiter);
    // One field made safe for a record: the delimiter (when given), CR, LF
    // and tab become blanks, characters Windows-1252 cannot hold become "?"
    // (one for one, so a fixed width stays as it is). Each change is noted.
    QString Field(const QString& text, QChar delimiter = QChar());

    // The text as a field of the file holds it (Field without the note): the
    // delimiter (when given), CR, LF and tab as blanks, characters
    // Windows-1252 cannot hold as "?".
    static QString WrittenText(const QString& text, QChar delimiter = QChar());

    // Where the notes go (none: no notes) and the well the next lines belong
    // to (empty: none, for header lines). The well is kept as the file holds
    // it, written with the delimiter given (WrittenText); Well() gives it so
    // for the messages of the run that name a well the file holds. A well
    // the file does not hold is named by its stored name (MessageName).
    void SetNotes(TExportMessages* messages) { FNotes = messages; }
    void SetWell(const QString& well, QChar delimiter = QChar()) { FWell = WrittenText(well, delimiter); }
    const QString& Well() const { return FWell; }
    // The well of lines added after the first linesBefore as a message names
    // it: as the file holds it when some were added, else (the file holds
    // none of its lines) as stored, through MessageName.
    QString WellSince(int linesBefore, const QString& stored) const;

    int Count() const { return int(FLines.size()); }
    const QStringList& Lines() const { return FLines; }

    // Writes the lines, replacing the file. Throws EInOutError with a German
    // message naming the file when it cannot be written.
    void SaveToFile(const QString& path, bool crlf = true) const;

    // The notes' texts.
    static QString SeparatorsReplacedText(const QString& text, const QString& well);
    static QString NotInCodePageText(const QString& text, const QString& well);
    static QString SeparatorsAndCodePageText(const QString& text, const QString& well);

private:
    // The text as Windows-1252 holds it, noted when that is not the text.
    QString CodePageText(const QString& text);
    // The one note for a text written changed; none when nothing changed.
    void Note(const QString& written, bool separators, bool codePage);

    QStringList FLines;
    TExportMessages* FNotes = nullptr;
    QString FWell;
};
