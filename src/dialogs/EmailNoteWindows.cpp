/*
 * Builds the three e-mail windows on demand and runs them modally. Each kind has its own OneWindow
 * slot: the get path reuses an open window or constructs one, while the find path never
 * constructs. The windows delete themselves on close, which empties the slot.
 */
#include "dialogs/EmailNoteWindows.h"

#include "dialogs/win_email.h"
#include "dialogs/win_emailguideline.h"
#include "dialogs/win_emailsend.h"

win_email* EmailNoteWindows::email()
{
    return email_.get([this] { return new win_email(host_, dialogs_, messages_, log_, settings_); });
}

win_emailsend* EmailNoteWindows::question()
{
    // Unlike the other two, the question window also receives this object, so it must not outlive
    // it.
    return question_.get([this] { return new win_emailsend(*this, host_, dialogs_, settings_); });
}

win_emailguideline* EmailNoteWindows::guideline()
{
    return guideline_.get([this] { return new win_emailguideline(dialogs_, settings_); });
}

win_email* EmailNoteWindows::findEmail() const
{
    return email_.find();
}

win_emailsend* EmailNoteWindows::findQuestion() const
{
    return question_.find();
}

win_emailguideline* EmailNoteWindows::findGuideline() const
{
    return guideline_.find();
}

void EmailNoteWindows::showEmail()
{
    email()->exec();
}

void EmailNoteWindows::showQuestion()
{
    question()->exec();
}

void EmailNoteWindows::showGuideline()
{
    guideline()->exec();
}
