#pragma once
// What the whole-report check needs of the windows around it. The main window implements it
// (busy window, field colours, issues window); tests answer it with a scripted fake.
#include "services/OrderedMap.h"

#include <QString>

class CheckWindow {
public:
    virtual ~CheckWindow() = default;

    // The main window's loading becomes 4 and the busy window opens over it ("Check data...").
    virtual void showProcessing() = 0;
    // Closes the busy window; loading back to 0. Called once for every showProcessing.
    virtual void closeProcessing() = 0;

    // Every text field and text area of the main window: white background, black text.
    virtual void resetFieldColours() = 0;
    // Whether an issue key names a single-line text field of the main window (not a text area,
    // pop-up, radio button, check box or list, and not a text key such as "Sync Time earlier").
    virtual bool isTextField(const QString& key) const = 0;
    // The warning colours on that text field.
    virtual void markTextField(const QString& name) = 0;

    // The modal issues window listing the messages in the map's order; kind is "XML", "PDF" or
    // "PREVIEW". True after "Continue", false after "Cancel and Check Data".
    virtual bool showIssues(const OrderedMap& issues, const QString& kind) = 0;
};
