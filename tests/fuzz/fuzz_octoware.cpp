// The octoware reader over the input read as a text file.
#include "fuzzsupport.h"
#include "import/octoware/octowarereader.h"

// Only input recognised as an octoware file is indexed into blocks; each block's header is read,
// then its tagged values, and an Exception ends the input quietly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = fuzz::InputLines(data, size);
    try {
        if (TOctowareReader::IsOctowareFile(lines))
            for (const TOctoProbeInfo& block : TOctowareReader::IndexOctoBlocks(lines)) {
                TOctowareReader::ReadHeader(block.FText, EncodeDate(2024, 5, 6));
                // FEnde is inclusive, so 3 to 5 visits three lines; the size test keeps at(i) in
                // range.
                for (int i = block.FAnfang; i <= block.FEnde && i < lines.size(); ++i)
                    if (TOctowareReader::HasTag(lines.at(i), TOctowareReader::ValueTag()))
                        TOctowareReader::ReadValue(TOctowareReader::AfterTag(lines.at(i), TOctowareReader::ValueTag()));
            }
    } catch (const Exception&) {
    }
    return 0;
}
