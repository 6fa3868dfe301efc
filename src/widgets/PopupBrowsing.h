#pragma once
// A closed pop-up menu and the keyboard. The arrow keys and Space open its list; other keys
// (typed letters, Home, End, page keys) still select a row in the closed pop-up, but such a
// change is browsing, not a choice: whoever moves the focus on after a choice asks here first.
class QWidget;

namespace PopupBrowsing {
// True while the pop-up changes its selection for a key pressed on it while closed.
bool byKeys(const QWidget* popup);
}
