#pragma once
// The small information windows that the help buttons of the form open beside them: timing
// synchronisation, separate timers at the start, photo finish. A pop-up sets its flag in the
// application state (showinfosync, showinfostart, showinfophoto) to 1 when it opens and places
// itself at the lower right corner of its bevel help button.

class InformationPopups {
public:
    enum class Kind { Sync, TimerStart, PhotoFinish };

    virtual ~InformationPopups() = default;
    // What a help button does: closes the open pop-up of the kind and answers true, else opens
    // one and answers false. Never touches a pop-up of another kind.
    virtual bool toggle(Kind kind) = 0;
};

// Without the pop-ups (tests, tools): none opens.
class NoInformationPopups : public InformationPopups {
public:
    bool toggle(Kind) override { return false; }
};
