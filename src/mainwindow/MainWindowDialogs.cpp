#include "mainwindow/MainWindowDialogs.h"

#include "dialogs/DialogHost.h"
#include "dialogs/win_Calendar.h"
#include "dialogs/win_processing_macOS.h"
#include "dialogs/win_warning.h"
#include "mainwindow/pages/HelpPopups.h"
#include "mainwindow/win_mainwindow.h"

#include <QMessageBox>
#include <QPushButton>
#include <cmath>

DefaultMainWindowDialogs::DefaultMainWindowDialogs(DialogHost& dialogs, UserDialogs::Handler& files, BusyWindow& busy)
    : dialogs_(dialogs), files_(files), busy_(busy)
{
}

DefaultMainWindowDialogs::~DefaultMainWindowDialogs() = default;

QWidget* DefaultMainWindowDialogs::over(QWidget* parent) const
{
    return parent ? parent->window() : window_.data();
}

MainWindowDialogs::Answer DefaultMainWindowDialogs::ask(QWidget* parent, const QString& message, const QString& explanation,
                                                  const QString& action, const QString& alternate)
{
    QMessageBox box(over(parent));
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.setInformativeText(explanation);
    QPushButton* act = box.addButton(action, QMessageBox::AcceptRole);
    QPushButton* alt = alternate.isEmpty() ? nullptr : box.addButton(alternate, QMessageBox::RejectRole);
    box.setDefaultButton(alt ? alt : act);
    box.exec();
    if (box.clickedButton() == static_cast<QAbstractButton*>(act))
        return Answer::Action;
    if (alt && box.clickedButton() == static_cast<QAbstractButton*>(alt))
        return Answer::Alternate;
    return Answer::Cancel;
}

void DefaultMainWindowDialogs::message(QWidget* parent, const QString& text)
{
    QMessageBox box(over(parent));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.exec();
}

QString DefaultMainWindowDialogs::saveFile(const QString& title, const QString& folder, const QString& suggestedName,
                                           const QString& filter)
{
    return files_.saveFile(title, folder, suggestedName, filter);
}

// The busy window picks its message from the main window's loading. While the main window is
// not on screen yet (its opening), the busy window is painted with it once the event loop runs.
void DefaultMainWindowDialogs::showProcessing(const QString&)
{
    busy_.Show(!window_ || window_->isVisible());
}

// Closes the window only: the main window resets its loading itself.
void DefaultMainWindowDialogs::closeProcessing()
{
    if (win_processing_macOS* w = busy_.find())
        w->close();
}

bool DefaultMainWindowDialogs::processingShown() const
{
    const win_processing_macOS* w = busy_.find();
    return w && w->isVisible();
}

// The calendar places itself under the date field and writes the picked day into it.
QDateTime DefaultMainWindowDialogs::calendar(QWidget*, const QPoint&, const QDateTime& date,
                                          const std::function<void(const QDate&)>&)
{
    win_Calendar* c = calendar_.get([this] { return new win_Calendar(dialogs_); });
    // Opened in the dark appearance it looks as after a change to it while open.
    if (auto* main = dynamic_cast<win_mainwindow*>(window_.data()); main && DialogSupport::isDarkAppearance())
        main->StyleCalendarDays(*c);
    DialogSupport::placeAt(c, c->PlaceUnderDateField());
    const double seconds = c->GetDate(date);
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000)));
}

bool DefaultMainWindowDialogs::showIssues(const OrderedMap& issues, const QString& kind)
{
    return win_warning::ShowIssues(dialogs_, issues, kind);
}

std::unique_ptr<InformationPopups> DefaultMainWindowDialogs::informationPopups()
{
    return std::make_unique<ShownInformationPopups>(dialogs_);
}
