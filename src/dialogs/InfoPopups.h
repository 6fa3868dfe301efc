#pragma once
// The three information pop-ups beside the main window's help buttons: synchronisation, timers at
// the start, photo finish. Each opens at the lower right corner of its bevel help button, stays
// open (modeless) while the user works on, and closes at any press on it or at the next press of
// its help button. Background #E8F3FF, the window colour in the dark appearance.
#include <QWidget>

class Canvas;
class QPainter;

class InfoPopup : public QWidget {
public:
    enum Kind { Sync, TimerStart, PhotoFinish };

    // The open pop-up of the kind, else a new one (built, opened and placed, not yet shown).
    static InfoPopup* instance(Kind kind);
    // The open pop-up of the kind, or nullptr.
    static InfoPopup* find(Kind kind);
    // What a help button does: closes the open pop-up of its kind, else shows a new one.
    static void Toggle(Kind kind);
    // The application's "shown" flag of a kind of pop-up.
    static qint64& flagOf(Kind kind);

    Kind kind() const { return kind_; }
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
    explicit InfoPopup(Kind kind);
    void Layout();
    void _CreateControls0();
    void Event_Opening();
    void Paint(QPainter& g);
    qint64& flag() const;

    Kind kind_;
};
