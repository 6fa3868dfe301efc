#pragma once
// The mail-inbox review window ("Load XML from DB"): the report files of the current season in the
// federation's mail inbox, filtered by sector, search text and issues; the chosen file's XML in the
// read-only code view above its check comments; hand-over of the file to the main window's form.
// One instance at a time (its owner keeps it in a OneWindow), not modal. The list is fetched in a
// worker; a result that arrives after a newer request or after the window closed is dropped.
#include "services/OrderedMap.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class CheckBox;
class ClassLog;
class ClassRacesheetCheck;
class ClassSettings;
class ClassDatabaseOperation;
class Label;
class ListBox;
class PopupMenu;
class PushButton;
class QFrame;
class QProgressBar;
class QScrollBar;
class QTimer;
class TextArea;
class TextField;
class WorkerThread;
class XmlView;
class XmlViewerHost;
class imSplitter;
namespace XMLOperation {
class Module;
}
namespace editor {
class HighlightDefinition;
}

class win_attachement_review : public QWidget {
    Q_OBJECT
public:
    // Built, not yet shown; deletes itself once closed. The settings store keeps its place (none:
    // nothing read or written), the report rules name the sectors of its filter, the report XML
    // module checks and loads the attachments; the log (may be missing) takes the view's errors;
    // the inbox query's own service object takes the sources of database (none: the query finds
    // nothing).
    win_attachement_review(XmlViewerHost& host, XMLOperation::Module& xml, ClassSettings* settings,
                           const ClassRacesheetCheck* checker, ClassLog* log, const ClassDatabaseOperation* database);
    ~win_attachement_review() override;
    // Closed: no longer the open review window.
    bool isClosed() const { return closed_; }

    TextArea* txt_answer() const;
    QScrollBar* horizontalSB() const;
    QScrollBar* verticalSB() const;
    imSplitter* imSplitter1() const;
    ListBox* lst_attachements() const;
    QFrame* rec_listloading() const;
    Label* lbl_listloading() const;
    QProgressBar* prg_load() const;
    PopupMenu* cbo_discipline() const;
    TextField* txt_codex() const;
    QTimer* timer_list() const;
    PushButton* btn_loadxml() const;
    Label* lbl_sector() const;
    Label* lbl_search() const;
    XmlView* can_xml() const;
    // Prints the report shown, as the XML display window does.
    void print();
    CheckBox* chk_issuesonly() const;
    Label* lbl_issuesonly() const;

    qint64 open = 1;
    std::shared_ptr<editor::HighlightDefinition> SyntaxDefinition;

    void SetWindowModified(bool modified) { setWindowModified(modified); }

    void Init_Loading_List();
    // Fills the list from one answer of the inbox query (ok false: the query failed).
    void Load_Attachement_List(bool ok, const OrderedMap& list);
    void lst_attachements_SelectionChanged();
    void lst_attachements_DoublePressed();
    void btn_loadxml_Pressed();
    void Event_Resizing();

    // Order of two "Codex" texts by their leading decimal numbers (none counts as 0): -1, 0 or 1.
    static qint64 CodexOrder(const QString& first, const QString& second);

    // Whether a list request is still waiting for its answer.
    bool loading() const { return pending_ != 0; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Layout();
    void _CreateControls0();
    void imSplitter1_Opening();
    void cbo_discipline_Opening();
    void can_xml_Opening();
    void Event_Opening();
    bool Event_CancelClosing();
    void Event_Closing();
    void filterChanged();
    void timer_list_Action();
    void listAnswer(qint64 request, const OrderedMap& result);
    void handOver();
    // The main window's loading mode, when it is there.
    void setLoaddefault(qint64 value);
    void paintRows();
    template <class T>
    T* control(const char* name) const;

    XmlViewerHost& host_;
    XMLOperation::Module& xml_;
    ClassSettings* settings_;
    const ClassRacesheetCheck* checker_;
    ClassLog* log_;
    const ClassDatabaseOperation* database_;
    bool opened_ = false;
    bool closed_ = false;
    qint64 pending_ = 0;  // id of the request waiting for its answer, 0 none
    qint64 requests_ = 0;
    QPointer<WorkerThread> worker_;
};
