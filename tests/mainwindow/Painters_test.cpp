// The update badge and the calendar button faces, checked pixel by pixel on the rendered pictures.
#include "DarkAppearance.h"
#include "MainWindowFixture.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

namespace {

QString rgb(const QImage& img, int x, int y)
{
    const QColor c = img.pixelColor(x, y);
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Pixels darker (or lighter) than the face in the rectangle: the antialiased day number.
int ink(const QImage& img, const QRect& r, bool dark)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += dark ? img.pixelColor(x, y).lightness() < 100 : img.pixelColor(x, y).lightness() > 200;
    return n;
}

// Pixels of the colour in the rectangle.
int count(const QImage& img, const QRect& r, const QColor& colour)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

// Enlarged copies for a look by eye, only into a folder named by RACESHEET_SHOTS.
void save(const QImage& img, const char* name)
{
    const QString folder = qEnvironmentVariable("RACESHEET_SHOTS");
    if (!folder.isEmpty())
        img.scaled(img.size() * 8).save(folder + QLatin1Char('/') + QLatin1String(name));
}

TEST_F(MainWindowTest, UpdateBadgeIsOneSolidColour)
{
    QWidget canvas;
    canvas.resize(120, 40);
    QImage img(120, 40, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QPainter g(&img);
    w->Set_Background(2, &canvas, g, QString());
    g.end();
    save(img, "badge.png");
    EXPECT_EQ(count(img, img.rect(), QColor(255, 84, 77)), 120 * 40);
}

TEST_F(MainWindowTest, CalendarButtonFacesFollowStateAndAppearance)
{
    QPushButton button;
    button.resize(30, 24);
    const QColor red(255, 84, 77);
    const QDateTime before = QDateTime(QDate(2000, 1, 1), QTime(0, 0));

    w->setCalendarDate(before);
    QImage light = w->Set_Button_Background(&button, 0).toImage();
    save(light, "calendar_light_state0.png");
    ASSERT_EQ(light.size(), QSize(30, 24));
    EXPECT_EQ(rgb(light, 3, 10), "225,225,225");
    EXPECT_EQ(rgb(light, 10, 0), "173,173,173"); // the frame covers the band's first row
    for (int y = 1; y <= 5; ++y)
        EXPECT_EQ(rgb(light, 10, y), "255,84,77") << y;
    EXPECT_EQ(rgb(light, 0, 12), "173,173,173");
    EXPECT_EQ(rgb(light, 29, 12), "173,173,173");
    EXPECT_EQ(rgb(light, 12, 23), "173,173,173");
    EXPECT_GT(ink(light, QRect(6, 8, 18, 15), true), 0); // the day number
    EXPECT_EQ(ink(light, QRect(1, 6, 4, 17), true), 0);  // centred, not at the left edge
    EXPECT_EQ(w->calendarDate().date(), QDate::currentDate());

    const QImage pressed = w->Set_Button_Background(&button, 1).toImage();
    save(pressed, "calendar_light_state1.png");
    EXPECT_EQ(rgb(pressed, 2, 6), "224,224,224");   // trunc(241 * 18/24 + 173 * 6/24)
    EXPECT_EQ(rgb(pressed, 2, 22), "178,178,178");  // trunc(241 * 2/24 + 173 * 22/24)

    w->setCalendarDate(before);
    const QImage day = w->Set_DesktopButton_Background(&button, 2).toImage();
    save(day, "calendar_day_button.png");
    EXPECT_EQ(rgb(day, 10, 3), "225,225,225");
    EXPECT_EQ(count(day, day.rect(), red), 0);
    EXPECT_EQ(ink(day, day.rect(), true), 0);
    EXPECT_EQ(w->calendarDate(), before);

    const QImage dark = [&] {
        DarkAppearance appearance;
        return w->Set_Button_Background(&button, 0).toImage();
    }();
    save(dark, "calendar_dark_state0.png");
    EXPECT_EQ(rgb(dark, 3, 12), "108,108,108");
    EXPECT_EQ(rgb(dark, 0, 12), "108,108,108"); // no frame
    for (int y = 0; y <= 5; ++y)
        EXPECT_EQ(rgb(dark, 10, y), "255,84,77") << y;
    EXPECT_GT(ink(dark, QRect(6, 8, 18, 15), false), 0);

    EXPECT_TRUE(w->Set_Button_Background(nullptr, 0).isNull());
    EXPECT_TRUE(w->Set_DesktopButton_Background(nullptr, 2).isNull());
}

} // namespace
