#pragma once
// The main window's outside services as the application provides them.
#include "mainwindow/MainWindowServices.h"

class AuxiliaryWindows;
class ClassDatabaseOperation;
class MenuBar_Racesheet;
class OpenWindows;
class ReportSession;
namespace XMLOperation {
class Module;
}
namespace PdfDialogs {
class Host;
}

namespace AppMainWindowServices {
// Every slot filled: Qt dialogs, the database service, the platform's network, the menu bar, the
// report's XML module and PDF writer, the e-mail, update, add and settings windows, the event loop
// and the desktop notifications. Without a database service object (its creation failed) the
// window gets none. The session keeps the report's state for the services; the report XML is
// written and loaded by xml; the PDF writer asks the user through pdfDialogs (none: nobody is asked)
// and opens the saved file through the desktop of windows, telling its messages when nothing opens it.
// The add, e-mail and settings windows reach the main and settings windows through open.
MainWindowServices make(MenuBar_Racesheet* bar, ClassDatabaseOperation* db, ReportSession& session,
                        XMLOperation::Module& xml, AuxiliaryWindows& windows, PdfDialogs::Host* pdfDialogs,
                        const OpenWindows& open);
// The database service as the main window uses it; the races it receives go into the session.
std::unique_ptr<MainWindowDatabase> database(ClassDatabaseOperation& db, ReportSession& session);
// The three "Add" windows, run modally over the program's reference database.
std::unique_ptr<AddWindows> addWindows(const AuxiliaryWindows& windows, const OpenWindows& open);
// The e-mail windows after a saved report, run modally; the session names the report saved last.
std::unique_ptr<EmailWindows> emailWindows(const AuxiliaryWindows& windows, const ReportSession& session,
                                           const OpenWindows& open);
// The report XML module's writer and loading flags behind the window's XML seam.
std::unique_ptr<ReportXmlModule> xmlModule(XMLOperation::Module& xml);
// Whether the computer has a running network interface besides loopback.
bool networkConnected();
// The platform's network probe with its first look-up (interfaces and the probe host's name)
// already running on a helper thread; the first question waits for that answer.
std::unique_ptr<NetworkProbe> networkProbedAhead();
}
