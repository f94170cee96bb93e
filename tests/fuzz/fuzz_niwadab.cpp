// The niwadab reader over the input read as a text file.
#include "fuzzsupport.h"
#include "import/common/importfile.h"
#include "import/niwadab/niwadabreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = fuzz::InputLines(data, size);
    try {
        const TImportFile file = TImportFile::FromLines(lines);
        if (TNiWaDaBReader::IsNiWaDaBFile(file))
            for (int header : TNiWaDaBReader::IndexSamples(file))
                TNiWaDaBReader::ReadSample(file, header).Cut();
    } catch (const Exception&) {
    }
    return 0;
}
