#pragma once
// The application's auxiliary windows of which one of a kind is open at a time (About, update,
// mail-inbox review, XML display), with the hosts they are built over. The application owns it
// and hands it to the services that open these windows.
#include "dialogs/OneWindow.h"
#include "dialogs/win_XML_display.h"
#include "services/ProgramVersion.h"

class ClassDatabaseOperation;
class ClassLog;
class ClassRacesheetCheck;
class ClassSettings;
class UpdateModule;
class DialogHost;
namespace UserDialogs {
class Handler;
}
class UpdateWindowHost;
class XmlViewerHost;
class win_About;
class win_attachement_review;
class win_updateprogress;
namespace XMLOperation {
class Module;
}

// The program's service objects these windows work with. The application fills them in its
// opening, before any of the windows is built; any may be missing.
struct AuxiliaryServices {
    ClassLog* log = nullptr;
    ClassSettings* settings = nullptr;
    ClassDatabaseOperation* database = nullptr;
    UpdateModule* update = nullptr;
};

class AuxiliaryWindows {
public:
    // The hosts and the services are not owned; each outlives this object. The About and update
    // windows show version.
    AuxiliaryWindows(DialogHost& dialogs, UserDialogs::Handler& messages, UpdateWindowHost& update,
                     XmlViewerHost& viewers, ProgramVersion version, const AuxiliaryServices& services);

    DialogHost& dialogs() const { return dialogs_; }
    // The program's message boxes and file dialogs.
    UserDialogs::Handler& messages() const { return messages_; }
    const AuxiliaryServices& services() const { return services_; }

    // The open window of the kind, else a new one (built and opened, not yet shown).
    win_About* about();
    win_updateprogress* update();
    // The open review window, else a new one over the report XML module, the settings store and
    // the report rules, shown.
    win_attachement_review* review(XMLOperation::Module& xml, ClassSettings* settings,
                                   const ClassRacesheetCheck* checker);
    // The open update window, or nullptr.
    win_updateprogress* findUpdate() const;

    // The window shown modally without a parent; returns when it has closed.
    void showAbout();
    void showUpdate();

    // The XML display window as the report XML module's preview.
    XmlDisplayPreview& preview() { return preview_; }

private:
    DialogHost& dialogs_;
    UserDialogs::Handler& messages_;
    UpdateWindowHost& updateHost_;
    XmlViewerHost& viewers_;
    const ProgramVersion version_;
    const AuxiliaryServices& services_;
    OneWindow<win_About> about_;
    OneWindow<win_updateprogress> update_;
    OneWindow<win_attachement_review> review_;
    XmlDisplayPreview preview_;
};
