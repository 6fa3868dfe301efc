/*
 * Keeps a tab bar and a stack of pages on the same index. A click on a tab, a shortcut or a direct
 * setCurrentIndex() may start the change; signals connected in both directions carry it to the
 * other side and end there, since neither side emits for an index it already has. The bar lies on
 * top of the pages, so it is raised again whenever the stack or a resize could cover it.
 */
#include "settingswindow/TabPanel.h"

#include <QShortcut>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

TabPanel::TabPanel(const QStringList& captions, QWidget* parent)
    : PagePanel(int(captions.size()), parent)
    , bar_(new QTabBar(this))
{
    bar_->setObjectName(QStringLiteral("tabbar"));
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    // The tabs go in before the signals are connected, so filling the bar switches no page.
    for (const QString& c : captions)
        bar_->addTab(c);
    connect(bar_, &QTabBar::currentChanged, this, [this](int i) {
        if (i >= 0 && i < count())
            setCurrentIndex(i);
    });
    connect(this, &QStackedWidget::currentChanged, bar_, [this](int i) {
        bar_->setCurrentIndex(i);
        bar_->raise(); // the stack raises the page it shows, over the bar
    });
    bar_->raise();
    // Qt usually reports Shift+Tab as Key_Backtab, hence two entries for that direction.
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& [key, by] : keys) {
        auto* s = new QShortcut(key, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, by = by] { step(by); });
    }
}

void TabPanel::step(int by)
{
    const int n = count();
    // The added n keeps the result from going negative: with 5 pages, one step back from page 0
    // gives (-1 % 5 + 5) % 5 = 4. Without pages the modulo would divide by zero.
    if (n > 0)
        setCurrentIndex(((currentIndex() + by) % n + n) % n);
}

QString TabPanel::pageCaption(int i) const
{
    return bar_->tabText(i);
}

void TabPanel::resizeEvent(QResizeEvent* e)
{
    PagePanel::resizeEvent(e);
    const QSize hint = bar_->sizeHint();
    bar_->setGeometry((width() - hint.width()) / 2, 0, qMin(hint.width(), width()), hint.height());
    bar_->raise();
}

void TabPanel::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    // The frame starts just below the middle of the tabs: a bar 30 high gives top = 16.
    const int top = bar_->sizeHint().height() / 2 + 1;
    opt.rect = rect().adjusted(0, top, 0, 0);
    opt.shape = QTabBar::RoundedNorth;
    opt.tabBarSize = bar_->sizeHint();
    opt.tabBarRect = bar_->geometry();
    opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    p.drawPrimitive(QStyle::PE_FrameTabWidget, opt);
}
