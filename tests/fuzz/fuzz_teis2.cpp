// The teis2 reader over the input read as an import file.
#include "fuzzsupport.h"
#include "import/common/importfile.h"
#include "import/teis2/teis2reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = fuzz::InputLines(data, size);
    try {
        TTeis2Reader::Read(TImportFile::FromLines(lines));
    } catch (const Exception&) {
    }
    return 0;
}
