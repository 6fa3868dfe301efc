#pragma once
// What one run of the report writer or of the saving did: the text it made, the file it wrote, or
// why it failed.
#include <QString>

namespace XMLOperation {

struct XmlWriteResult {
    enum Outcome {
        Saved,     // the text is in the file at path
        Shown,     // the text went to the XML display window
        Cancelled, // the user cancelled the save dialog
        Failed     // nothing was shown or saved; errorString() says why
    };
    Outcome outcome = Failed;
    QString text; // the report text made (empty when it could not be made)
    QString path; // the file saved, or the one that could not be written; native separators
    QString error;

    bool saved() const { return outcome == Saved; }
    QString errorString() const { return error; }
};

}
