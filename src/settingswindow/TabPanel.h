#pragma once
// Tab panel: a page panel with a row of tabs along its top edge. Each page covers the whole panel,
// so controls placed in window coordinates keep their place; the tabs and the page frame are
// drawn over and behind them. The tab bar never takes the focus; Ctrl+Tab / Ctrl+PgDn and
// Ctrl+Shift+Tab / Ctrl+PgUp anywhere in the window step through the tabs, wrapping at the ends.
#include "widgets/Controls.h"

class QTabBar;

class TabPanel : public PagePanel {
public:
    TabPanel(const QStringList& captions, QWidget* parent = nullptr);
    QTabBar* tabBar() const { return bar_; }
    QString pageCaption(int i) const;
    // Shows the page `by` tabs further on (negative: back), wrapping at both ends.
    void step(int by);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QTabBar* bar_;
};
