#pragma once
// The issues window "Issues Racesheet": lists the issues the whole-report check found before an
// output, lets the user copy them, and answers whether to go on ("Continue") or go back to the
// form ("Cancel and Check Data"). A new window for every call; resizable, the list takes the growth.
#include "services/OrderedMap.h"

#include <QDialog>
#include <QList>
#include <QRect>

class Canvas;
class DialogHost;
class ListBox;
class QLabel;
class QPushButton;

class win_warning : public QDialog {
public:
    // Lists the values of the issues (in their order) under the sentence for the kind ("XML",
    // "PDF", "PREVIEW") and runs the window modally over the main window the host gives; true
    // only after "Continue".
    static bool ShowIssues(DialogHost& host, const OrderedMap& issues, const QString& kind);

    // Colour of a row's background by its parity and the appearance.
    static QColor StripeColour(int row, bool dark);

    // The window before its modal run (tests): built, opened and filled as ShowIssues does.
    static win_warning* build(DialogHost& host, const OrderedMap& issues, const QString& kind);

    void AutoFitColumn();
    bool action() const { return action_; }

    QPushButton* btn_cancelcheck() const;
    QPushButton* btn_continue() const;
    ListBox* lst_issues() const;
    QLabel* lbl_warning() const;
    Canvas* can_caution() const;
    QPushButton* btn_copy() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    explicit win_warning(DialogHost& host);
    void Layout();
    void _CreateControls0();
    void Event_Opening();
    void btn_cancelcheck_Pressed();
    void btn_continue_Pressed();
    void btn_copy_Pressed();
    void fill(const OrderedMap& issues, const QString& kind);

    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    struct Anchor {
        QWidget* control;
        QRect design;
        int edges;
    };
    DialogHost& host_;
    QList<Anchor> anchors_;
    bool action_ = false;
    OrderedMap RSIssues;
};
