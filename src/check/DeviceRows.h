#pragma once
// The device rows of the timing-devices page as data, and the engine that copies a row in use
// into the report model and judges it: brand, 'Other', model, model kind, serial and
// homologation number, a system's not-used reason, and the same device entered twice.
// Every issue goes under its control in the context's issues and, with the message its control
// now holds, under its report keys in the checker's CheckIssues.
#include "check/CheckContext.h"

#include <QList>

namespace DeviceRows {

struct NotUsed {
    const char* box;       // check box "System … not used"
    const char* reason;    // its reason text area
    const char* flagKey;   // copied with a row in use
    const char* reasonKey; // copied with a row in use, trimmed
    const char* message;   // a ticked box without a reason
};

struct Row {
    const char* brand; // pop-ups
    const char* model;
    const char* serial; // text fields
    const char* homologation;
    const char* brandKey;
    const char* modelKey;
    const char* serialKey;
    const char* homologationKey;
    const char* brandInvalid; // messages
    const char* brandOther;
    const char* modelInvalid;
    const char* modelOther;
    const char* modelKind;
    const char* serialInvalid;
    const char* homologationInvalid;
    const NotUsed* notUsed = nullptr; // timers only: copied with the row
};

// The same device twice: brand, model and serial of two rows; shown on second's serial field.
struct Pair {
    const Row* first;
    const Row* second;
    const char* message;
};

// The timers at the finish and the start units, in the order the check takes them.
const Row& timerA();
const Row& timerB();
const Row& timerAStart();
const Row& timerBStart();
const NotUsed& systemA();
const NotUsed& systemB();

class Engine {
public:
    explicit Engine(CheckContext& ctx) : ctx_(ctx) {}

    // Nothing of a row not in use is copied or judged.
    void row(const Row& r);
    // Runs whether the row is in use or not.
    void reason(const NotUsed& n);
    void pair(const Pair& p);
    // Timers A and B with their reasons and pair, then the start units with their three pairs.
    void timersAndStartUnits();

    bool issue() const { return issue_; }

    void record(const QString& control, const QString& message, std::initializer_list<const char*> keys);

private:
    QString value(const char* popup) const;
    QString text(const char* field) const;

    CheckContext& ctx_;
    bool issue_ = false;
};

} // namespace DeviceRows
