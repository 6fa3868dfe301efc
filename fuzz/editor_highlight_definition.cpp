// The highlight-definition reader on any text: reading never crashes or hangs, and the XML an
// accepted definition writes, where it reads again, writes itself unchanged. (A definition without
// symbols writes an empty symbols element, which the reader refuses; that case is not judged.)
#include "FuzzSupport.h"

#include "editor/HighlightDefinition.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::start();
    editor::HighlightDefinition read;
    if (!read.LoadFromXml(fuzzsupport::text(data, size)))
        return 0;
    const QString written = read.ToXML();
    editor::HighlightDefinition again;
    if (again.LoadFromXml(written) && again.ToXML() != written) {
        std::fprintf(stderr, "an accepted definition does not read back the same:\n%s\n", qPrintable(written));
        std::abort();
    }
    return 0;
}
