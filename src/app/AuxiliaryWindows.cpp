/*
 * Builds the auxiliary windows on demand and keeps at most one of each kind through the OneWindow
 * members. About and update run modally, so their show calls return only after closing, whereas
 * the review window is shown and handed back at once. The service pointers are read when a window
 * is built, so the services have to be filled in by then.
 */
#include "app/AuxiliaryWindows.h"

#include "dialogs/win_About.h"
#include "dialogs/win_attachement_review.h"
#include "dialogs/win_updateprogress.h"

AuxiliaryWindows::AuxiliaryWindows(DialogHost& dialogs, UserDialogs::Handler& messages, UpdateWindowHost& update,
                                   XmlViewerHost& viewers, ProgramVersion version, const AuxiliaryServices& services)
    : dialogs_(dialogs), messages_(messages), updateHost_(update), viewers_(viewers), version_(std::move(version)),
      services_(services), preview_(viewers, services.log)
{
}

win_About* AuxiliaryWindows::about()
{
    return about_.get([this] { return new win_About(dialogs_, messages_, version_); });
}

win_updateprogress* AuxiliaryWindows::update()
{
    return update_.get([this] {
        return new win_updateprogress(dialogs_, updateHost_, messages_, version_, services_.log, services_.database,
                                      services_.update);
    });
}

win_attachement_review* AuxiliaryWindows::review(XMLOperation::Module& xml, ClassSettings* settings,
                                                 const ClassRacesheetCheck* checker)
{
    // An open review window is returned as it is: the arguments are not applied to it, and it is
    // not shown again.
    if (win_attachement_review* w = review_.find())
        return w;
    win_attachement_review* w
        = review_.get([&] {
              return new win_attachement_review(viewers_, xml, settings, checker, services_.log, services_.database);
          });
    w->show();
    return w;
}

win_updateprogress* AuxiliaryWindows::findUpdate() const
{
    // Only looks, and never builds a window.
    return update_.find();
}

void AuxiliaryWindows::showAbout()
{
    about()->exec();
}

void AuxiliaryWindows::showUpdate()
{
    update()->exec();
}
