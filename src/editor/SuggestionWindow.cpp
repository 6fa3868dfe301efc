/*
 * Shows completion options in a frameless list that takes the keyboard focus. The event filter on
 * the list sorts the keys: some cancel, some submit, the arrows stay with the list, and other text
 * is forwarded by message, after which the options are asked for again. submit() and cancel()
 * share one flag, so a window reports one outcome at most; both then start a short timer that
 * closes the window.
 */
#include "editor/SuggestionWindow.h"

#include "editor/Message.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace editor {

namespace {

int screenHeight()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

} // namespace

SuggestionWindow::SuggestionWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), list(new QListWidget(this))
{
    // Closing deletes the window, so it must be created with new and not be touched once closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(64, 64);
    resize(120, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    QFont font = list->font();
    font.setPointSize(11);
    list->setFont(font);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->installEventFilter(this);
    connect(list, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) { submit(item->text()); });
    closer.setSingleShot(true);
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, &QWidget::close);
}

std::shared_ptr<AutocompleteOptions> SuggestionWindow::requestOptions()
{
    Message m(this, this);
    m.AddInfo(1, SuggestionOptionsRequested);
    MessageCenter::sendMessage(m);
    // The reply is read as soon as sendMessage() returns, so it must be in the message by then;
    // without one the pointer is null.
    return m.Info(3).value<std::shared_ptr<AutocompleteOptions>>();
}

void SuggestionWindow::show(qint64 x, qint64 y)
{
    const auto options = requestOptions();
    if (!options)
        return;
    loadSuggestions(options->Options);
    const int screen = screenHeight();
    // Has to follow loadSuggestions(), which sets the height used here: on a screen 900 high, a
    // window 300 high asked for at y 700 moves up to 600.
    if (screen > 0 && screen < y + height())
        y = screen - height();
    move(int(x), int(y));
    QWidget::show();
    activateWindow();
    list->setFocus();
}

void SuggestionWindow::loadSuggestions(const QStringList& options)
{
    list->clear();
    const QFontMetrics metrics(QApplication::font());
    // Starts from the present width, so the window only widens: from 120, an option 150 wide makes
    // it 160, and a narrower list later keeps that.
    int width = this->width();
    for (const QString& option : options) {
        auto* item = new QListWidgetItem(option, list);
        item->setSizeHint(QSize(0, kRowHeight));
        const int w = metrics.horizontalAdvance(option);
        if (width < w)
            width = w + 10;
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
    // Ten options ask for 164 pixels; half the screen height is the limit.
    const int rows = list->count() * kRowHeight + 4;
    resize(width, int(std::min<double>(rows, screenHeight() / 2.0)));
}

bool SuggestionWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != list)
        return QWidget::eventFilter(watched, event);
    // The focus has already gone elsewhere, so it is not asked back. After a submit the shared
    // flag turns this into nothing.
    if (event->type() == QEvent::FocusOut) {
        cancel(false);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        cancel(true);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        submit(QString());
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return false;
    default:
        break;
    }
    QString text = key->text();
    // These keys carry no text of their own and would be dropped below like a modifier, so a
    // control character stands for each.
    switch (key->key()) {
    case Qt::Key_Home: text = QChar(1); break;
    case Qt::Key_End: text = QChar(4); break;
    case Qt::Key_PageUp: text = QChar(11); break;
    case Qt::Key_PageDown: text = QChar(12); break;
    default: break;
    }
    if (text.isEmpty())
        return false;   // a modifier alone
    Message forward(this, this);
    forward.AddInfo(1, SuggestionKeyForwarded);
    forward.AddInfo(2, text);
    MessageCenter::sendMessage(forward);
    // Asked only after the key was sent, so that the reply can take it into account; no reply or
    // an empty list cancels.
    const auto options = requestOptions();
    if (!options) {
        cancel(true);
        return true;
    }
    loadSuggestions(options->Options);
    if (list->count() == 0)
        cancel(true);
    return true;
}

void SuggestionWindow::submit(const QString& option)
{
    if (optionSubmitted)
        return;
    optionSubmitted = true;
    QString chosen = option;
    // An empty option means the selected row; with none selected, the empty text is what gets
    // sent.
    if (chosen.isEmpty() && list->currentItem() && list->currentItem()->isSelected())
        chosen = list->currentItem()->text();
    Message m(this, this);
    m.AddInfo(1, SuggestionOptionSubmitted);
    m.AddInfo(2, chosen);
    MessageCenter::sendMessage(m);
    // The timer fires from the event loop, so the handler that led here returns before the window
    // closes.
    closer.start();
}

void SuggestionWindow::cancel(bool focusBack)
{
    if (optionSubmitted)
        return;
    optionSubmitted = true;
    Message m(this, this);
    m.AddInfo(1, SuggestionCancelled);
    m.AddInfo(2, focusBack);
    MessageCenter::sendMessage(m);
    closer.start();
}

} // namespace editor
