// The lufa reader over the input read as a text file.
#include "fuzzsupport.h"
#include "import/lufa/lufareader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = fuzz::InputLines(data, size);
    try {
        TLufaReader::Read(lines);
    } catch (const Exception&) {
    }
    return 0;
}
