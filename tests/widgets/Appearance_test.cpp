// Colours, fonts and faces the control factory gives controls, in both appearances.
#include "support/Contrast.h"
#include "widgets/ControlFactory.h"
#include "widgets/Controls.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// The base differs from the window colour, so a test can tell a field's own background (0x1E) from
// the window's (0x32), which a disabled field takes.
const QColor kDarkWindow(0x32, 0x32, 0x32), kDarkText(0xEE, 0xEE, 0xEE), kDarkBase(0x1E, 0x1E, 0x1E);

// The palette belongs to the whole application, so it is saved before a test and put back after
// it. A test may therefore end while still dark, even through a failed assertion, without changing
// the colours the next one starts from.
class AppearanceTest : public ::testing::Test {
protected:
    void SetUp() override { light_ = QApplication::palette(); }
    void TearDown() override { QApplication::setPalette(light_); }
    // Starts from the palette in force and replaces a few roles, so the rest, such as the disabled
    // text, keep their light values. Calling it twice gives the same palette.
    static void setDark()
    {
        QPalette p = QApplication::palette();
        for (auto g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::Window, kDarkWindow);
            p.setColor(g, QPalette::WindowText, kDarkText);
            p.setColor(g, QPalette::Text, kDarkText);
            p.setColor(g, QPalette::Base, kDarkBase);
        }
        // The disabled-field test compares a field's disabled background with this entry. The
        // groups set above don't reach it.
        p.setColor(QPalette::Disabled, QPalette::Window, kDarkWindow);
        QApplication::setPalette(p);
    }
    QPalette light_;
};
}

// Exact black as text and exact white as background are swapped, and just in those roles: white as
// text stays white. One step away is already a signal colour, so 0x000001 is kept as given.
TEST_F(AppearanceTest, PlainBlackAndWhiteFollowTheDarkPaletteSignalColoursStay)
{
    struct Case {
        const char* what;
        QColor given;
        bool text;     // text colour, else background
        QColor inDark; // invalid: the given colour
    } cases[] = {
        {"black text", Qt::black, true, kDarkText},
        {"white background", Qt::white, false, kDarkBase},
        {"red warning text", QColor(0xFF, 0x00, 0x00), true, {}},
        {"near-black signal text", QColor(0x00, 0x00, 0x01), true, {}},
        {"yellow warning background", QColor(0xFF, 0xFB, 0x00), false, {}},
        {"white text (stays white)", Qt::white, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget root;
        auto* field = new TextField(&root);
        const auto role = c.text ? QPalette::Text : QPalette::Base;
        c.text ? ControlFactory::setTextColour(field, c.given) : ControlFactory::setBackColour(field, c.given);
        EXPECT_EQ(field->palette().color(QPalette::Active, role), c.given);

        setDark(); // a switch after the colour was set
        EXPECT_EQ(field->palette().color(QPalette::Active, role), c.inDark.isValid() ? c.inDark : c.given);
        QWidget later;
        auto* other = new TextField(&later); // a colour set while dark
        c.text ? ControlFactory::setTextColour(other, c.given) : ControlFactory::setBackColour(other, c.given);
        EXPECT_EQ(other->palette().color(QPalette::Active, role), c.inDark.isValid() ? c.inDark : c.given);

        // The field must have kept the colour it was given, not its replacement: black text shown
        // as 0xEEEEEE in the dark has to come back black. The next case also needs the light
        // palette to start from.
        QApplication::setPalette(light_); // and back
        EXPECT_EQ(field->palette().color(QPalette::Active, role), c.given);
    }
}

TEST_F(AppearanceTest, DisabledFieldWithAWhiteBackgroundLooksDisabledInBothAppearances)
{
    // Light has to come first, as nothing in the loop undoes setDark().
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark)
            setDark();
        QWidget root;
        auto* field = new TextField(&root);
        ControlFactory::setBackColour(field, Qt::white);
        ControlFactory::setTextColour(field, Qt::black);
        field->setEnabled(false);
        const QPalette app = QApplication::palette();
        // Keeps the next comparison honest: if the application's disabled window colour were white
        // itself, a field left white would pass it.
        EXPECT_NE(field->palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(field->palette().color(QPalette::Disabled, QPalette::Base), app.color(QPalette::Disabled, QPalette::Window));
        EXPECT_EQ(field->palette().color(QPalette::Disabled, QPalette::Text), app.color(QPalette::Disabled, QPalette::Text));
        EXPECT_EQ(field->palette().color(QPalette::Active, QPalette::Base), dark ? kDarkBase : QColor(Qt::white));
    }
}

// A Qt child takes over its parent's font unless it has one of its own. The group's bold 14 pixel
// Arial must reach neither the control that asks for the system font nor the label that names no
// font, which gets 12 pixels and no bold.
TEST_F(AppearanceTest, SystemFontControlDoesNotInheritItsParentsFont)
{
    QWidget root;
    ControlRegistry reg;
    ControlFactory::create(reg, &root, control("grp", ControlKind::GroupBox, "", 10, 10, 300, 200).font("Arial", 14, true));
    auto* popup = ControlFactory::create(reg, &root, control("cbo", ControlKind::PopupMenu, "grp", 20, 30, 65, 20).systemFont());
    auto* arial = ControlFactory::create(reg, &root, control("lbl", ControlKind::Label, "grp", 20, 60, 65, 20));
    EXPECT_EQ(popup->font(), QApplication::font());
    EXPECT_FALSE(popup->font().bold());
    EXPECT_EQ(arial->font().pixelSize(), 12);
    EXPECT_FALSE(arial->font().bold());
}

TEST_F(AppearanceTest, BevelButtonWithAFaceDrawsThePictureOverTheWholeButton)
{
    QWidget root;
    auto* b = new BevelButton(&root);
    b->setGeometry(0, 0, 130, 21);
    b->setText("Outputs");
    b->setMenuItems({"Save PDF"});
    // The picture is narrower than the button, so it must be stretched. Drawn at its own 120
    // pixels in the middle of 130 it would cover columns 5 to 124 and miss both probes at 2 and
    // 127.
    QPixmap face(120, 24);
    face.fill(QColor(0x00, 0xC0, 0x00));
    b->setIcon(face);
    b->setIconAsFace(true);
    ControlFactory::setTextColour(b, Qt::black);
    const QImage shot = b->grab().toImage();
    // The face reaches the left and right edges; the caption is centred, the arrow at the right.
    EXPECT_EQ(QColor(shot.pixel(2, 3)), QColor(0x00, 0xC0, 0x00));
    EXPECT_EQ(QColor(shot.pixel(127, 3)), QColor(0x00, 0xC0, 0x00));
    // With no dark pixel found, right stays -1 and the assertion below stops the test before a
    // middle is worked out from meaningless ends. The scan leaves out the last 20 columns, so the
    // arrow can't pull the caption's middle to the right. Dark means a green part under 0x60,
    // between the black text's 0 and the face's 0xC0.
    int left = shot.width(), right = -1;
    for (int x = 0; x < shot.width() - 20; ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (QColor(shot.pixel(x, y)).green() < 0x60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "no caption drawn";
    // 65 is half of the 130 pixel width; the 6 pixels leave room for the shape of the letters.
    EXPECT_NEAR((left + right) / 2.0, 65, 6);
    bool arrow = false;
    for (int x = 110; x < 128; ++x)
        for (int y = 0; y < shot.height(); ++y)
            arrow = arrow || QColor(shot.pixel(x, y)).green() < 0x60;
    EXPECT_TRUE(arrow);
}

TEST_F(AppearanceTest, RadioAndHelpButtonOutlinesStandOutInTheDarkAppearance)
{
    {
        setDark();
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(120, 40);
        RadioButton radio(&window);
        radio.setText(QString()); // the outline alone
        radio.setGeometry(4, 4, 24, 20);
        QStyleOptionButton opt;
        opt.initFrom(&radio);
        // The style gives the rectangle in the radio button's own coordinates, while the picture
        // is of the window, hence the shift by the button's position (4, 4).
        const QRect indicator = radio.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, &radio)
                                    .translated(radio.pos());
        const int help = 22;
        QImage icon = helpButtonIcon(help).pixmap(help, help).toImage();
        const QColor behind = QApplication::palette().color(QPalette::Window);
        const QImage shot = window.grab().toImage();
        EXPECT_GE(strongestContrast(shot, indicator, behind), 3.0) << "radio button";
        // The icon's ring: its outer pixels, composed over the window.
        QImage over(icon.size(), QImage::Format_RGB32);
        over.fill(behind);
        // The painter is a temporary and ends with this statement, so the drawing is finished
        // before the pixels are read.
        QPainter(&over).drawImage(0, 0, icon);
        // For a size of 22 this is columns 0 to 3 of rows 9 to 12, where the ring crosses the left
        // edge at half height.
        EXPECT_GE(strongestContrast(over, QRect(0, help / 2 - 2, 4, 4), behind), 3.0) << "help button";
        // The face is the palette's, not a white disc on the dark window.
        EXPECT_LT(contrast(over.pixelColor(5, help / 2), behind), 1.5) << "help button face";
    }
}
