// The karlsruhe reader over the input read as a text file.
#include "fuzzsupport.h"
#include "import/stadtwerkekarlsruhe/stadtwerkekarlsruhereader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = fuzz::InputLines(data, size);
    try {
        TKarlsruheReader::Read(lines);
    } catch (const Exception&) {
    }
    return 0;
}
