#pragma once
// The PDF writer's dialogs (plain messages and the modal question dialogs of its error paths).
// The application hands the real dialogs to the writer; tests hand a scripted host. Without a
// host a message is dropped and a question answers Closed.
#include <QString>

namespace PdfDialogs {

struct Question {
    QString message;
    QString explanation;
    QString action;    // default button caption
    QString alternate; // empty: no alternate button
    QString cancel;    // empty: no cancel button
    bool caution = true;
};

enum class Answer { Action, Alternate, Cancel, Closed };

class Host {
public:
    virtual ~Host() = default;
    virtual void message(const QString& text) = 0;
    virtual Answer ask(const Question& question) = 0;
};

// Through host when there is one.
void message(Host* host, const QString& text);
Answer ask(Host* host, const Question& question);

}
