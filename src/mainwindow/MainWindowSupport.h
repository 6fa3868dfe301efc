#pragma once
// Small helpers of the main window that other windows may share.
#include <QPixmap>
#include <QString>

class BevelButton;
class QDate;

namespace MainWindowSupport {
// Return (13), Enter (3) or line feed (10).
bool isConfirmingKey(const QString& key);
// A picture among the application's resources ("ZEV_42", "macbuttonlight", ...); null when missing.
QPixmap picture(const QString& name);
bool isDarkMode();
// Text colour and icon of the outputs button for the current appearance.
void styleOutputsButton(BevelButton* button);
// The season code of today: the year, or the next year from July on (from May on for GS).
QString currentSeason();
// "000#": at least four digits with leading zeros; "####": the digits alone.
QString zeroPadded4(qint64 n);
// The integer at the start of a text (after white space), 0 when there is none.
qint64 leadingInt(const QString& text);
}
