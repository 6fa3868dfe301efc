/*
 * Gives lists of named controls a shared reaction to clicks, keys, text changes and loss of focus.
 * Each function looks its controls up in the window's registry at the moment of binding and
 * installs a lambda that refers to the window, so the window must outlive its handlers. Click, key
 * and focus reactions are assigned to the control's Hooks, while text changes are Qt connections
 * that end with windowWidget().
 */
#include "mainwindow/ControlFamilies.h"

#include "mainwindow/pages/PageWindow.h"
#include "widgets/ControlFactory.h"
#include "mainwindow/MainWindowContext.h"
#include "services/ClassLog.h"
#include "widgets/Controls.h"

namespace ControlFamilies {

void closeInfoOnClick(PageWindow& w, const QStringList& names)
{
    for (const auto& n : names)
        Hooks::of(w.registry().get<QWidget>(n)).mouseDown = [&w](int, int) {
            w.Close_InfoWindow();
            return false;
        };
}

void enterAsTab(PageWindow& w, const QStringList& names)
{
    for (const auto& n : names) {
        QWidget* c = w.registry().get<QWidget>(n);
        Hooks::of(c).keyDown = [&w, c](const QString& key) {
            w.EnterToTab(key, c);
            return false;
        };
    }
}

void resetColoursOnChange(PageWindow& w, const QStringList& names)
{
    for (const auto& n : names) {
        auto* f = w.registry().get<TextField>(n);
        QObject::connect(f, &QLineEdit::textChanged, w.windowWidget(), [&w, f] { w.Reset_Textfield_Colors(f); });
    }
}

void nationUpperCase(PageWindow& w, const QStringList& names)
{
    for (const auto& n : names) {
        auto* f = w.registry().get<TextField>(n);
        QObject::connect(f, &QLineEdit::textChanged, w.windowWidget(), [&w, f] {
            const QString upper = f->text().toUpper();
            // setText emits textChanged again, so this handler runs nested; the comparison stops
            // that after one round. Typing "aut" sets "AUT", whose own pass finds nothing to
            // change.
            if (upper != f->text())
                f->setText(upper);
            w.Reset_Textfield_Colors(f);
        });
    }
}

void logTextOnFocusLost(PageWindow& w, const QStringList& names)
{
    for (const auto& n : names) {
        QWidget* c = w.registry().get<QWidget>(n);
        const QString source = QStringLiteral("win_mainwindow.") + n + QStringLiteral(".FocusLost");
        Hooks::of(c).focusLost = [&w, c, source] {
            // The listed names must be line edits or plain text edits: a control that is not a
            // QLineEdit is taken for a QPlainTextEdit without a check.
            const QString text = dynamic_cast<QLineEdit*>(c) ? static_cast<QLineEdit*>(c)->text()
                                                              : static_cast<QPlainTextEdit*>(c)->toPlainText();
            if (ClassLog* l = w.context().log)
                l->LogDispatcher(ClassLog::DEBUG, source, QStringLiteral("text entered: ") + text);
        };
    }
}

}
