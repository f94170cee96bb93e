#include "import/teis3/teis3reader.h"

#include "platform/rtl/sysutils.h"
#include "platform/text/ansitext.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace teis3 {

namespace {

// The encoding the prolog declares, lower case; empty without one.
QString declaredEncoding(const QByteArray& bytes)
{
    static const QRegularExpression re(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(bytes.left(200)));
    return m.hasMatch() ? m.captured(1).trimmed().toLower() : QString();
}

bool isLatin1(const QString& encoding)
{
    return encoding == QLatin1String("iso-8859-1") || encoding == QLatin1String("iso8859-1")
        || encoding == QLatin1String("latin1") || encoding == QLatin1String("latin-1")
        || encoding == QLatin1String("windows-1252") || encoding == QLatin1String("cp1252");
}

// The text between two tags, read whole: its parts (plain text, CDATA
// sections, the text around a comment or processing instruction) are joined
// into one item. Parts of only blanks and line breaks before the first and
// after the last other part are the file's indentation and are left out;
// line breaks go. A text that is then empty or "." adds nothing.
class TTextParts {
public:
    void Add(const QXmlStreamReader& reader)
    {
        const QString part = reader.text().toString();
        if (reader.isWhitespace()) {
            if (!FText.isEmpty())
                FTrailing += part;
            return;
        }
        FText += FTrailing + part;
        FTrailing.clear();
    }
    void FlushInto(QStringList& scanned)
    {
        QString text = FText;
        FText.clear();
        FTrailing.clear();
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        if (!text.isEmpty() && text != QLatin1String("."))
            scanned << text;
    }

private:
    QString FText;     // from the first part that is not only blanks on
    QString FTrailing; // blanks after it, kept when another text follows
};

QStringList scan(QXmlStreamReader& reader, const QString& fileName)
{
    QStringList scanned;
    TTextParts text;
    // A start tag is added when the next part shows that the element was not
    // written as an empty-element tag ("<X/>" ends where it starts).
    QString pending;
    qint64 pendingAt = -1;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (pendingAt >= 0) {
            const bool selfClosing = token == QXmlStreamReader::EndElement && reader.characterOffset() == pendingAt;
            pendingAt = -1;
            if (selfClosing)
                continue;
            scanned << pending;
        }
        switch (token) {
        case QXmlStreamReader::StartElement:
            text.FlushInto(scanned);
            pending = reader.name().toString();
            pendingAt = reader.characterOffset();
            break;
        case QXmlStreamReader::EndElement:
            text.FlushInto(scanned);
            scanned << QLatin1Char('/') + reader.name().toString();
            break;
        case QXmlStreamReader::Characters:
            text.Add(reader);
            break;
        default:
            // Comments and processing instructions add nothing and do not
            // split the text around them.
            break;
        }
    }
    if (reader.hasError())
        throw Exception(Format(QStringLiteral("Die Datei \"%s\" ist keine gültige XML-Datei (Zeile %d, Spalte %d: %s)"),
                               {fileName, int(reader.lineNumber()), int(reader.columnNumber()), reader.errorString()}));
    return scanned;
}

} // namespace

QStringList ReadItems(const QByteArray& bytes, const QString& fileName)
{
    QStringList scanned;
    if (isLatin1(declaredEncoding(bytes))) {
        const QString text = ansitext::decode(bytes);
        QXmlStreamReader reader(text);
        scanned = scan(reader, fileName);
    } else {
        QXmlStreamReader reader(bytes);
        scanned = scan(reader, fileName);
    }

    QStringList items;
    const int last = int(scanned.size()) - 1; // the root's end tag stays out
    for (int i = 0; i < last; ++i) {
        if (scanned[i] == QLatin1String("PROBE") && i + 1 < last && scanned[i + 1] == QLatin1String("/PROBE")) {
            ++i;
            continue;
        }
        items << scanned[i];
    }
    return items;
}

QStringList ReadItemsFromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(Format(QStringLiteral("Die Datei \"%s\" kann nicht gelesen werden: %s"),
                                 {fileName, f.errorString()}));
    return ReadItems(f.readAll(), fileName);
}

QList<int> SampleStarts(const QStringList& items)
{
    QList<int> starts;
    for (int i = 0; i < items.size(); ++i)
        if (items[i] == QLatin1String("PROBE"))
            starts << i;
    starts << int(items.size());
    return starts;
}

QString ElementText(const QStringList& items, int pos)
{
    if (pos + 1 >= items.size() || items[pos + 1].startsWith(QLatin1Char('/')))
        return QString();
    return items[pos + 1];
}

} // namespace teis3
