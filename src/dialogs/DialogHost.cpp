/*
 * Small helpers shared by the auxiliary windows: they choose colours and fonts, position windows,
 * build tooltips and report failures. Placing a window takes two steps: centredOver only computes
 * a point, and placeAt applies it. None of them keeps state, so what they return or do depends on
 * the arguments and, for the dark test, on the application's current palette.
 */
#include "dialogs/DialogHost.h"

#include "services/ErrorHook.h"
#include "services/UserDialogs.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QUrl>
#include <QWidget>
#include <cmath>

bool DialogSupport::isDarkAppearance()
{
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

QFont DialogSupport::arial(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// With a frame at left -100, width 201, and a window 300 wide, left is -100 - 49.5 = -149.5 and
// becomes -149; rounding down would give -150.
QPoint DialogSupport::centredOver(const QRect& frame, const QSize& own)
{
    const double left = frame.left() + (frame.width() - own.width()) / 2.0;
    const double top = frame.top() + frame.height() / 2.0 - own.height() / 2.0;
    return QPoint(int(std::trunc(left)), int(std::trunc(top)));
}

void DialogSupport::placeAt(QWidget* window, const QPoint& topLeft)
{
    // setGeometry excludes the title bar and border, whereas move() would place the outer frame at
    // the point.
    window->setGeometry(QRect(topLeft, window->size()));
}

void DialogSupport::missingControl(const char* windowName, const char* name)
{
    // The control template relies on this throw: it has no null check after the call.
    throw RuntimeException(QStringLiteral("%1 has no control %2").arg(QLatin1String(windowName), QLatin1String(name)), 0,
                           "NilObjectException");
}

QString DialogSupport::plainToolTip(const QString& text)
{
    if (text.isEmpty())
        return text;
    // The qt wrapper forces rich text, so the escaped characters are shown as typed instead of as
    // entities.
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

void DialogSupport::openOnDesktop(const QUrl& url, const std::function<bool(const QUrl&)>& open,
                                  UserDialogs::Handler& messages)
{
    if (open(url))
        return;
    if (url.isLocalFile())
        messages.message(QStringLiteral("No program could open the file\n") + QDir::toNativeSeparators(url.toLocalFile())
                         + QStringLiteral("\n\nPlease open it by hand."));
    else if (url.scheme() == QLatin1String("mailto"))
        messages.message(QStringLiteral("No mail program could be started for a message to\n") + url.path()
                         + QStringLiteral("\n\nPlease write to this address by hand."));
    else
        messages.message(QStringLiteral("No program could open the address\n") + url.toString()
                         + QStringLiteral("\n\nPlease open it in your web browser."));
}
