#pragma once
// The e-mail windows the main window opens after a saved report, each modal and without
// arguments: the SMTP window (win_email), the question whether to send (win_emailsend) and the
// guideline (win_emailguideline).
class EmailWindows {
public:
    enum class Window { Email, Question, Guideline };
    virtual ~EmailWindows() = default;
    virtual void open(Window which) = 0;
};

// Without the e-mail windows (tests, tools): none opens.
class UnavailableEmailWindows : public EmailWindows {
public:
    void open(Window) override {}
};
