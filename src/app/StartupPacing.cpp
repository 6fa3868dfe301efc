/*
 * Holds work back until the first frame is reached, and puts the busy window behind the same gate.
 * Before that, after() queues; reach() sets the flag and empties the queue, and from then on
 * after() posts to the event loop. A held show is marked by held_, which closeProcessing clears to
 * cancel it.
 */
#include "app/StartupPacing.h"

#include "app/FirstFrame.h"

#include <QTimer>

void FirstFramePacing::watch(QWidget* window, int atMostMs)
{
    FirstFrame::whenOnScreen(window, [this] { reach(); }, atMostMs);
}

void FirstFramePacing::after(QObject* context, std::function<void()> work)
{
    if (reached_)
        QTimer::singleShot(0, context, std::move(work));
    else
        held_.append({QPointer<QObject>(context), std::move(work)});
}

void FirstFramePacing::reach()
{
    reached_ = true;
    // Work held meanwhile may hold more; it runs after this.
    const auto held = std::exchange(held_, {});
    // Work whose context was destroyed while it waited is dropped.
    for (const auto& [context, work] : held)
        if (context)
            work();
}

void PacedMainWindowDialogs::showProcessing(const QString& text)
{
    if (pacing_.reached()) {
        DefaultMainWindowDialogs::showProcessing(text);
        return;
    }
    if (held_)
        return;
    held_ = true;
    pacing_.after(&life_, [this, text] {
        if (!std::exchange(held_, false))
            return; // closed meanwhile
        DefaultMainWindowDialogs::showProcessing(text);
    });
}

void PacedMainWindowDialogs::closeProcessing()
{
    held_ = false;
    DefaultMainWindowDialogs::closeProcessing();
}

bool PacedMainWindowDialogs::processingShown() const
{
    // A held show counts as shown, so callers see the same answer before and after the first
    // frame.
    return held_ || DefaultMainWindowDialogs::processingShown();
}
