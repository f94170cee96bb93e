// The teis3 reader over the input as the bytes of an XML file: the item
// list, the samples and every element text.
#include "fuzzsupport.h"
#include "import/teis3/teis3reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::EnsureApp();
    try {
        const QStringList items =
            teis3::ReadItems(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QStringLiteral("input.xml"));
        teis3::SampleStarts(items);
        for (int i = 0; i < items.size(); ++i)
            teis3::ElementText(items, i);
    } catch (const Exception&) {
    }
    return 0;
}
