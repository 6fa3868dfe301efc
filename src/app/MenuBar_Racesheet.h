#pragma once
// The application's one menu bar: File, Edit and Options. Every item is a QAction whose
// objectName is the item's name; items are found by name anywhere in the bar.
//
// Automatic enabling: a command item is enabled while a handler is bound to its name (and its
// automatic enabling is on); an Edit item while the focused widget answers it. A widget answers
// an Edit command when it is a text field or area, or has an invokable method of the command's
// name: undo, cut, copy, paste, del (EditClear) or selectAll.
#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QMenuBar>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;

class MenuBar_Racesheet : public QMenuBar {
    Q_OBJECT
public:
    MenuBar_Racesheet();
    ~MenuBar_Racesheet() override;

    // Item by name, submenus included; throws std::out_of_range for an unknown name.
    QAction* item(const QString& name) const;
    // The menu of a title item (FileMenu, EditMenu, OptionMenu, mnu_move).
    QMenu* menu(const QString& name) const;

    // Binds the command handler of an item (replacing an earlier one); nullptr unbinds it.
    void bind(const QString& name, std::function<bool()> handler);
    bool isBound(const QString& name) const;
    // Automatic enabling on or off; off disables the item.
    void setAutoEnable(const QString& name, bool on);
    bool autoEnable(const QString& name) const;

    // Calls the handler bound to an item as if the user had chosen it; false when none is bound.
    bool invoke(const QString& name);

    // Accessors of the items other parts use.
    QAction* mnu_loadXML() const { return item(QStringLiteral("mnu_loadXML")); }
    QAction* mnu_saveXML() const { return item(QStringLiteral("mnu_saveXML")); }
    QAction* mnu_ExportSettings() const { return item(QStringLiteral("mnu_ExportSettings")); }
    QAction* mnu_ImportSettings() const { return item(QStringLiteral("mnu_ImportSettings")); }
    QAction* mnu_bugreport() const { return item(QStringLiteral("mnu_bugreport")); }
    QAction* mnu_web() const { return item(QStringLiteral("mnu_web")); }
    QAction* mnu_docu() const { return item(QStringLiteral("mnu_docu")); }
    QAction* mnu_manual() const { return item(QStringLiteral("mnu_manual")); }
    QAction* CheckUpdate() const { return item(QStringLiteral("CheckUpdate")); }
    QAction* mnu_Settings() const { return item(QStringLiteral("mnu_Settings")); }
    QAction* HelpAbout() const { return item(QStringLiteral("HelpAbout")); }
    QAction* EditCut() const { return item(QStringLiteral("EditCut")); }
    QAction* EditCopy() const { return item(QStringLiteral("EditCopy")); }
    QAction* EditPaste() const { return item(QStringLiteral("EditPaste")); }
    QAction* EditClear() const { return item(QStringLiteral("EditClear")); }
    QAction* EditSelectall() const { return item(QStringLiteral("EditSelectall")); }

    // The hidden Options items optionsep_3 and mnu_LoadXMLfromDB: the chord Ctrl+Alt+Shift+J
    // shows or hides them, one flip per press and at most one flip a second. False when the
    // press came within the second after the last flip and was ignored.
    bool toggleHiddenItems();
    static constexpr int hiddenItemsPause = 1000; // ms

    // Re-evaluates the enabled state of the Edit items for the focused widget.
    void updateEditItems();
    // Runs an Edit command on the focused widget; false when it does not answer it.
    static bool runEditCommand(const QString& name, QWidget* target);
    static bool answersEditCommand(const QString& name, QWidget* target);
    // The Quit item: closes every window, then quits unless one stayed open.
    static void quitApplication();
    // The icon of a picture among the resources.
    static QIcon menuIcon(const QString& picture);

private:
    void FileMenu();
    void EditMenu();
    void OptionMenu();

    struct Spec;
    QMenu* addTitle(const QString& name, const QString& caption);
    QAction* addItem(QMenu* parent, const Spec& spec);
    void updateEnabled(QAction* action);

    QHash<QString, std::function<bool()>> handlers_;
    QHash<QString, bool> autoEnable_;
    QElapsedTimer lastHiddenFlip_;
};
