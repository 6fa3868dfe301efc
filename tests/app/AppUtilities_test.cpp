/*
 * Exercises the App helpers for window corners, seasons, tab order, the issue mail, documents and
 * menu icons, plus the cached pictures and PDFs, mostly by direct calls on hand-made values. Where
 * a helper reads process-wide state, such as settings, resource caches, the shared log or the
 * palette, the test sets that state, calls the helper and resets it for the tests that follow. A
 * recorder stands in for the desktop and the message box, so opened URLs and messages can be
 * compared as data.
 */
#include "ProgramApplication.h"

#include "app/App.h"
#include "support/TestDatabase.h"
#include "support/TestLists.h"
#include "app/MenuBar_Racesheet.h"
#include "data/ClassDatabaseOperation.h"
#include "services/AppState.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "services/AppResources.h"
#include "services/Paths.h"
#include "services/UserDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

using Screens = QList<App::ScreenArea>;

namespace {
// The whole screen comes first, then the part windows may use: here rows 25 to 900, below a strip
// of 25 pixels.
const App::ScreenArea laptop{QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 875)};
const App::ScreenArea right{QRect(1440, 0, 1920, 1080), QRect(1440, 40, 1920, 1040)};
}

TEST(WindowPlacement, ScreenOfAPointCountsEdgesAndGivesSharedEdgesToTheLowerNumber)
{
    // The position in this list is the screen number that ScreenFromXY returns; x 1440 belongs to
    // both screens, and 0 wins.
    const Screens two{laptop, right};
    struct Case {
        qint64 x, y, screen;
    } cases[] = {
        {0, 0, 0},      {1440, 900, 0}, // right/bottom edge still on screen 0
        {1440, 10, 0},  // shared edge
        {1441, 10, 1},  {3360, 1080, 1}, {3361, 10, -1}, {-1, 10, -1}, {500, 901, -1},
    };
    // Edges count as left + width, so 1440 is still on screen 0, whereas QRect::right() would end
    // it at 1439. A point on no screen gives -1.
    for (const auto& c : cases)
        EXPECT_EQ(App::ScreenFromXY(two, c.x, c.y), c.screen) << c.x << "," << c.y;
    EXPECT_EQ(App::ScreenFromXY(Screens{}, 0, 0), -1);
}

TEST(WindowPlacement, ACornerOnNoScreenIsClampedIntoTheNearestAvailableArea)
{
    // With this size on the laptop screen a pulled-in corner lies between x 0 and 1440 - 900 = 540
    // and between y 25 and 900 - 670 = 230. So (500, 2000) keeps its x and only y drops to 230.
    const QSize size(900, 670);
    const App::ScreenArea dockLeft{QRect(0, 0, 1440, 900), QRect(70, 25, 1370, 875)};
    struct Case {
        Screens screens;
        // The corner alone decides whether anything moves. In the last case the limits cross, 800
        // - 900 = -100 against 0, and the left and top limits must win so that the window's corner
        // stays visible.
        QPoint corner, expected;
    } cases[] = {
        {{laptop}, {100, 100}, {100, 100}},          // on the screen: unchanged
        {{laptop}, {1400, 880}, {1400, 880}},        // on the screen even if it reaches beyond
        {{laptop}, {-300, -50}, {0, 25}},
        {{laptop}, {3000, 2000}, {1440 - 900, 900 - 670}},
        {{laptop}, {500, 2000}, {500, 900 - 670}},
        {{dockLeft}, {-300, 100}, {70, 100}},        // never under the dock
        {{laptop, right}, {-300, 10}, {0, 25}},      // screen 0 is nearest
        {{laptop, right}, {2000, 1200}, {2000, 1080 - 670}},
        {{laptop, right}, {4000, -500}, {3360 - 900, 40}},
        {{{QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)}}, {-10, -10}, {0, 0}}, // larger than the area
    };
    for (const auto& c : cases)
        EXPECT_EQ(App::PlaceCorner(c.screens, c.corner, size), c.expected)
            << c.corner.x() << "," << c.corner.y();
    // Without a screen there is nothing to clamp to, so the corner comes back as given.
    EXPECT_EQ(App::PlaceCorner(Screens{}, QPoint(-5, -5), size), QPoint(-5, -5));
}

// A season carries the year it ends in: with AL, 30 June 2024 gives 2024 and 1 July gives 2025. GS
// turns on 1 May. The sector is compared with its case, so "gs" on 1 May 2024 still follows the
// July rule.
TEST(Season, TurnsInJulyAndInMayForGrassSkiing)
{
    struct Case {
        QDate day;
        const char* sector;
        const char* season;
    } cases[] = {
        {{2024, 6, 30}, "AL", "2024"}, {{2024, 7, 1}, "AL", "2025"}, {{2024, 12, 31}, "AL", "2025"},
        {{2025, 1, 1}, "AL", "2025"},  {{2024, 4, 30}, "GS", "2024"}, {{2024, 5, 1}, "GS", "2025"},
        {{2024, 6, 30}, "", "2024"},   {{2024, 7, 1}, "", "2025"},    {{2024, 5, 1}, "gs", "2024"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(App::SeasonFor(c.day, c.sector), c.season) << c.day.toString(Qt::ISODate).toStdString();
}

TEST(Season, CurrentSeasonReadsTheSectorFromTheSettings)
{
    // The expected values come from SeasonFor with today's date, so the test does not depend on
    // the day it runs.
    const QDate today = QDate::currentDate();
    ClassSettings::ClearItems();
    EXPECT_EQ(App::GetCurrentseason(), App::SeasonFor(today, "")); // no settings: July turn
    ClassSettings::SetItems(OrderedMap{{"sector", "GS"}});
    EXPECT_EQ(App::GetCurrentseason(), App::SeasonFor(today, "GS"));
    ClassSettings::SetItems(OrderedMap{{"sector", "AL"}});
    EXPECT_EQ(App::GetCurrentseason(), App::SeasonFor(today, "AL"));
    ClassSettings::ClearItems();
}

// Both searches begin at 0 instead of the first element. That is why {-5, -3} has the maximum 0
// and {3, 8, 1} the minimum 0.
TEST(Utilities, MaxAndMinStartFromZero)
{
    EXPECT_EQ(App::Get_Max_Array({}), 0);
    EXPECT_EQ(App::Get_Max_Array({3, 8, 1}), 8);
    EXPECT_EQ(App::Get_Max_Array({-5, -3}), 0);
    EXPECT_EQ(App::Get_Min_Array({}), 0);
    EXPECT_EQ(App::Get_Min_Array({3, 8, 1}), 0);
    EXPECT_EQ(App::Get_Min_Array({-2, 4}), -2);
}

TEST(Utilities, CopyDictionaryKeepsOrderAndIsIndependent)
{
    EXPECT_TRUE(App::CopyDictionary(nullptr).isEmpty());
    OrderedMap src{{"z", 1}, {"a", "x"}, {"m", true}};
    OrderedMap copy = App::CopyDictionary(&src);
    EXPECT_EQ(copy.keys(), QStringList({"z", "a", "m"}));
    EXPECT_EQ(copy, src);
    // One change on each side after copying: the new key must not reach the source, and the
    // removal must not reach the copy.
    copy.insert("new", 2);
    src.remove("a");
    EXPECT_EQ(copy.keys(), QStringList({"z", "a", "m", "new"}));
    EXPECT_EQ(src.keys(), QStringList({"z", "m"}));
}

TEST(TabOrder, MapHoldsTabStopFieldsByIndexFirstOneWinsOthersNever)
{
    QWidget w;
    // Gives the control to w, which deletes it at the end of the test, and sets the TabIndex
    // property that becomes its key in the map.
    auto add = [&](QWidget* c, qint64 index) {
        c->setParent(&w);
        c->setProperty("TabIndex", index);
        return c;
    };
    QWidget* t22 = add(new QLineEdit, 22);
    QWidget* t11 = add(new QLineEdit, 11);
    // ClickFocus lacks the tab-focus bit, so index 5 must be missing from the map.
    QWidget* noStop = add(new QLineEdit, 5);
    noStop->setFocusPolicy(Qt::ClickFocus);
    // StrongFocus includes tab focus, yet the label stays out: the kind of control counts as well
    // as its policy. The radio button at 7 is left out too.
    QWidget* label = add(new QLabel("x"), 6);
    label->setFocusPolicy(Qt::StrongFocus);
    add(new QRadioButton, 7);
    QWidget* check = add(new QCheckBox, 12);
    // Being hidden or disabled does not remove a control from the map, so index 21 is expected
    // below.
    QWidget* hidden = add(new QComboBox, 21);
    hidden->hide();
    hidden->setEnabled(false);
    QWidget* first30 = add(new QTextEdit, 30);
    add(new QPushButton, 30); // same index: never reached
    QWidget* list = add(new QListWidget, 40);

    const QMap<qint64, QWidget*> map = App::GetTabWindowControls(&w);
    // QMap sorts its keys, so 11 comes before 22 although 22 was added first.
    EXPECT_EQ(map.keys(), QList<qint64>({11, 12, 21, 22, 30, 40}));
    EXPECT_EQ(map.value(11), t11);
    EXPECT_EQ(map.value(12), check);
    EXPECT_EQ(map.value(21), hidden);
    EXPECT_EQ(map.value(22), t22);
    EXPECT_EQ(map.value(30), first30);
    EXPECT_EQ(map.value(40), list);

    QWidget empty;
    EXPECT_TRUE(App::GetTabWindowControls(&empty).isEmpty());
    EXPECT_THROW(App::GetTabWindowControls(nullptr), std::invalid_argument);
}

TEST(IssueReport, MailtoLinkCarriesSubjectAndBodyPercentEncoded)
{
    // The paths hold a space and an umlaut to test the encoding.
    App::BugreportFacts f;
    f.address = "support@example.org";
    f.program = "Racesheet";
    f.version = "6.4.3";
    f.build = "491";
    f.settingsPath = "/home/anna/My Files/Racesheet/racesheet.xml";
    f.logPath = "/home/anna/Zürich/racesheet.log";
    f.databasePath = "";
    f.os = "Linux-6.1 (Intel)";
    const QString link = App::BugreportLink(f);

    ASSERT_TRUE(link.startsWith("mailto:support%40example.org?subject=")) << link.toStdString();
    // Cuts the link at its two markers: the subject is what lies between "?subject=" and "&body=",
    // the body is the rest.
    const QString subject = link.section("?subject=", 1).section("&body=", 0, 0);
    const QString body = link.section("&body=", 1);
    EXPECT_EQ(subject, "Report%20of%20an%20issue%20for%20Racesheet%20%28Version%206.4.3%20Build%20491%29");
    EXPECT_FALSE(body.contains(' '));
    EXPECT_FALSE(body.contains('\n'));
    // Decoding the percent signs and reading the bytes as UTF-8 must give back the exact text; the
    // ü, for instance, travels as %C3%BC. A path that is not set still keeps its line.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(body.toLatin1())),
              "\n\n\n\n\n\n"
              "=================================================================\n"
              "Report of an issue for  Racesheet (Version 6.4.3 Build 491) \n"
              "settings file path: /home/anna/My Files/Racesheet/racesheet.xml\n"
              "log file path: /home/anna/Zürich/racesheet.log\n"
              "local DB path: \n"
              "\n"
              "Linux-6.1 (Intel)");
    // The link survives the URL parser unchanged.
    EXPECT_EQ(QString::fromLatin1(QUrl::fromEncoded(link.toLatin1(), QUrl::StrictMode).toEncoded()), link);
}

namespace {
// Serves as both the desktop and the dialog handler, which is why the tests pass the same object
// twice to OpenDocument.
struct Recorder : DesktopServices, UserDialogs::Handler {
    QList<QUrl> urls;
    QStringList messages;
    bool opens = true; // false: no program for any kind
    bool openUrl(const QUrl& url) override
    {
        // Noted before answering, so a refused opening leaves its URL in the list too.
        urls << url;
        return opens;
    }
    void message(const QString& text) override { messages << text; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
};
}

TEST(Documents, EachOpeningRewritesTheCopyAndOpensIt)
{
    QTemporaryDir dir;
    Recorder desktop;
    // The old copy has 43 bytes and the new one 17, so a write that did not truncate the file
    // would leave a tail of old text.
    QFile old(dir.filePath("RacesheetUserManual.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older and much longer copy of the manual");
    old.close();

    // The zero byte in the middle would end a C string early, hence the explicit length; the - 1
    // drops only the terminator the literal adds.
    const char pdf[] = "%PDF-1.4\r\n\0\xff\x80 end";
    const QByteArray bytes(pdf, sizeof pdf - 1);
    EXPECT_TRUE(App::OpenDocument(dir.path(), "RacesheetUserManual.pdf", bytes, desktop, desktop));
    QFile f(dir.filePath("RacesheetUserManual.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    ASSERT_EQ(desktop.urls.size(), 1);
    EXPECT_EQ(desktop.urls[0], QUrl::fromLocalFile(dir.filePath("RacesheetUserManual.pdf")));
    EXPECT_TRUE(desktop.messages.isEmpty());
}

TEST(Documents, FailuresAreToldAndNothingOpens)
{
    Recorder desktop;
    App::OpenDocument("", "RacesheetXMLdescription.pdf", "x", desktop, desktop);
    QTemporaryDir dir;
    // A folder cannot be opened for writing as a file, so this call ends in the write message,
    // while the call above ends in the open message.
    QDir(dir.path()).mkdir("RacesheetXMLdescription.pdf"); // a folder where the file should go
    App::OpenDocument(dir.path(), "RacesheetXMLdescription.pdf", "x", desktop, desktop);
    EXPECT_EQ(desktop.messages,
              QStringList({"Could not open a temporary pdf file.", "Could not write a temporary pdf file."}));
    EXPECT_TRUE(desktop.urls.isEmpty());
}

// The message names the file as the user finds it, not as a URL.
TEST(Documents, ADocumentTheDesktopCannotOpenIsNamedByItsPath)
{
    QTemporaryDir base;
    // In a URL the spaces, the ü and the # would appear as percent codes, so a message built from
    // the URL would not match this path.
    const QString dir = base.filePath("Zürich Berichte #1");
    ASSERT_TRUE(QDir().mkpath(dir));
    Recorder desktop;
    desktop.opens = false;
    // The result is true although no program took the file; only the message tells the user.
    EXPECT_TRUE(App::OpenDocument(dir, "RacesheetUserManual.pdf", "x", desktop, desktop));
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0], "No program could open the file\n"
                                       + QDir::toNativeSeparators(dir + "/RacesheetUserManual.pdf")
                                       + "\n\nPlease open it by hand.");
    EXPECT_TRUE(QFile::exists(dir + "/RacesheetUserManual.pdf")); // left there to be opened
}

TEST(Resources, EveryPictureAndBothDocumentsAreBuilt)
{
    // Forces fresh loading, so pictures kept by an earlier test cannot hide a missing one.
    AppResources::resetCaches();
    EXPECT_EQ(AppResources::pictureNames().size(), 44);
    for (const QString& name : AppResources::pictureNames())
        EXPECT_FALSE(AppResources::picture(name).isNull()) << name.toStdString();
    EXPECT_EQ(AppResources::Load_16().size(), QSize(16, 16));
    EXPECT_EQ(AppResources::check_20().size(), QSize(20, 20));
    EXPECT_EQ(AppResources::Racesheet_Logo_512_sw().size(), QSize(512, 512));
    for (const QByteArray& doc : {AppResources::Usermanual(), AppResources::XMLdescription()})
        EXPECT_TRUE(doc.startsWith("%PDF-"));
}

TEST(Resources, PicturesAreKeptOnceLoadedAndRetriedUntilThenDocumentsLookedForOnce)
{
    QTemporaryDir dir;
    // Points the loader at an empty folder. The caches must be dropped as well, or items loaded
    // earlier would answer in its place.
    qputenv("RACESHEET_RESOURCES", dir.path().toUtf8());
    AppResources::resetCaches();

    // Both lookups miss, but only the document's miss is remembered: once the files are copied in,
    // the picture loads while the manual stays empty.
    EXPECT_TRUE(AppResources::debug_16w().isNull());
    EXPECT_TRUE(AppResources::Usermanual().isEmpty());
    const QString real = QCoreApplication::applicationDirPath() + "/../Resources/";
    ASSERT_TRUE(QFile::copy(real + "debug_16w.png", dir.filePath("debug_16w.png")));
    ASSERT_TRUE(QFile::copy(real + "Usermanual.pdf", dir.filePath("Usermanual.pdf")));
    // Seven bytes with a line break, a zero and a non-ASCII value, which must come back unchanged.
    // The template was not asked for before, so its first lookup finds the file.
    const QByteArray bytes("a\r\nb\0c\xfe", 7);
    QFile t(dir.filePath("zev_template_p.pdf"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(bytes);
    t.close();

    const QImage first = AppResources::debug_16w();
    EXPECT_FALSE(first.isNull());
    // With the file gone only the cache can answer, and an equal cacheKey shows that it is the
    // same image and not a second load.
    QFile::remove(dir.filePath("debug_16w.png"));
    EXPECT_EQ(AppResources::debug_16w().cacheKey(), first.cacheKey());
    EXPECT_TRUE(AppResources::debug_16().isNull()); // a cache of its own
    EXPECT_TRUE(AppResources::Usermanual().isEmpty()); // looked for once per run
    EXPECT_EQ(AppResources::zev_template_p(), bytes);

    // Unsetting the variable brings back the usual folder; the reset drops the remembered miss and
    // this test's files.
    qunsetenv("RACESHEET_RESOURCES");
    AppResources::resetCaches();
}

// The local database is located once a process: the test runs in a process of its own, where
// nothing has located it yet.
TEST(IssueReport, BeforeTheLocalDatabaseIsLocatedThereIsNoLinkAfterwardsItNamesTheFiles)
{
    // Where this answers false the body is skipped, since an earlier test in that process may have
    // located the database.
    if (!ProgramApplication::runHere())
        return;
    ASSERT_TRUE(ClassDatabaseOperation::SQLite_databasefile().isEmpty());
    EXPECT_THROW(App::CurrentBugreportLink(), RuntimeException);
    ClassDatabaseOperation db{testDatabaseSources(), testLists()};
    ASSERT_TRUE(db.SQLite_CheckDB());
    const QString body = QString::fromUtf8(
        QByteArray::fromPercentEncoding(App::CurrentBugreportLink().section("&body=", 1).toLatin1()));
    const QString dbPath = ClassDatabaseOperation::SQLite_databasefile();
    EXPECT_TRUE(body.contains("\nsettings file path: \n")) << body.toStdString(); // no settings file yet
    // The line breaks on both sides make the path match as a whole line, not as part of a longer
    // one.
    EXPECT_TRUE(body.contains("\nlocal DB path: " + QDir::toNativeSeparators(dbPath) + "\n\n"))
        << body.toStdString();
}

TEST(Appearance, DarkModeGivesTheElevenItemsTheirWhiteVariantQuitKeepsItsIcon)
{
    MenuBar_Racesheet menuBar;
    MenuBar_Racesheet* bar = &menuBar;
    // Draws the item's icon at 16 by 16 and converts it to the expected picture's format, because
    // images of different formats do not compare as equal.
    auto iconIs = [&](const char* item, const QImage& expected) {
        const QImage shown = bar->item(item)->icon().pixmap(16, 16).toImage().convertToFormat(expected.format());
        return shown == expected;
    };
    App::SetMenuIcons(bar, true);
    EXPECT_TRUE(iconIs("mnu_manual", AppResources::descrption_16w()));
    EXPECT_TRUE(iconIs("mnu_docu", AppResources::descrption_16w()));
    EXPECT_TRUE(iconIs("CheckUpdate", AppResources::updatew()));
    EXPECT_TRUE(iconIs("mnu_Settings", AppResources::setup_16_neww()));
    EXPECT_TRUE(iconIs("FileQuit", AppResources::On_Off_16()));
    // Uses the same bar again, so the light pictures must replace the white ones set above.
    App::SetMenuIcons(bar, false);
    EXPECT_TRUE(iconIs("mnu_docu", AppResources::descrption_16()));
    EXPECT_TRUE(iconIs("FileQuit", AppResources::On_Off_16()));
    EXPECT_TRUE(iconIs("HelpAbout", AppResources::about_16()));

    // The palette belongs to the whole application, so the light one is kept and put back after
    // the check.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
    QApplication::setPalette(dark);
    EXPECT_TRUE(App::IsDarkMode());
    QApplication::setPalette(light);
    EXPECT_FALSE(App::IsDarkMode());
}

TEST(WindowPlacement, SavedCornerOnTheScreenIsKeptOffScreenIsPulledInWithOneDebugLinePerScreen)
{
    QTemporaryDir dir;
    ClassLog::resetShared();
    ClassLog log(QString(), dir.filePath("racesheet.log"));
    ClassLog::setLogDebug(1);
    // The application state holds a plain pointer to this local log, so it must be cleared before
    // the log goes out of scope.
    appState().Log = &log;

    const QList<App::ScreenArea> screens = App::Screens();
    ASSERT_FALSE(screens.isEmpty());
    const QRect area = screens[0].available;
    QWidget w;
    w.resize(300, 200);
    w.show();

    // Top comes before left in the arguments, so these offsets of 10 and 20 appear as QPoint(20,
    // 10) in the expected corner.
    App::Set_Window_Position(&w, area.top() + 10, area.left() + 20, 0, 0);
    EXPECT_EQ(w.frameGeometry().topLeft(), area.topLeft() + QPoint(20, 10));
    App::Set_Window_Position(&w, -5000, 90000, 0, 0);
    // Left is pulled back until the window with its frame ends at the area's right edge, and top
    // is raised to the area's top.
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(area.left() + area.width() - w.frameGeometry().width(), area.top()));
    EXPECT_EQ(w.size(), QSize(300, 200));
    App::Set_Window_Position(nullptr, 0, 0, 0, 0); // reported, not thrown

    appState().Log = nullptr;
    ClassLog::setLogDebug(0);
    QFile f(dir.filePath("racesheet.log"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Set_Window_Position ran three times, yet one line per screen is expected in total, so not
    // every call may list the screens.
    EXPECT_EQ(text.count("[DEBUG] | App.Set_Window_Position || Screen "), screens.size());
    EXPECT_TRUE(text.contains(QStringLiteral("|| Screen 0 width %1 height %2 left %3 top %4\n")
                                  .arg(area.width()).arg(area.height()).arg(area.left()).arg(area.top())));
    ClassLog::resetShared();
}
