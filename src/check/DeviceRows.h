#pragma once
// The device rows of the timing-devices and support-systems pages as data, and the engine that
// copies a row in use into the report model and judges it: brand, 'Other', model, device
// category, model kind, serial and homologation number, a system's not-used reason, a device the
// race requires, and the same device entered twice.
// Every issue goes under its control in the context's issues and, for the timing devices, with
// the message its control now holds, under its report keys in the checker's CheckIssues.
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

// What a row not in use may still owe: the device the race requires.
enum class Need { None, Always, StartDevice, StartClock, FinishCellsB, FinishCellsCourseB, FinishCellsCourseBSystemB, VideoStart };
// The category written from the third part of the model row's tag.
enum class Category { None, Code, TransponderChip, HeatStartGate };

// A further pop-up of a video row (resolution, frequency): stored when chosen, else its message.
struct Choice {
    const char* popup;
    const char* key;
    const char* message;
};

struct Pair;

struct Row {
    const char* brand; // pop-ups
    const char* model;
    const char* serial = nullptr; // text fields; none: no step
    const char* homologation = nullptr;
    const char* brandKey = nullptr;
    const char* modelKey = nullptr;
    const char* serialKey = nullptr;
    const char* homologationKey = nullptr;
    const char* brandInvalid = nullptr; // messages
    const char* brandOther = nullptr;
    const char* modelInvalid = nullptr;
    const char* modelOther = nullptr;
    const char* modelKind = nullptr; // none: no model-kind check
    const char* serialInvalid = nullptr;
    const char* homologationInvalid = nullptr;
    const NotUsed* notUsed = nullptr; // timers only: copied with the row
    bool startDeviceHomologation = false; // the start-device rule instead of the sector's
    Category category = Category::None;
    const char* categoryKey = nullptr;
    const char* heatStartGate = nullptr; // a start gate or door where heat start gates belong
    const Pair* afterSerial = nullptr;   // the second start device against the first
    Need need = Need::None;
    const char* required = nullptr; // message of a required row not in use
    const Choice* resolution = nullptr;
    const Choice* frequency = nullptr;
    bool reportKeys = true; // false: issues go to the control only (support devices)
};

// The same device twice: brand, model and serial of two rows; shown on second's serial field.
struct Pair {
    const Row* first;
    const Row* second;
    const char* message;
    bool unlessSameAllowed = false; // not reported where the two start devices may be one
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

    // Nothing of a row not in use is copied or judged; a required one is reported. True when in use.
    bool row(const Row& r);
    // Runs whether the row is in use or not.
    void reason(const NotUsed& n);
    void pair(const Pair& p);

    // The timing-devices page in its order.
    void timingConfiguration();
    // Timers A and B with their reasons and pair, then the start units with their three pairs.
    void timersAndStartUnits();
    void startDevices();
    void startClock();
    void finishCells();
    void secondCourse();
    void photoFinish();
    void finishDevices();
    void connections();
    // Every step of the timing-devices page above, in that order.
    void timingDevicesPage();

    // The support-systems page in its order.
    void supportDevices();

    bool issue() const { return issue_; }

    void record(const QString& control, const QString& message, std::initializer_list<const char*> keys);
    // Like record, but leaves the issue flag as it is.
    void note(const QString& control, const QString& message, std::initializer_list<const char*> keys);

private:
    QString value(const char* popup) const;
    QString text(const char* field) const;
    bool inUse(const char* brand) const;
    bool needed(Need n) const;
    // The gate of the start devices and connections: the race is started by a device or a gun.
    bool startDeviceOrGun() const;
    void issueOf(const Row& r, const char* control, const char* message, const char* key);
    void category(const Row& r, const QStringList& tag);
    void choice(const Row& r, const Choice* c, bool resolution);
    void software();

    CheckContext& ctx_;
    bool issue_ = false;
};

} // namespace DeviceRows
