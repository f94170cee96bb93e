#pragma once
// The TEIS 3 XML file as the import reads it: a flat list of items in
// document order, a start tag as its name, an end tag as "/" and its name,
// a text as the text without line breaks (a text of only blanks or of only
// "." adds nothing; empty-element tags, comments, processing instructions
// and the prolog add nothing). The text between two tags is one item, also
// when CDATA sections, comments or processing instructions split it
// ("AB<![CDATA[12]]>" and "Roh<!-- x -->wasser" are "AB12" and "Rohwasser"). An empty sample reference ("<PROBE/>",
// "<PROBE></PROBE>", "<PROBE>.</PROBE>") and the root's end tag are left
// out. A sample starts at every "PROBE" item and ends before the next one.
//
// A file that declares ISO-8859-1 is decoded as Windows-1252, of which
// ISO-8859-1 is the printable part: files of this program's own TEIS export
// hold Windows-1252 bytes under that declaration.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace teis3 {

// The item list of the file's bytes; Exception with a German message naming
// the file and the place when the bytes are no well-formed XML.
QStringList ReadItems(const QByteArray& bytes, const QString& fileName);
// The same for a file; EInOutError when it cannot be read.
QStringList ReadItemsFromFile(const QString& fileName);

// The position of every "PROBE" item, followed by the item count: sample k
// covers the items from entry k to entry k + 1 minus 1.
QList<int> SampleStarts(const QStringList& items);

// An element's text: the item after its start tag at pos, empty when that
// item is an end tag (the element was empty) or missing.
QString ElementText(const QStringList& items, int pos);

} // namespace teis3
