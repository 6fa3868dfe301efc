#pragma once
// The dark appearance for a test: the application's palette is dark while the object lives, and
// the palette before comes back at its end.
#include <QApplication>
#include <QPalette>
#include <QStyle>

class DarkAppearance {
public:
    DarkAppearance() : before_(QApplication::palette()) { QApplication::setPalette(palette()); }
    ~DarkAppearance() { QApplication::setPalette(before_); }
    DarkAppearance(const DarkAppearance&) = delete;
    DarkAppearance& operator=(const DarkAppearance&) = delete;

    // The style's palette with dark surfaces and light text.
    static QPalette palette()
    {
        QPalette p = QApplication::style()->standardPalette();
        p.setColor(QPalette::Window, QColor(45, 45, 45));
        p.setColor(QPalette::WindowText, Qt::white);
        p.setColor(QPalette::Base, QColor(30, 30, 30));
        p.setColor(QPalette::Text, Qt::white);
        p.setColor(QPalette::Button, QColor(60, 60, 60));
        p.setColor(QPalette::ButtonText, Qt::white);
        for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            p.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
        return p;
    }

private:
    QPalette before_;
};
