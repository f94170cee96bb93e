// The labdues reader over the input read as an import file: the level
// records, and every line split and classed for both analysis files with
// the sample dates read.
#include "fuzzsupport.h"
#include "import/common/importfile.h"
#include "import/labdues/labduesreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = fuzz::InputLines(data, size);
    try {
        const TImportFile file = TImportFile::FromLines(lines);
        TLabduesReader::ReadLevels(file);
        for (int i = 0; i < file.Count(); ++i) {
            const TLabduesLine line = TLabduesReader::SplitLine(file.Line(i), TImportFile::LineNumber(i));
            for (TLabduesAnalysisFile format : {TLabduesAnalysisFile::Groundwater, TLabduesAnalysisFile::DrinkingWater})
                if (TLabduesReader::Kind(format, line) == TLabduesRecordKind::Sample) {
                    TDateTime date = 0;
                    QString problem;
                    TLabduesReader::SampleDate(line.Field(5), date, problem);
                }
        }
    } catch (const Exception&) {
    }
    return 0;
}
