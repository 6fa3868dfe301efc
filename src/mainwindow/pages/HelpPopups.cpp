/*
 * Opens and closes the information pop-ups on a button press, translating the caller's kind into
 * the window's own and reporting failures.
 */
#include "mainwindow/pages/HelpPopups.h"

#include "dialogs/InfoPopups.h"
#include "services/ErrorReporter.h"
#include "services/ErrorHook.h"

namespace {

InfoPopup::Kind shownKind(InformationPopups::Kind kind)
{
    switch (kind) {
    case InformationPopups::Kind::Sync:
        return InfoPopup::Sync;
    case InformationPopups::Kind::TimerStart:
        return InfoPopup::TimerStart;
    case InformationPopups::Kind::PhotoFinish:
        break;
    }
    // PhotoFinish arrives here through its break, as would a value outside the enumerators.
    return InfoPopup::PhotoFinish;
}

} // namespace

bool ShownInformationPopups::toggle(Kind kind)
{
    // Read before Toggle changes it: true means the pop-up was open, which tells press to zero its
    // shown entry.
    const bool open = windows_.find(shownKind(kind)) != nullptr;
    windows_.Toggle(shownKind(kind), shown(kind));
    return open;
}


void HelpPopups::press(InformationPopups& popups, InformationPopups::Kind kind, const QString& tag,
                       ErrorReporter& errors)
{
    try {
        // A pop-up closed here no longer counts as shown (an appearance change would reopen it).
        if (popups.toggle(kind))
            popups.shown(kind) = 0;
    } catch (const std::exception& e) {
        errors.report(e, tag);
    }
}
