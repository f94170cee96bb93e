// The rag reader over the input read as an import file (control characters
// removed as every import reads them).
#include "fuzzsupport.h"
#include "import/common/importfile.h"
#include "import/rag/ragreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = fuzz::InputLines(data, size);
    try {
        TRAGReader::Read(TImportFile::FromLines(lines));
    } catch (const Exception&) {
    }
    return 0;
}
