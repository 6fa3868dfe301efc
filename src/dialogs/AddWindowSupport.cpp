/*
 * Builds the common frame and controls of the windows that add an entry. The constructor fixes
 * size and style; a derived window then creates its controls through the add functions, passes its
 * two buttons to setButtons and calls placeOnMainWindow. Controls are children of the dialog,
 * which deletes them, and carry object names by which named finds them again.
 */
#include "dialogs/AddWindowSupport.h"

#include "data/ClassDatabaseOperation.h"
#include "dialogs/DialogHost.h"
#include "report/ClassRacesheetCheck.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "widgets/Controls.h"

QString AddWindowBase::notSavedText()
{
    return QStringLiteral("The entry could not be saved to the local database.");
}

AddWindowBase::AddWindowBase(const QString& objectName, const QString& title, QSize size, AddWindowSupport support)
    : QDialog(nullptr), support_(std::move(support))
{
    setObjectName(objectName);
    // CustomizeWindowHint turns off the default title bar buttons, so the title is shown without a
    // close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(title);
    setFixedSize(size);
    setModal(true);
    setFont(DialogSupport::arial(12));
}

void AddWindowBase::placeOnMainWindow()
{
    DialogSupport::placeAt(this, DialogSupport::centredOver(support_.dialogs.mainWindowFrame(), size()));
}

ClassDatabaseOperation& AddWindowBase::database() const
{
    // The reference lists are optional in the support; the exception replaces a null dereference
    // in the derived windows.
    if (!support_.database)
        throw RuntimeException(QStringLiteral("no reference database"), 0, "NilObjectException");
    return *support_.database;
}

const ClassRacesheetCheck& AddWindowBase::checker() const
{
    if (!support_.checker)
        throw RuntimeException(QStringLiteral("the report checker does not exist"), 0, "NilObjectException");
    return *support_.checker;
}

bool AddWindowBase::needHomologation() const
{
    // Throws through checker when there are no report rules.
    return checker().Need_homologation(ClassSettings::Get(SettingsKey::sector));
}

Label* AddWindowBase::addLabel(const char* name, QRect r, const QString& text, bool lines)
{
    auto* l = new Label(this);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(r);
    l->setFont(DialogSupport::arial(12));
    l->setText(text);
    // Keeps Qt from guessing rich text, so characters such as < appear as written.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(lines);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

Label* AddWindowBase::addWarningToTD(QRect r, const QString& text)
{
    Label* td = addLabel("lbl_warning_TD", r, text, true);
    // Replaces the regular font that addLabel has just set.
    td->setFont(DialogSupport::arial(12, true));
    QPalette p = td->palette();
    p.setColor(QPalette::WindowText, QColor(0xFF, 0x54, 0x4D));
    td->setPalette(p);
    return td;
}

TextField* AddWindowBase::addField(const char* name, QRect r, int maxLength)
{
    auto* f = new TextField(this);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(r);
    f->setFont(DialogSupport::arial(12));
    f->setMaxLength(maxLength);
    QPalette p = f->palette();
    // Fixed colours keep the field black on white whatever the system's palette.
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    f->setPalette(p);
    return f;
}

PushButton* AddWindowBase::addButton(const char* name, QRect r, const QString& text)
{
    auto* b = new PushButton(this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    b->setFont(DialogSupport::arial(12));
    b->setText(text);
    return b;
}

void AddWindowBase::setButtons(PushButton* cancel, PushButton* add)
{
    cancel->setDefault(true);
    cancel->setAutoDefault(true);
    // Push buttons in a dialog are auto-default unless told otherwise; Add would then take over
    // Return on getting the focus.
    add->setAutoDefault(false);
    // The derived window has to enable it once its entries allow adding.
    add->setEnabled(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}
