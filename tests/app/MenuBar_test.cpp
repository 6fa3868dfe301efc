/*
 * Checks the menu bar by itself, with small test windows instead of the program's main window: the
 * item tree against a table, the enabling of commands, the Edit items on a text field, and Quit.
 * Commands get their handler through bind() and run by triggering the action or by invoke(). Edit
 * items depend on the keyboard focus, so updateEditItems() is called after each focus change
 * before their state is read. Focus, clipboard and the quit setting belong to the whole
 * application, and the quit test sets the last one back when it ends.
 */
#include "app/MenuBar_Racesheet.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// One expected item. An empty caption marks a separator, and menu names the menu that holds the
// item; mnu_move appears both as an item of OptionMenu and as the menu of the last six rows.
struct Row {
    const char* menu;
    const char* name;
    const char* caption;
    const char* shortcut;
    bool icon;
    QAction::MenuRole role;
    bool visible;
};

// The whole tree in order.
const Row tree[] = {
    {"FileMenu", "mnu_loadXML", "Load RS XML", "Ctrl+O", true, QAction::NoRole, true},
    {"FileMenu", "mnu_saveXML", "Save RS XML draft", "Ctrl+S", true, QAction::NoRole, true},
    {"FileMenu", "UntitledSeparator0", "", "", false, QAction::NoRole, true},
    {"FileMenu", "mnu_ExportSettings", "Export Settings", "", true, QAction::NoRole, true},
    {"FileMenu", "mnu_ImportSettings", "Import Settings", "", true, QAction::NoRole, true},
    {"FileMenu", "UntitledSeparator1", "", "", false, QAction::NoRole, true},
    {"FileMenu", "FileQuit", "Quit", "Ctrl+Q", true, QAction::QuitRole, true},
    {"EditMenu", "EditUndo", "Undo", "Ctrl+Z", false, QAction::NoRole, true},
    {"EditMenu", "UntitledMenu1", "", "", false, QAction::NoRole, true},
    {"EditMenu", "EditCut", "Cut", "Ctrl+X", false, QAction::NoRole, true},
    {"EditMenu", "EditCopy", "Copy", "Ctrl+C", false, QAction::NoRole, true},
    {"EditMenu", "EditPaste", "Paste", "Ctrl+V", false, QAction::NoRole, true},
    {"EditMenu", "EditClear", "&Delete", "", false, QAction::NoRole, true},
    {"EditMenu", "UntitledMenu0", "", "", false, QAction::NoRole, true},
    {"EditMenu", "EditSelectall", "Select &all", "Ctrl+A", false, QAction::NoRole, true},
    {"OptionMenu", "mnu_Settings", "&Settings", "", true, QAction::PreferencesRole, true},
    {"OptionMenu", "CheckUpdate", "Check for &update", "", true, QAction::NoRole, true},
    {"OptionMenu", "optionsep_1", "", "", false, QAction::NoRole, true},
    {"OptionMenu", "mnu_manual", "User manual (PDF)", "", true, QAction::NoRole, true},
    {"OptionMenu", "mnu_docu", "XML documentation (PDF)", "", true, QAction::NoRole, true},
    {"OptionMenu", "mnu_web", "ZEV timing documents (Web)", "", true, QAction::NoRole, true},
    {"OptionMenu", "optionsep_4", "", "", false, QAction::NoRole, false},
    {"OptionMenu", "mnu_move", "Move Times", "", false, QAction::NoRole, false},
    {"OptionMenu", "optionsep_2", "", "", false, QAction::NoRole, true},
    {"OptionMenu", "mnu_bugreport", "&Report an issue", "", true, QAction::NoRole, true},
    {"OptionMenu", "HelpAbout", "A&bout", "", true, QAction::AboutRole, true},
    {"OptionMenu", "optionsep_3", "", "", false, QAction::NoRole, false},
    {"OptionMenu", "mnu_LoadXMLfromDB", "Load XML from DB", "", false, QAction::NoRole, false},
    {"mnu_move", "mnu_move_times_1_to_2", "From run 1 to 2", "", false, QAction::NoRole, true},
    {"mnu_move", "mnu_move_times_2_to_1", "From run 2 to 1", "", false, QAction::NoRole, true},
    {"mnu_move", "mnu_move_times_1_to_3", "From run 1 to 3", "", false, QAction::NoRole, true},
    {"mnu_move", "mnu_move_times_2_to_3", "From run 2 to 3", "", false, QAction::NoRole, true},
    {"mnu_move", "mnu_move_times_3_to_1", "From run 3 to 1", "", false, QAction::NoRole, true},
    {"mnu_move", "mnu_move_times_3_to_2", "From run 3 to 2", "", false, QAction::NoRole, true},
};
}

TEST(MenuBar, EveryItemHasItsNameCaptionShortcutIconRoleAndVisibilityInOrder)
{
    MenuBar_Racesheet menuBar;
    MenuBar_Racesheet* bar = &menuBar;
    QStringList titles;
    for (QAction* a : bar->actions())
        titles << a->objectName() + "=" + a->text();
    EXPECT_EQ(titles, QStringList({"FileMenu=&File", "EditMenu=&Edit", "OptionMenu=&Options"}));

    // Collects the names for each menu in table order, so the second loop finds items that are
    // missing, added or moved, which looking up single names would not show.
    QHash<QString, QStringList> order;
    for (const Row& r : tree) {
        SCOPED_TRACE(r.name);
        QAction* a = bar->item(r.name);
        EXPECT_EQ(a->objectName(), QString(r.name));
        const bool separator = QString(r.caption).isEmpty();
        EXPECT_EQ(a->isSeparator(), separator);
        if (!separator) {
            EXPECT_EQ(a->text(), QString(r.caption));
        }
        // An empty shortcut string gives an empty key sequence, so this also checks that items
        // without a shortcut in the table have none.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString(r.shortcut)));
        EXPECT_EQ(!a->icon().isNull(), r.icon);
        // The role is compared only for plain items; for separators and for the item that opens a
        // submenu the table's value is not used.
        if (!separator && !a->menu()) {
            EXPECT_EQ(a->menuRole(), r.role);
        }
        EXPECT_EQ(a->isVisible(), r.visible);
        EXPECT_FALSE(a->isCheckable());
        order[r.menu] << r.name;
    }
    for (const char* m : {"FileMenu", "EditMenu", "OptionMenu", "mnu_move"}) {
        QStringList names;
        for (QAction* a : bar->menu(m)->actions())
            names << a->objectName();
        EXPECT_EQ(names, order[m]) << m;
    }
    // Names are case-sensitive: the item is called "EditSelectall", and an unknown name throws
    // instead of returning null.
    EXPECT_THROW(bar->item("EditSelectAll"), std::out_of_range);
}

TEST(MenuBar, CommandItemsAreEnabledExactlyWhileAHandlerIsBoundAndAutoEnablingIsOn)
{
    MenuBar_Racesheet menuBar;
    MenuBar_Racesheet* bar = &menuBar;
    const QString name = "mnu_move_times_2_to_1";
    QAction* a = bar->item(name);
    // No handler is bound yet, and that alone keeps the item disabled.
    EXPECT_FALSE(a->isEnabled());
    int calls = 0;
    bar->bind(name, [&] {
        ++calls;
        return true;
    });
    EXPECT_TRUE(a->isEnabled());
    a->trigger();
    EXPECT_EQ(calls, 1);

    // The handler stays bound while auto-enabling is off. invoke() then returns false without
    // calling it, so calls stays at 1, and turning it on again needs no new bind().
    bar->setAutoEnable(name, false); // e.g. no sector chosen
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(bar->invoke(name));
    EXPECT_EQ(calls, 1);
    bar->setAutoEnable(name, true);
    EXPECT_TRUE(bar->invoke(name));
    EXPECT_EQ(calls, 2);

    // Binding a null handler removes the earlier one and disables the item again.
    bar->bind(name, nullptr);
    EXPECT_FALSE(a->isEnabled());
    // FileQuit is enabled although this test binds nothing to it.
    EXPECT_TRUE(bar->item("FileQuit")->isEnabled());
}

TEST(MenuBar, EditItemsActOnTheFocusedFieldAndAreDisabledWithoutOne)
{
    MenuBar_Racesheet menuBar;
    MenuBar_Racesheet* bar = &menuBar;
    QWidget w;
    auto* field = new QLineEdit("10:15:30.12", &w);
    auto* label = new QLabel("x", &w);
    // A label takes no focus by default. With this policy it can hold the focus and stand for a
    // widget that is not a text field.
    label->setFocusPolicy(Qt::StrongFocus);
    w.show();
    QApplication::setActiveWindow(&w);

    label->setFocus();
    QApplication::processEvents();
    bar->updateEditItems();
    EXPECT_FALSE(bar->EditSelectall()->isEnabled());
    EXPECT_FALSE(bar->EditCut()->isEnabled());

    field->setFocus();
    QApplication::processEvents();
    bar->updateEditItems();
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_TRUE(bar->EditSelectall()->isEnabled());
    bar->EditSelectall()->trigger();
    EXPECT_EQ(field->selectedText(), "10:15:30.12");
    bar->EditClear()->trigger();
    EXPECT_EQ(field->text(), "");
    // The deletion must go through the field's own undo history, or the text could not come back
    // here.
    bar->item("EditUndo")->trigger();
    EXPECT_EQ(field->text(), "10:15:30.12");
    field->deselect();
    // With the cursor at 0 there is a character behind it, which the Delete key would remove; the
    // menu item must remove only a selection.
    field->setCursorPosition(0);
    bar->EditClear()->trigger(); // nothing selected, nothing deleted
    EXPECT_EQ(field->text(), "10:15:30.12");
}

TEST(MenuBar, EditItemsLeaveAReadOnlyFieldUnchanged)
{
    QWidget w;
    auto* field = new QLineEdit("01:02.34", &w);
    field->setReadOnly(true);
    w.show();
    // The clipboard text differs from the field's, so a paste into the field and a cut that copies
    // its text would both be noticed.
    QApplication::clipboard()->setText("99:99.99");

    struct Case {
        const char* item;
        const char* clipboardAfter;
    };
    // EditCopy comes last because it is the one that changes the clipboard; placed earlier, it
    // would break the clipboard value expected for the rows after it.
    const Case cases[] = {
        {"EditCut", "99:99.99"},
        {"EditClear", "99:99.99"},
        {"EditPaste", "99:99.99"},
        {"EditCopy", "01:02.34"},
    };
    for (const Case& c : cases) {
        // Selecting again on each pass gives every command text to act on, so an unchanged field
        // is not merely due to a missing selection.
        field->selectAll();
        MenuBar_Racesheet::runEditCommand(c.item, field);
        EXPECT_EQ(field->text(), "01:02.34") << c.item;
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboardAfter) << c.item;
    }
}

TEST(MenuBar, QuitClosesTheWindowsAndEndsTheEventLoopUnlessOneStaysOpen)
{
    // A window that can refuse to close, which is what has to stop the quit. It refuses until the
    // second step sets refuse to false.
    class Stubborn : public QWidget {
    public:
        bool refuse = true;
        void closeEvent(QCloseEvent* e) override { refuse ? e->ignore() : e->accept(); }
    };
    Stubborn w;
    w.show();
    MenuBar_Racesheet menuBar;
    bool quitRequested = false;
    // The loop ends by the quit itself, not by the last window closing (whose quit would come
    // after this loop and end every later one of the test program at once).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The guard, the connection and the steps end with the test: none reaches a later one.
    QTimer guard;
    guard.setSingleShot(true);
    // If quitting never ends the loop, the guard does so after 2000 ms with code 7, and the
    // comparison with 0 fails instead of the test hanging.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(2000);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &guard, [&] { quitRequested = true; });
    // The first attempt meets the refusing window. The step at 100 ms can only run if the loop has
    // survived it; it then lets the window close and quits through the menu item.
    QTimer::singleShot(0, &guard, [] { MenuBar_Racesheet::quitApplication(); });
    QTimer::singleShot(100, &guard, [&] {
        EXPECT_TRUE(w.isVisible());
        w.refuse = false;
        menuBar.item("FileQuit")->trigger();
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    QGuiApplication::setQuitOnLastWindowClosed(true);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(quitRequested);
}
