#pragma once
// The small information windows that the help buttons of the form open beside them: timing
// synchronisation, separate timers at the start, photo finish. A pop-up sets its flag here
// (showinfosync, showinfostart, showinfophoto) to 1 when it opens and places itself at the lower
// right corner of its bevel help button.
#include <QtGlobal>

class InformationPopups {
public:
    enum class Kind { Sync, TimerStart, PhotoFinish };

    virtual ~InformationPopups() = default;
    // What a help button does: closes the open pop-up of the kind and answers true, else opens
    // one and answers false. Never touches a pop-up of another kind.
    virtual bool toggle(Kind kind) = 0;

    // 1 while the pop-up of the kind counts as shown: set when it opens, cleared when it closes
    // and by the main window's Close_InfoWindow (all three); the appearance change recolours the
    // open pop-ups whose flag is 1.
    qint64 showinfosync = 0, showinfostart = 0, showinfophoto = 0;
    qint64& shown(Kind kind)
    {
        return kind == Kind::Sync ? showinfosync : kind == Kind::TimerStart ? showinfostart : showinfophoto;
    }
};

// Without the pop-ups (tests, tools): none opens.
class NoInformationPopups : public InformationPopups {
public:
    bool toggle(Kind) override { return false; }
};
