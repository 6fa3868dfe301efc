/*
 * Shows the main window's questions, messages, busy window and calendar as Qt widgets. The
 * question, message and calendar dialogs live on the stack and block the caller in exec() until
 * they close, while other events keep being handled. The busy window does not block: it is built
 * on the first showProcessing, only hidden by closeProcessing, reused for later texts and freed
 * with the host.
 */
#include "mainwindow/MainWindowHost.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

struct DefaultMainWindowHost::Processing {
    QWidget window;
    QLabel* text = nullptr;
    Processing()
    {
        window.setObjectName(QStringLiteral("win_processing_macOS"));
        window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window.setFixedSize(320, 70);
        auto* layout = new QVBoxLayout(&window);
        // The label is owned by window, so it goes with the struct and needs no delete.
        text = new QLabel(&window);
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(text);
    }
};

DefaultMainWindowHost::DefaultMainWindowHost()
    : processing_(nullptr)
{
}

DefaultMainWindowHost::~DefaultMainWindowHost()
{
    // Null when the busy window was never shown, which delete accepts.
    delete processing_;
}

MainWindowHost::Answer DefaultMainWindowHost::ask(QWidget* parent, const QString& message, const QString& explanation,
                                                  const QString& action, const QString& alternate)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.setInformativeText(explanation);
    QPushButton* act = box.addButton(action, QMessageBox::AcceptRole);
    // As the only button with RejectRole, the alternate is also what Qt takes for Escape or
    // closing the box, so both give Answer::Alternate.
    QPushButton* alt = alternate.isEmpty() ? nullptr : box.addButton(alternate, QMessageBox::RejectRole);
    box.setDefaultButton(alt ? alt : act);
    box.exec();
    if (box.clickedButton() == static_cast<QAbstractButton*>(act))
        return Answer::Action;
    if (alt && box.clickedButton() == static_cast<QAbstractButton*>(alt))
        return Answer::Alternate;
    return Answer::Cancel;
}

void DefaultMainWindowHost::message(QWidget* parent, const QString& text)
{
    QMessageBox box(parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.exec();
}

void DefaultMainWindowHost::showProcessing(const QString& text)
{
    if (!processing_)
        processing_ = new Processing;
    processing_->text->setText(text);
    processing_->window.show();
}

void DefaultMainWindowHost::closeProcessing()
{
    if (processing_)
        processing_->window.hide();
}

bool DefaultMainWindowHost::processingShown() const
{
    return processing_ && processing_->window.isVisible();
}

QDateTime DefaultMainWindowHost::calendar(QWidget* parent, const QPoint& topLeft, const QDateTime& date,
                                          const std::function<void(const QDate&)>& pick)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("win_Calendar"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* cal = new QCalendarWidget(&dialog);
    const QDate start = date.isValid() ? date.date() : QDate::currentDate();
    cal->setCurrentPage(start.year(), start.month());
    // Selects the first of the month, not the given day: for 17 March the calendar opens on March
    // with the 1st selected, and closing it untouched returns 1 March at midnight.
    cal->setSelectedDate(QDate(start.year(), start.month(), 1));
    layout->addWidget(cal);
    // pick runs while the dialog is still open. Capturing by reference is sound because exec()
    // returns before dialog and pick go out of scope.
    QObject::connect(cal, &QCalendarWidget::clicked, &dialog, [&](const QDate& day) {
        pick(day);
        dialog.accept();
    });
    dialog.move(topLeft);
    dialog.exec();
    return QDateTime(cal->selectedDate(), QTime(0, 0));
}
