#pragma once
// The three information pop-ups beside the main window's help buttons: synchronisation, timers at
// the start, photo finish. Each opens at the lower right corner of its bevel help button, stays
// open (modeless) while the user works on, and closes at any press on it or at the next press of
// its help button. Background #E8F3FF, the window colour in the dark appearance.
#include "dialogs/OneWindow.h"

#include <QWidget>

class Canvas;
class DialogHost;
class QPainter;

class InfoPopup : public QWidget {
public:
    enum Kind { Sync, TimerStart, PhotoFinish };

    // Built, opened and placed at the help button of the main window the host gives, not yet
    // shown; sets 'shown' to 1 now and to 0 when it closes ('shown' outlives the window).
    InfoPopup(Kind kind, DialogHost& host, qint64& shown);

    Kind kind() const { return kind_; }
    // Closed: on its way out (deleted later), no longer the open pop-up of its kind.
    bool isClosed() const { return closed_; }
    Canvas* canvas() const;
    // The heading and text blocks as painted: (baseline y, bold, text).
    struct Block {
        int y;
        bool bold;
        QString text;
    };
    static QList<Block> Blocks(Kind kind);
    // The main window's bevel help button that places the pop-up.
    static QString HelpButton(Kind kind);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Layout();
    void _CreateControls0();
    void Event_Opening(DialogHost& host);
    void Paint(QPainter& g);

    Kind kind_;
    qint64& shown_;
    bool closed_ = false;
};

// The pop-ups of the three kinds over the main window the host gives: one open of each kind.
class InfoPopupWindows {
public:
    explicit InfoPopupWindows(DialogHost& host) : host_(host) {}
    // The open pop-ups go with their owner (they write their flags).
    ~InfoPopupWindows();
    InfoPopupWindows(const InfoPopupWindows&) = delete;
    InfoPopupWindows& operator=(const InfoPopupWindows&) = delete;

    // The open pop-up of the kind, else a new one that keeps 'shown' (built, opened and placed,
    // not yet shown).
    InfoPopup* instance(InfoPopup::Kind kind, qint64& shown);
    // The open pop-up of the kind, or nullptr.
    InfoPopup* find(InfoPopup::Kind kind) const { return windows_[kind].find(); }
    // What a help button does: closes the open pop-up of its kind, else shows a new one.
    void Toggle(InfoPopup::Kind kind, qint64& shown);

private:
    DialogHost& host_;
    OneWindow<InfoPopup> windows_[3];
};
