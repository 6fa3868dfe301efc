#pragma once
// Loads the PDF engine module once, on the first PDF operation: from <program folder>/<libdir
// relative to bin>/racesheet, else from the program's own folder (the build tree).
#include <QString>

namespace pdfengine {
class Engine;

// The engine; nullptr when the module can't be loaded, with the reason in error.
Engine* engine(QString& error);

// Tests: the module file to load instead (empty: the usual places); what was loaded is dropped.
void setModuleFileForTests(const QString& file);
}
