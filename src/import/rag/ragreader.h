#pragma once
// Reader of the RAG laboratory files: semicolon-separated, a title line,
// then one analysis value per line; the lines of a sample are joined by the
// sample number of field 2, wherever in the file they stand. Samples come in
// the order of their first line, each with its lines in file order. The
// reader only reads: mapping and writing belong to the RAG import.

#include <QList>
#include <QString>
#include <QStringList>

class TImportFile;

struct TRAGLine {
    int LineNumber = 0;   // 1-based line of the file
    QStringList Fields;
    // Field n counted from 1; empty beyond the line's end.
    QString Field(int n) const { return n >= 1 && n <= Fields.size() ? Fields.at(n - 1) : QString(); }
};

struct TRAGSample {
    QString SampleNo;
    QList<TRAGLine> Lines;
};

struct TRAGFile {
    QList<TRAGSample> Samples;
    // Lines that end before their value field without the "NN" qualifier
    // ("Zeile %d: ..."): nothing of them can be imported.
    QStringList Problems;
};

class TRAGReader {
public:
    static constexpr QChar Separator = u';';
    // The field of the value; a line with fewer fields is cut.
    static constexpr int ValueField = 15;

    static TRAGFile Read(const TImportFile& file);
    static TRAGFile Read(const QStringList& lines);
};
