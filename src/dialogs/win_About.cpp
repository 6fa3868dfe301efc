/*
 * Builds the About window in its constructor: controls at fixed positions first, then the opening
 * handlers, which look those controls up by object name and fill in logo, program name, version
 * and change log. Standard exceptions raised while the texts or the change log are filled go to
 * host_.report, so the window still opens. A press on the feedback address builds a mailto link
 * and passes it on to be opened, while a press that reaches the window itself closes it and so
 * deletes it.
 */
#include "dialogs/win_About.h"

#include "dialogs/DialogHost.h"
#include "services/AppResources.h"
#include "services/Config.h"
#include "services/ErrorHook.h"
#include "services/Paths.h"
#include "widgets/ControlFactory.h"
#include "widgets/Controls.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBrowser>
#include <QUrl>

namespace {

// One label of the layout. onCanvas picks its parent, and with it whether the position has to be
// converted; multiline turns word wrap on.
struct LabelSpec {
    const char* name;
    bool onCanvas;
    int left, top, width, height, size;
    bool multiline;
};

// Window content coordinates; the two labels on the canvas are moved into its coordinates.
const LabelSpec kLabels[] = {
    {"lbl_feedback", true, 146, 151, 95, 14, 10, false},
    {"lbl_email", true, 242, 151, 100, 14, 10, false},
    {"lbl_aboutcopyright", false, 146, 78, 314, 16, 10, false},
    {"lbl_about2", false, 146, 95, 325, 26, 10, true},
    {"lbl_about1", false, 146, 21, 287, 29, 24, false},
    {"lbl_version", false, 146, 54, 287, 18, 12, false},
    {"lbl_sendemail", false, 146, 122, 287, 30, 10, true},
};
// Top-left corner of the 512 by 512 canvas in window coordinates, so canvas point (140, 91) sits
// at the window's corner. Subtracting it converts a position: lbl_feedback at (146, 151) goes to
// (286, 242) on the canvas.
const QPoint kCanvasOrigin(-140, -91);

// First text of a label, chosen by its object name. A name that matches no test gets the last
// text, which among kLabels happens for lbl_sendemail alone. The texts of lbl_about1 and
// lbl_version last until lbl_about1_Opening replaces them.
QString designText(const QString& name)
{
    if (name == QLatin1String("lbl_feedback"))
        return QStringLiteral("Send a feedback to:");
    if (name == QLatin1String("lbl_email"))
        return Config::value(QStringLiteral("support_address"));
    if (name == QLatin1String("lbl_aboutcopyright"))
        return QStringLiteral("Copyright \u00A9 Timing Commission. All rights reserved.");
    if (name == QLatin1String("lbl_about2"))
        return QStringLiteral("Concept and rules: Timing Commission\nDevelopment: Racesheet team");
    if (name == QLatin1String("lbl_about1"))
        return QStringLiteral("App_name");
    if (name == QLatin1String("lbl_version"))
        return QStringLiteral("App_version");
    return QStringLiteral("Send all Racesheet XML files as email attachement to ")
        + Config::value(QStringLiteral("results_address"));
}

}

win_About::win_About(DialogHost& host, UserDialogs::Handler& messages, ProgramVersion version)
    : QDialog(nullptr), host_(host), messages_(messages), version_(std::move(version))
{
    // Qt deletes the window once a close is accepted, so it must be created with new and not be
    // used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    _CreateControls0();
    // Opening: the controls first, then the window.
    can_about_Opening();
    lbl_email_Opening();
    lbl_about1_Opening();
    html_changelog_Opening();
    Event_Opening();
}

void win_About::Layout()
{
    setObjectName(QStringLiteral("win_About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(460, 380);
    setWindowTitle(QStringLiteral("About Racesheet"));
}

void win_About::_CreateControls0()
{
    // Created before its siblings because Qt stacks later children above earlier ones. The canvas
    // reaches down to y = 421 in the window, past its lower edge, so labels and change log have to
    // lie on top of it.
    auto* canvas = new Canvas(this);
    canvas->setObjectName(QStringLiteral("can_about"));
    canvas->setBackdrop(QPixmap::fromImage(AppResources::Racesheet_Logo_512_sw()));
    canvas->setGeometry(QRect(kCanvasOrigin, QSize(512, 512)));
    canvas->setAttribute(Qt::WA_TranslucentBackground);

    for (const auto& s : kLabels) {
        auto* l = new Label(s.onCanvas ? static_cast<QWidget*>(canvas) : this);
        const QString name = QString::fromLatin1(s.name);
        l->setObjectName(name);
        ControlFactory::setTextColour(l, Qt::black);
        QPoint at(s.left, s.top);
        if (s.onCanvas)
            at -= kCanvasOrigin;
        l->setGeometry(QRect(at, QSize(s.width, s.height)));
        l->setFont(DialogSupport::arial(s.size));
        l->setWordWrap(s.multiline);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setText(designText(name));
    }
    // The label is looked up by name, so this has to follow the loop that creates it.
    Hooks::of(lbl_email()).mouseDown = [this](int, int) {
        lbl_email_MouseDown();
        return true; // the press stays with the link: the window stays open
    };

    auto* html = new QTextBrowser(this);
    html->setObjectName(QStringLiteral("html_changelog"));
    html->setGeometry(0, 175, 460, 205);
    // A click on a link inside the change log must not replace the page shown.
    html->setOpenLinks(false);
    html->setFrameShape(QFrame::NoFrame);
}

// Finds a child by type and object name and throws when there is none, so the accessors below do
// not return null. The names they pass must match those set in _CreateControls0 and kLabels.
template <class T>
T* win_About::control(const char* name) const
{
    T* c = findChild<T*>(QLatin1String(name));
    if (!c)
        throw RuntimeException(QStringLiteral("win_About has no control %1").arg(QLatin1String(name)), 0,
                               "NilObjectException");
    return c;
}

Canvas* win_About::can_about() const { return control<Canvas>("can_about"); }
Label* win_About::lbl_feedback() const { return control<Label>("lbl_feedback"); }
Label* win_About::lbl_email() const { return control<Label>("lbl_email"); }
Label* win_About::lbl_aboutcopyright() const { return control<Label>("lbl_aboutcopyright"); }
Label* win_About::lbl_about2() const { return control<Label>("lbl_about2"); }
Label* win_About::lbl_about1() const { return control<Label>("lbl_about1"); }
Label* win_About::lbl_version() const { return control<Label>("lbl_version"); }
Label* win_About::lbl_sendemail() const { return control<Label>("lbl_sendemail"); }
QTextBrowser* win_About::html_changelog() const { return control<QTextBrowser>("html_changelog"); }

QString win_About::VersionLine(const QString& versionNumber, qint64 build, qint64 stageCode)
{
    QString line = QStringLiteral("Version: ") + versionNumber + QStringLiteral(" (Build ") + QString::number(build)
        + QLatin1Char(')');
    if (stageCode == 2)
        line += QStringLiteral(" Beta");
    return line;
}

// Encoding both parts keeps spaces, brackets and characters such as & or ? from breaking the link.
// With version 6.4.3 and build 491 the subject ends in "%28Version%206.4.3%20Build%20491%29", and
// the @ of the address becomes %40.
QString win_About::FeedbackLink(const QString& address, const QString& versionNumber, qint64 build)
{
    const QString subject = QStringLiteral("Feedback Racesheet (Version ") + versionNumber + QStringLiteral(" Build ")
        + QString::number(build) + QLatin1Char(')');
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address))
        + QStringLiteral("?subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
}

// ---- opening handlers ----

void win_About::can_about_Opening()
{
    // The logo is painted, not shown as a backdrop.
    Canvas* c = can_about();
    // Cleared so that the canvas does not hold the logo a second time besides the one its paint
    // function draws.
    c->setBackdrop(QPixmap());
    c->paint = [](QPainter& g) { g.drawImage(0, 0, AppResources::Racesheet_Logo_512_sw()); };
    update();
}

void win_About::lbl_email_Opening()
{
    lbl_email()->setCursor(Qt::PointingHandCursor);
}

void win_About::lbl_about1_Opening()
{
    // Runs inside the constructor, where an escaping exception would abort the construction of the
    // window. After a failure the texts not yet replaced stay as designText gave them.
    try {
        lbl_about1()->setText(version_.name);
        lbl_version()->setText(VersionLine(version_.number, version_.build, version_.stage));
    } catch (const std::exception& e) {
        host_.report(e, QStringLiteral("win_About.lbl_about1.Opening"));
    }
}

void win_About::html_changelog_Opening()
{
    try {
        const QString path = Paths::resource(QStringLiteral("changelog.htm"));
        // Without the file the change log stays empty and nothing is reported.
        if (!path.isEmpty() && QFileInfo(path).isFile())
            html_changelog()->setSource(QUrl::fromLocalFile(path));
    } catch (const std::exception& e) {
        host_.report(e, QStringLiteral("win_About.html_changelog.Opening"));
    }
}

void win_About::Event_Opening()
{
    setWindowTitle(QString());
    // The size is already final here, as Layout fixed it at 460 by 380, so the centring over the
    // main window is right before the first show.
    const QRect main = host_.mainWindowFrame();
    DialogSupport::placeAt(this, DialogSupport::centredOver(main, size()));
}

bool win_About::lbl_email_MouseDown()
{
    const QString link = FeedbackLink(Config::value(QStringLiteral("support_address")), version_.number,
                                      version_.build);
    // FeedbackLink has already percent-encoded its parts, so the link is parsed as encoded;
    // encoding it again would turn %20 into %2520.
    DialogSupport::openOnDesktop(QUrl::fromEncoded(link.toLatin1()), [this](const QUrl& url) { return host_.openUrl(url); },
                                 messages_);
    return false;
}

void win_About::mousePressEvent(QMouseEvent* e)
{
    // A press on the window's own surface (the logo and the labels included) closes it.
    e->accept();
    close();
}
