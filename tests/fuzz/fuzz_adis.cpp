// The adis reader over the input read as a text file.
#include "fuzzsupport.h"
#include "import/adis/adisreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = fuzz::InputLines(data, size);
    try {
        TADISReader::Read(lines);
    } catch (const Exception&) {
    }
    return 0;
}
