/*
 * Builds the menus from tables of Spec rows; an item's name ties together its action, its handler
 * in handlers_ and its switch in autoEnable_. A chosen command goes through invoke to its bound
 * handler, an Edit item through runEditCommand to the focused widget, and Quit straight to
 * quitApplication. updateEnabled derives the enabled state from the same two maps and the focus,
 * so bind, setAutoEnable and focus changes lead to it. The constructor builds the menus before it
 * connects the focus signal, because updateEditItems looks the Edit items up by name and throws
 * when one is missing.
 */
#include "app/MenuBar_Racesheet.h"
#include "app/LazyFileIcon.h"

#include <QHash>

#include "services/Paths.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QMetaMethod>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <stdexcept>


QIcon MenuBar_Racesheet::menuIcon(const QString& picture)
{
    // Read when the menu is first drawn, not at start-up, and once per picture: the icons
    // of one name share one file engine.
    static QHash<QString, QIcon> icons;
    // mnu_manual and mnu_docu both ask for descrption_16: the first call inserts the icon under
    // that name, the second finds it.
    auto it = icons.constFind(picture);
    if (it == icons.constEnd())
        it = icons.insert(picture, LazyFileIcon::make({{Paths::resource(picture + QStringLiteral(".png")), QSize()}}));
    return *it;
}

// One row of a menu table. A caption of "-" makes a separator, for which shortcut, icon and role
// are not read; name and visible count for both kinds.
struct MenuBar_Racesheet::Spec {
    const char* name;
    const char* caption;
    const char* shortcut = nullptr;
    const char* icon = nullptr;
    QAction::MenuRole role = QAction::NoRole;
    bool visible = true;
};

namespace {
bool isEditItem(const QString& name)
{
    // EditMenu is the name of the title itself and has the same prefix, so it is left out. A new
    // command whose name starts with Edit would go to the focused widget instead of a bound
    // handler.
    return name.startsWith(QLatin1String("Edit")) && name != QLatin1String("EditMenu");
}

// The invokable method that answers an Edit item.
const char* editMethod(const QString& name)
{
    if (name == QLatin1String("EditUndo")) return "undo";
    if (name == QLatin1String("EditCut")) return "cut";
    if (name == QLatin1String("EditCopy")) return "copy";
    if (name == QLatin1String("EditPaste")) return "paste";
    // del is no slot of Qt's own text widgets, so runEditCommand handles EditClear for them itself
    // and this name serves other widgets.
    if (name == QLatin1String("EditClear")) return "del";
    if (name == QLatin1String("EditSelectall")) return "selectAll";
    return nullptr;
}

bool hasInvokable(QObject* o, const char* method)
{
    const QMetaObject* mo = o->metaObject();
    // Counting from 0 takes in the inherited methods too. Only methods without parameters match,
    // because runEditCommand invokes them without arguments, and a signal of the same name does
    // not count.
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.parameterCount() == 0 && m.name() == method
            && (m.methodType() == QMetaMethod::Slot || m.methodType() == QMetaMethod::Method))
            return true;
    }
    return false;
}
}

MenuBar_Racesheet::MenuBar_Racesheet()
{
    setObjectName(QStringLiteral("MenuBar_Racesheet"));
    FileMenu();
    EditMenu();
    OptionMenu();
    connect(qApp, &QApplication::focusChanged, this, [this] { updateEditItems(); });
    updateEditItems();
    // A shortcut rather than a keyboard poll; holding the keys gives one press.
    auto* chord = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+Shift+J")), this, nullptr, nullptr,
                                Qt::ApplicationShortcut);
    chord->setObjectName(QStringLiteral("hiddenItemsChord"));
    chord->setAutoRepeat(false);
    connect(chord, &QShortcut::activated, this, [this] { toggleHiddenItems(); });
}

bool MenuBar_Racesheet::toggleHiddenItems()
{
    // The timer is invalid until the first flip, so the first press passes. After a flip, a press
    // at 999 ms is ignored and one at 1000 ms flips again. An ignored press does not restart the
    // timer.
    if (lastHiddenFlip_.isValid() && lastHiddenFlip_.elapsed() < hiddenItemsPause)
        return false;
    lastHiddenFlip_.start();
    for (const char* name : {"optionsep_3", "mnu_LoadXMLfromDB"}) {
        QAction* a = item(QString::fromLatin1(name));
        a->setVisible(!a->isVisible());
    }
    return true;
}

MenuBar_Racesheet::~MenuBar_Racesheet() = default;

QMenu* MenuBar_Racesheet::addTitle(const QString& name, const QString& caption)
{
    auto* m = addMenu(caption);
    m->setObjectName(name);
    // The menu's action gets the name as well: item() searches actions and menu() searches menus,
    // and both find a title by the same name.
    m->menuAction()->setObjectName(name);
    autoEnable_.insert(name, true);
    return m;
}

QAction* MenuBar_Racesheet::addItem(QMenu* parent, const Spec& spec)
{
    const QString name = QString::fromLatin1(spec.name);
    const QString caption = QString::fromUtf8(spec.caption);
    QAction* a = nullptr;
    if (caption == QLatin1String("-")) {
        a = parent->addSeparator();
    } else {
        a = parent->addAction(caption);
        if (spec.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(spec.shortcut)));
        if (spec.icon)
            a->setIcon(menuIcon(QString::fromLatin1(spec.icon)));
        a->setMenuRole(spec.role);
        const bool edit = isEditItem(name);
        // The focused widget is looked up when the item is triggered, not here, so the command
        // reaches the field that has the focus at that moment.
        connect(a, &QAction::triggered, this, [this, name, edit] {
            if (edit)
                runEditCommand(name, QApplication::focusWidget());
            else
                invoke(name);
        });
    }
    a->setObjectName(name);
    a->setVisible(spec.visible);
    // updateEnabled reads the name from the action and the switch from this map, so both are set
    // before it runs. A command item starts out disabled, as nothing is bound to it yet; bind
    // enables it.
    autoEnable_.insert(name, true);
    updateEnabled(a);
    return a;
}

void MenuBar_Racesheet::FileMenu()
{
    QMenu* m = addTitle(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    const Spec items[] = {
        {"mnu_loadXML", "Load RS XML", "Ctrl+O", "Load_16"},
        {"mnu_saveXML", "Save RS XML draft", "Ctrl+S", "floppydiskicon_16"},
        {"UntitledSeparator0", "-"},
        {"mnu_ExportSettings", "Export Settings", nullptr, "export16"},
        {"mnu_ImportSettings", "Import Settings", nullptr, "import16"},
        {"UntitledSeparator1", "-"},
        {"FileQuit", "Quit", "Ctrl+Q", "On_Off_16", QAction::QuitRole},
    };
    for (const auto& s : items)
        addItem(m, s);
    // Quit has no handler of ours: the windows are asked to close (each may keep the program
    // open), and the program ends when none is left.
    QAction* quit = item(QStringLiteral("FileQuit"));
    // addItem has connected Quit to invoke like other commands; that connection is dropped so that
    // no handler is looked up for it. The new one is queued, so the windows are closed from the
    // event loop after the trigger has returned.
    disconnect(quit, &QAction::triggered, this, nullptr);
    connect(quit, &QAction::triggered, qApp, &MenuBar_Racesheet::quitApplication, Qt::QueuedConnection);
    // updateEnabled passes over FileQuit, so later calls of bind or setAutoEnable leave this state
    // alone.
    quit->setEnabled(true);
}

void MenuBar_Racesheet::EditMenu()
{
    QMenu* m = addTitle(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
    const Spec items[] = {
        {"EditUndo", "Undo", "Ctrl+Z"},
        {"UntitledMenu1", "-"},
        {"EditCut", "Cut", "Ctrl+X"},
        {"EditCopy", "Copy", "Ctrl+C"},
        {"EditPaste", "Paste", "Ctrl+V"},
        {"EditClear", "&Delete"},
        {"UntitledMenu0", "-"},
        {"EditSelectall", "Select &all", "Ctrl+A"},
    };
    for (const auto& s : items)
        addItem(m, s);
}

void MenuBar_Racesheet::OptionMenu()
{
    QMenu* m = addTitle(QStringLiteral("OptionMenu"), QStringLiteral("&Options"));
    const Spec head[] = {
        {"mnu_Settings", "&Settings", nullptr, "setup_16_new", QAction::PreferencesRole},
        {"CheckUpdate", "Check for &update", nullptr, "update"},
        {"optionsep_1", "-"},
        {"mnu_manual", "User manual (PDF)", nullptr, "descrption_16"},
        {"mnu_docu", "XML documentation (PDF)", nullptr, "descrption_16"},
        {"mnu_web", "ZEV timing documents (Web)", nullptr, "web_16"},
        {"optionsep_4", "-", nullptr, nullptr, QAction::NoRole, false},
    };
    for (const auto& s : head)
        addItem(m, s);

    // Made by hand, since addItem makes only commands and separators. The submenu is hidden
    // through its action, yet it and its entries can still be found by name and bound.
    QMenu* move = m->addMenu(QStringLiteral("Move Times"));
    move->setObjectName(QStringLiteral("mnu_move"));
    move->menuAction()->setObjectName(QStringLiteral("mnu_move"));
    move->menuAction()->setVisible(false);
    autoEnable_.insert(QStringLiteral("mnu_move"), true);
    const Spec moves[] = {
        {"mnu_move_times_1_to_2", "From run 1 to 2"},
        {"mnu_move_times_2_to_1", "From run 2 to 1"},
        {"mnu_move_times_1_to_3", "From run 1 to 3"},
        {"mnu_move_times_2_to_3", "From run 2 to 3"},
        {"mnu_move_times_3_to_1", "From run 3 to 1"},
        {"mnu_move_times_3_to_2", "From run 3 to 2"},
    };
    for (const auto& s : moves)
        addItem(move, s);

    const Spec tail[] = {
        {"optionsep_2", "-"},
        {"mnu_bugreport", "&Report an issue", nullptr, "debug_16"},
        {"HelpAbout", "A&bout", nullptr, "about_16", QAction::AboutRole},
        {"optionsep_3", "-", nullptr, nullptr, QAction::NoRole, false},
        {"mnu_LoadXMLfromDB", "Load XML from DB", nullptr, nullptr, QAction::NoRole, false},
    };
    for (const auto& s : tail)
        addItem(m, s);
}

void MenuBar_Racesheet::quitApplication()
{
    QApplication::closeAllWindows();
    // After the close requests, a top-level window that is still visible counts as a refusal.
    // Menus are skipped, so an open one does not keep the program running.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow() && !w->inherits("QMenu"))
            return; // a window refused to close
    QCoreApplication::exit(0);
}

QAction* MenuBar_Racesheet::item(const QString& name) const
{
    // The first match wins, so names have to be unique across the bar; that is why the separators
    // are numbered as well.
    for (QAction* a : findChildren<QAction*>(name))
        if (a->objectName() == name)
            return a;
    throw std::out_of_range(("no menu item named " + name).toStdString());
}

QMenu* MenuBar_Racesheet::menu(const QString& name) const
{
    if (auto* m = findChild<QMenu*>(name))
        return m;
    throw std::out_of_range(("no menu named " + name).toStdString());
}

void MenuBar_Racesheet::bind(const QString& name, std::function<bool()> handler)
{
    // Looked up first: an unknown name throws before handlers_ is touched.
    QAction* a = item(name);
    if (handler)
        handlers_.insert(name, std::move(handler));
    else
        handlers_.remove(name);
    updateEnabled(a);
}

bool MenuBar_Racesheet::isBound(const QString& name) const
{
    return handlers_.contains(name);
}

void MenuBar_Racesheet::setAutoEnable(const QString& name, bool on)
{
    QAction* a = item(name);
    autoEnable_.insert(name, on);
    updateEnabled(a);
}

bool MenuBar_Racesheet::autoEnable(const QString& name) const
{
    return autoEnable_.value(name, false);
}

bool MenuBar_Racesheet::invoke(const QString& name)
{
    // Looks at the switch and the binding, not at the action itself, so a hidden item can be
    // invoked once it is bound. False can also mean that the switch is off or that the handler
    // itself returned false.
    if (!autoEnable(name))
        return false;
    const auto it = handlers_.constFind(name);
    if (it == handlers_.constEnd())
        return false;
    const auto handler = *it; // the handler may rebind items
    return handler();
}

void MenuBar_Racesheet::updateEnabled(QAction* a)
{
    const QString name = a->objectName();
    if (a->isSeparator() || a->menu() || name == QLatin1String("FileQuit"))
        return;
    // With a read-only QLineEdit focused, EditCopy comes out enabled and EditCut disabled. A
    // handler bound to an Edit item has no effect on its state.
    if (isEditItem(name))
        a->setEnabled(autoEnable(name) && answersEditCommand(name, QApplication::focusWidget()));
    else
        a->setEnabled(autoEnable(name) && handlers_.contains(name));
}

void MenuBar_Racesheet::updateEditItems()
{
    for (const char* n : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectall"})
        updateEnabled(item(QString::fromLatin1(n)));
}

bool MenuBar_Racesheet::answersEditCommand(const QString& name, QWidget* target)
{
    const char* method = editMethod(name);
    // No focused widget, or a name that editMethod does not know, means no answer; runEditCommand
    // relies on this check.
    if (!target || !method)
        return false;
    // QLineEdit's own cut, paste, del and undo ignore the read-only flag.
    if (auto* le = qobject_cast<QLineEdit*>(target); le && le->isReadOnly())
        return name == QLatin1String("EditCopy") || name == QLatin1String("EditSelectall");
    // These answer by type alone, so a read-only text area answers EditClear too; runEditCommand
    // then leaves its text as it is.
    if (qobject_cast<QLineEdit*>(target) || qobject_cast<QTextEdit*>(target)
        || qobject_cast<QPlainTextEdit*>(target))
        return true;
    return hasInvokable(target, method);
}

bool MenuBar_Racesheet::runEditCommand(const QString& name, QWidget* target)
{
    if (!answersEditCommand(name, target))
        return false;
    const bool clear = name == QLatin1String("EditClear");
    if (auto* le = qobject_cast<QLineEdit*>(target); le && clear) {
        // Without a selection del() would remove the character after the cursor, so it is called
        // only with one. The result is true either way, as the widget does answer the command.
        if (le->hasSelectedText())
            le->del();
        return true;
    }
    if (auto* te = qobject_cast<QTextEdit*>(target); te && clear) {
        // textCursor() returns a copy, but removing text through it edits the document itself.
        if (!te->isReadOnly())
            te->textCursor().removeSelectedText();
        return true;
    }
    if (auto* pe = qobject_cast<QPlainTextEdit*>(target); pe && clear) {
        if (!pe->isReadOnly())
            pe->textCursor().removeSelectedText();
        return true;
    }
    // The method name cannot be null here, because answersEditCommand has refused unknown names
    // above.
    return QMetaObject::invokeMethod(target, editMethod(name));
}
