/*
 * Checks the device fields of the form by tables: a Row constant names one device's controls,
 * report keys and messages, and Engine::row() takes it through a fixed series of steps. Accepted
 * values go into the checker's Racesheet, while problems go into the context's issues and, where
 * report keys apply, into the checker's CheckIssues. timingDevicesPage() and supportDevices() run
 * the steps for their group of devices. The issues hold one message per control and a later one
 * replaces it, so the order of the steps decides which message the user reads.
 */
#include "check/DeviceRows.h"

#include "report/ClassRacesheetCheck.h"
#include "report/FormView.h"

namespace DeviceRows {

namespace {

using C = ClassRacesheetCheck;

// A macro and not a constant, because only adjacent string literals are joined by the compiler:
// "Timer A" KIND_TAIL becomes "Timer A model seems to be ...". The word " model" belongs to the
// tail, so the text before it must end with the device name.
#define KIND_TAIL                                                                                                     \
    " model seems to be Transponder System or Photo Finish System. Please enter only Timer as Timer. Transponder "    \
    "and/or Photo Finish systems should be only entered in the dedicated fields in the report."

// Only the rows of Timer A and Timer B point to a NotUsed. The start units of the same system go
// without, so the box and its reason are stored once per system.
const NotUsed kSystemA = {"chk_systemA_notused", "txt_systemA_notused", "A_Timer_notused", "A_notused",
                          "Reason system A not used"};
const NotUsed kSystemB = {"chk_systemB_notused", "txt_systemB_notused", "B_Timer_notused", "B_notused",
                          "Reason system B not used"};

// Initialised by position, so the strings must follow the member order of Row. Two neighbouring
// texts of the same type could be swapped without a compile error. The last entry is the address
// of the system's NotUsed.
const Row kTimerA = {"cbo_timerA_brand", "cbo_timerA_model", "txt_timerA_serial", "txt_timerA_homologation",
                     "A_brand", "A_model", "A_serial", "A_homol",
                     "Timer A brand not valid. Please enter/add the brand name of the device.",
                     "Timer A brand is 'Other'. Please enter/add the brand name of the device.",
                     "Timer A model",
                     "Timer A model is 'Other'. Please enter/add the model name of the device.",
                     "Timer A" KIND_TAIL, "Timer A serial number", "Timer A homologation number", &kSystemA};
const Row kTimerB = {"cbo_timerB_brand", "cbo_timerB_model", "txt_timerB_serial", "txt_timerB_homologation",
                     "B_brand", "B_model", "B_serial", "B_homol",
                     "Timer B brand not valid. Please enter/add the brand name of the device.",
                     "Timer B brand is 'Other'. Please enter/add the brand name of the device.",
                     "Timer B model",
                     "Timer B model is 'Other'. Please enter/add the model name of the device.",
                     "Timer B" KIND_TAIL, "Timer B serial number", "Timer B homologation number", &kSystemB};
const Row kTimerAStart = {"cbo_timerAstart_brand", "cbo_timerAstart_model", "txt_timerAstart_serial",
                          "txt_timerAstart_homologation", "A_start_brand", "A_start_model", "A_start_serial",
                          "A_start_homol",
                          "Timer A Start brand not valid. Please enter/add the brand name of the device.",
                          "Timer A Start brand is 'Other'. Please enter/add the brand name of the device.",
                          "Timer A start model",
                          "Timer A start model is 'Other'. Please enter/add the model name of the device.",
                          "Timer A Start" KIND_TAIL, "Timer A Start serial number",
                          "Timer A Start homolgation number"};
const Row kTimerBStart = {"cbo_timerBstart_brand", "cbo_timerBstart_model", "txt_timerBstart_serial",
                          "txt_timerBstart_homologation", "B_start_brand", "B_start_model", "B_start_serial",
                          "B_start_homol",
                          "Timer B Start brand not valid. Please enter/add the brand name of the device.",
                          "Timer B Start brand is 'Other'. Please enter/add the brand name of the device.",
                          "Timer B start model",
                          "Timer B start model is 'Other'. Please enter/add the model name of the device.",
                          "Timer B Start" KIND_TAIL, "Timer B start serial number",
                          "Timer B start homologation number"};
#undef KIND_TAIL


// Starts without " model", unlike KIND_TAIL, because the cell labels put before it already contain
// the word: "Finish cells A model" or "Finish cells B model red course".
#define CELLS_KIND_TAIL                                                                                               \
    " seems to be Transponder System or Photo Finish System. Please enter only Finish Cells as Finish Cells. "        \
    "Transponder and/or Photo Finish systems should be only entered in the dedicated fields in the report."
#define BRAND_TAIL ". Please enter/add the brand name of the device."
#define MODEL_TAIL ". Please enter/add the model name of the device."

// Start devices: the labels of the field messages follow the courses and the run structure.
struct Labels {
    // For a needed device with no brand in use. It reaches labelled() as a separate argument,
    // since startDevices() may take it from another set than the three texts below.
    const char* required;
    const char* model;
    const char* serial;
    const char* homologation;
};
const Labels kBlueCourse = {"Start device brand blue course", "Start device model blue course",
                            "Start device serial number blue course", "Start device homologation number blue course"};
const Labels kQualification = {"Start device brand Qualification", "Start device model Qualification ",
                               "Start device serial number Qualification ",
                               "Start device homologation number Qualification "};
const Labels kPlain = {"Start device brand", "Start device model", "Start device serial number",
                       "Start device homologation number"};
const Labels kRedCourse = {"Start device brand red course", "Start device model red course",
                           "Start device serial number red course", "Start device homologation number red course"};
const Labels kFinals = {"Start device brand Finals", "Start device model Finals", "Start device serial Finals",
                        "Start device homologation number FInals"};
const Labels kPlain2 = {"Start device 2 brand", "Start device 2 model", "Start device 2 serial number",
                        "Start device 2 homologation number"};

// r is a copy, so the shared table row stays as it is and can get other labels for the next race.
// The required text and three field messages change; brandInvalid, brandOther and modelOther keep
// the table's wording. The copy holds only pointers to literals and constants besides plain
// values, so row() can take it as a temporary.
Row labelled(Row r, const char* required, const Labels& fields)
{
    r.required = required;
    r.modelInvalid = fields.model;
    r.serialInvalid = fields.serial;
    r.homologationInvalid = fields.homologation;
    return r;
}

// kStart2 and kStartPair refer to each other, so one of them has to be declared before it is
// defined. Without extern this line would be a definition and would need its values at once.
extern const Pair kStartPair;

// Sets no modelInvalid, serialInvalid, homologationInvalid or required, because these depend on
// the race and come from labelled(). Hand this row to row() only through labelled(). Its control
// names and keys are fixed, so kStartPair and startDevices() read them straight from here.
const Row kStart1 = {.brand = "cbo_startdevice_brand1", .model = "cbo_startdevice_model1",
                     .serial = "txt_startdevice_serial1", .homologation = "txt_startdevice_homologation1",
                     .brandKey = "Start_brand", .modelKey = "Start_model", .serialKey = "Start_serial",
                     .homologationKey = "Start_homol",
                     .brandInvalid = "Start device brand not valid" BRAND_TAIL,
                     .brandOther = "Start device brand is 'Other'" BRAND_TAIL,
                     .modelOther = "Start device model is 'Other'" MODEL_TAIL,
                     .startDeviceHomologation = true, .category = Category::Code, .categoryKey = "Start_category",
                     .heatStartGate = "Start gate or Start door used as start device for Sprint Finals. Heat start "
                                      "gates should be used.",
                     .need = Need::StartDevice};
// Need::Always fits because startDevices() gets to this row only when the race has a second start
// device, so a brand not in use is an issue without a further question. afterSerial makes row()
// compare the two start devices before it tests the homologation number.
const Row kStart2 = {.brand = "cbo_startdevice_brand2", .model = "cbo_startdevice_model2",
                     .serial = "txt_startdevice_serial2", .homologation = "txt_startdevice_homologation2",
                     .brandKey = "Start2_brand", .modelKey = "Start2_model", .serialKey = "Start2_serial",
                     .homologationKey = "Start2_homol",
                     .brandInvalid = "Start device 2 brand not valid" BRAND_TAIL,
                     .brandOther = "Start device 2 brand is 'Other'" BRAND_TAIL,
                     .modelOther = "Start device model is 'Other'" MODEL_TAIL,
                     .startDeviceHomologation = true, .category = Category::Code, .categoryKey = "Start2_category",
                     .afterSerial = &kStartPair, .need = Need::Always};
// The closing true sets unlessSameAllowed: pair() then stays quiet when Has_same_startdevice()
// holds for the race. The pairs of timers, cells and photo finish leave it out.
const Pair kStartPair = {&kStart1, &kStart2,
                         "Serial numbers of Start Devices A and B seem to the same. Start Devices A and B should be "
                         "different devices.",
                         true};

const Row kStartClock = {.brand = "cbo_startclock_brand", .model = "cbo_startclock_model",
                         .serial = "txt_startclock_serial", .brandKey = "Startclock_brand",
                         .modelKey = "Startclock_model", .serialKey = "Startclock_serial",
                         .brandInvalid = "Start clock brand not valid" BRAND_TAIL,
                         .brandOther = "Start clock brand is 'Other'" BRAND_TAIL, .modelInvalid = "Start clock model",
                         .modelOther = "Start clock  model is 'Other'" MODEL_TAIL,
                         .serialInvalid = "Start clock serial", .need = Need::StartClock,
                         .required = "Start clock or beep must be used."};

// Finish cells of the first course, in their blue-course and one-course wording.
#define CELLS1(S, LABEL, NEED, REQUIRED)                                                                              \
    {.brand = "cbo_finishcells" S "_brand1", .model = "cbo_finishcells" S "_model1",                                  \
     .serial = "txt_finishcells" S "_serial1", .homologation = "txt_finishcells" S "_homologation1",                  \
     .brandKey = S "_cel_brand", .modelKey = S "_cel_model", .serialKey = S "_cel_serial",                            \
     .homologationKey = S "_cel_homol", .brandInvalid = "Finish cells " S " brand not valid" BRAND_TAIL,              \
     .brandOther = "Finish cells " S " brand is 'Other'" BRAND_TAIL, .modelInvalid = "Finish cells " S " model" LABEL, \
     .modelOther = "Finish cells " S " model blue course is 'Other'" MODEL_TAIL,                                      \
     .modelKind = "Finish cells " S " model" CELLS_KIND_TAIL, .serialInvalid = "Finish cells " S " serial number" LABEL, \
     .homologationInvalid = "Finish cells " S " homologation number" LABEL, .need = NEED, .required = REQUIRED}
// The letter is pasted into names and texts: with "A" the brand control is
// "cbo_finishcellsA_brand1" and its key "A_cel_brand". Need::None makes needed() return false, so
// the null required text is not read. When this brand is not in use, only finishDevices() can
// still put an issue on it.
const Row kCellsA1 = CELLS1("A", "", Need::None, nullptr);
const Row kCellsB1 = CELLS1("B", "", Need::FinishCellsB, "Finish cells B must be used");
// Same controls and keys as kCellsA1, with " blue course" added to the model, serial and
// homologation messages. Names and keys have to stay equal, as finishCells() and secondCourse()
// build their pairs from kCellsA1 and kCellsB1 even when the blue rows were the ones checked.
const Row kCellsA1Blue = CELLS1("A", " blue course", Need::None, nullptr);
const Row kCellsB1Blue = CELLS1("B", " blue course", Need::FinishCellsB, "Finish cells B must be used");
#undef CELLS1

// Controls of the second course end in 2 and their keys carry the 2 after the letter, as in
// "cbo_finishcellsA_brand2" and "A2_cel_brand". KIND is a parameter because the A and B rows word
// that message differently.
#define CELLS2(S, KIND, NEED)                                                                                         \
    {.brand = "cbo_finishcells" S "_brand2", .model = "cbo_finishcells" S "_model2",                                  \
     .serial = "txt_finishcells" S "_serial2", .homologation = "txt_finishcells" S "_homologation2",                  \
     .brandKey = S "2_cel_brand", .modelKey = S "2_cel_model", .serialKey = S "2_cel_serial",                         \
     .homologationKey = S "2_cel_homol",                                                                              \
     .brandInvalid = "Finish cells " S " brand red course brand not valid" BRAND_TAIL,                                \
     .brandOther = "Finish cells " S " brand red course is 'Other'" BRAND_TAIL,                                       \
     .modelInvalid = "Finish cells " S " model red course",                                                           \
     .modelOther = "Finish cells " S " model red course is 'Other'" MODEL_TAIL, .modelKind = KIND CELLS_KIND_TAIL,   \
     .serialInvalid = "Finish cells " S " serial number red course",                                                  \
     .homologationInvalid = "Finish cells " S " homologation number red course", .need = NEED,                        \
     .required = "Finish cells " S " brand red course must be used"}
const Row kCellsA2 = CELLS2("A", "Finish cells A model", Need::FinishCellsCourseB);
// Needed only when the race needs cells on the second course and cells B as well; needed() asks
// both questions for this value.
const Row kCellsB2 = CELLS2("B", "Finish cells B model red course", Need::FinishCellsCourseBSystemB);
#undef CELLS2

#define PHOTO(S)                                                                                                      \
    {.brand = "cbo_photofinish" S "_brand", .model = "cbo_photofinish" S "_model",                                    \
     .serial = "txt_photofinish" S "_serial", .brandKey = S "_photo_brand", .modelKey = S "_photo_model",             \
     .serialKey = S "_photo_serial", .brandInvalid = "Photo finish " S " brand not valid" BRAND_TAIL,                 \
     .brandOther = "Photo finish " S " brand is 'Other'" BRAND_TAIL, .modelInvalid = "Photo finish " S " model",      \
     .modelOther = "Photo finish " S " model is 'Other'" MODEL_TAIL,                                                  \
     .serialInvalid = "Photo finish " S " serial number"}
const Row kPhotoA = PHOTO("A");
const Row kPhotoB = PHOTO("B");
#undef PHOTO

// Support devices: issues on the controls only.
#define SUPPORT(NAME, BRAND, MODEL, KEY, LABEL)                                                                       \
    .brand = BRAND, .model = MODEL, .brandKey = KEY "_brand", .modelKey = KEY "_model",                              \
    .brandInvalid = NAME " brand not valid" BRAND_TAIL, .brandOther = LABEL " brand is 'Other'" BRAND_TAIL,           \
    .modelInvalid = LABEL " model", .modelOther = LABEL " model is 'Other'" MODEL_TAIL
// SUPPORT expands to initialisers without braces, so that a row can add its own members after
// them; designated initialisers have to keep the member order of Row. With reportKeys false, the
// keys named here still receive accepted values in Racesheet, but no message in CheckIssues.
const Row kTransponder = {SUPPORT("Transponder chip", "cbo_transponder_brand", "cbo_transponder_model",
                                  "Transponder", "Transponder chip"),
                          .category = Category::TransponderChip, .categoryKey = "Transponder_category",
                          .reportKeys = false};
const Row kDecoder = {SUPPORT("Transponder decoder", "cbo_transponder_decoder_brand", "cbo_transponder_decoder_model",
                              "Transponder_decoder", "Transponder decoder"),
                      .category = Category::Code, .categoryKey = "Transponder_decoder_category", .reportKeys = false};
const Row kHeatStartGates = {SUPPORT("Heat start gates", "cbo_heatstartgates_brand", "cbo_heatstartgates_model",
                                     "Heatstartgates", "Heat start gates"),
                             .category = Category::HeatStartGate, .categoryKey = "Heatstartgates_category",
                             .reportKeys = false};
// Read by choice(), which stores the picked value under the key or puts the message on the pop-up.
// Because row() returns early for a device not in use, these pop-ups are looked at only while the
// video brand is in use.
const Choice kVideostartResolution = {"cbo_videostart_resolution", "Videostart_resolution", "Video start resolution"};
const Choice kVideostartFrequency = {"cbo_videostart_frequency", "Videostart_frequency", "Video start frequency"};
const Choice kVideofinishResolution = {"cbo_videofinish_resolution", "Videofinish_resolution", "Video finish resolution"};
const Choice kVideofinishFrequency = {"cbo_videofinish_frequency", "Videofinish_frequency", "Video finish frequency"};
// The one support row that states a need: with no brand in use it raises an issue if
// Need_videostart() holds for the race.
const Row kVideoStart = {SUPPORT("Video start gates", "cbo_videostart_brand", "cbo_videostart_model", "Videostart",
                                 "Video start"),
                         .need = Need::VideoStart, .required = "Video start control must be used",
                         .resolution = &kVideostartResolution, .frequency = &kVideostartFrequency, .reportKeys = false};
const Row kVideoFinish = {SUPPORT("Video finish", "cbo_videofinish_brand", "cbo_videofinish_model", "Videofinish",
                                  "Video finish"),
                          .resolution = &kVideofinishResolution, .frequency = &kVideofinishFrequency,
                          .reportKeys = false};
#undef SUPPORT
#undef CELLS_KIND_TAIL
#undef BRAND_TAIL
#undef MODEL_TAIL

// A system's connection to the start; without one (or wireless) its start unit must be in use.
struct Connection {
    const char* popup;
    const char* key;
    const char* notUsedBox;
    const char* startUnit; // brand pop-up of the system's start unit
    const char* startUnitKey;
    // Goes on the connection pop-up, and only when the start unit is not in use either.
    const char* missing;
    // Goes on the brand pop-up of the start unit, not on the connection, because the connection
    // itself was accepted as wireless and the unit is what the message asks for.
    const char* wireless;
};
const Connection kConnectionA = {"cbo_connectionA", "A_connect", "chk_systemA_notused", "cbo_timerAstart_brand",
                                 "A_start_brand", "Connection for system A",
                                 "Timer A Start must be used for wireless connection"};
const Connection kConnectionB = {"cbo_connectionB", "B_connect", "chk_systemB_notused", "cbo_timerBstart_brand",
                                 "B_start_brand", "Connection for system B",
                                 "Timer B Start must be used for wireless connection"};

} // namespace

// The accessors return references to the constants above, which last as long as the program, so a
// caller may keep them.
const Row& timerA() { return kTimerA; }
const Row& timerB() { return kTimerB; }
const Row& timerAStart() { return kTimerAStart; }
const Row& timerBStart() { return kTimerBStart; }
const NotUsed& systemA() { return kSystemA; }
const NotUsed& systemB() { return kSystemB; }

QString Engine::value(const char* popup) const { return ctx_.form.selectedText(QLatin1String(popup)); }
// Returns the field's text without trimming. row() trims it for storing but hands it untrimmed to
// the serial and homologation tests, and software() treats the version in the same way.
QString Engine::text(const char* field) const { return ctx_.form.text(QLatin1String(field)); }

// The checker gets the control name as well as the value, and it alone decides what counts as in
// use. row(), startDevices(), connections() and software() rely on this answer.
bool Engine::inUse(const char* brand) const
{
    return ctx_.checker().DataCheck_TimingDevices_Device_Brand_used(&ctx_.form, QLatin1String(brand), value(brand));
}

// Gate for startDevices() and connections(). A start gun is enough to pass; if the race has
// neither, no start device row is checked and no connection is stored.
bool Engine::startDeviceOrGun() const
{
    const C& c = ctx_.checker();
    return c.Has_startdevice(CheckContext::sector(), ctx_.competition())
           || c.Has_startgun(CheckContext::sector(), ctx_.competition());
}

// note() plus the issue flag, for findings that must count. Passing no keys keeps the message on
// the control alone.
void Engine::record(const QString& control, const QString& message, std::initializer_list<const char*> keys)
{
    note(control, message, keys);
    issue_ = true;
}

void Engine::note(const QString& control, const QString& message, std::initializer_list<const char*> keys)
{
    ctx_.record(control, message);
    // The text for CheckIssues is read back after the insert, so both places hold the same message
    // for this control.
    const QVariant held = ctx_.issues.value(control);
    for (const char* key : keys)
        ctx_.checker().CheckIssues.insert(QLatin1String(key), held.toString());
}

// Looks at reportKeys so that row() and choice() need not tell the two kinds of row apart. For
// kVideoFinish a bad brand is listed under "cbo_videofinish_brand" only, and the key
// "Videofinish_brand" passed along is ignored.
void Engine::issueOf(const Row& r, const char* control, const char* message, const char* key)
{
    if (r.reportKeys)
        record(QLatin1String(control), QLatin1String(message), {key});
    else
        record(QLatin1String(control), QLatin1String(message), {});
}

bool Engine::needed(Need n) const
{
    // Leaves before CheckContext::sector(), which throws when the settings hold no sector, so a
    // row without a need does not depend on that setting here.
    if (n == Need::None)
        return false;
    const C& c = ctx_.checker();
    const QString s = CheckContext::sector();
    const QString d = ctx_.competition();
    // Has no default branch, so a compiler can warn when Need gains a value without a case. The
    // return after the switch then answers "not needed".
    switch (n) {
    case Need::None:
        return false;
    case Need::Always:
        return true;
    case Need::StartDevice:
        return c.Need_startdevice(s, d);
    case Need::StartClock:
        return c.Need_startclock(s, d);
    case Need::FinishCellsB:
        return c.Need_finishcellsB(s, ctx_.category(), d);
    case Need::FinishCellsCourseB:
        return c.Need_finishcells_courseB(s, d);
    case Need::FinishCellsCourseBSystemB:
        return c.Need_finishcells_courseB(s, d) && c.Need_finishcellsB(s, ctx_.category(), d);
    case Need::VideoStart:
        return c.Need_videostart(s, d);
    }
    return false;
}

// Expects the model's tag split at its commas. Only a tag of exactly three parts gives a category,
// taken from the third: "5,2,8" gives "8", while "5,2" changes nothing and leaves the empty text
// that row() stored before.
void Engine::category(const Row& r, const QStringList& tag)
{
    if (tag.size() != 3)
        return;
    const C& c = ctx_.checker();
    const QString code = tag.at(2);
    const CategoryNameTable* names = r.category == Category::TransponderChip ? &c.transponderchipcategory
                                     : r.category == Category::HeatStartGate ? &c.heatstartgatecategory
                                                                             : nullptr;
    // No table means Category::Code, where the code is stored as it stands, number or not.
    if (!names) {
        ctx_.checker().Racesheet.insert(QLatin1String(r.categoryKey), code);
        return;
    }
    bool number = false;
    // With a table, the code must be a number the table contains, and the name found there is
    // stored in its place. Otherwise the category stays empty.
    const qint64 n = code.toLongLong(&number);
    if (number && names->contains(n))
        ctx_.checker().Racesheet.insert(QLatin1String(r.categoryKey), names->at(n));
}

// The flag selects the test: true for resolution, false for frequency. A null choice means the row
// has no such pop-up. A refused value is not stored, so its key in Racesheet stays as it was.
void Engine::choice(const Row& r, const Choice* c, bool resolution)
{
    if (!c)
        return;
    const C& checker = ctx_.checker();
    const QString v = value(c->popup);
    if (resolution ? checker.DataCheck_TimingDevices_Device_Resolution(v)
                   : checker.DataCheck_TimingDevices_Device_Frequency(v))
        ctx_.checker().Racesheet.insert(QLatin1String(c->key), v);
    else
        issueOf(r, c->popup, c->message, c->key);
}

// The common path for a device: store the typed fields, then test brand, model, serial,
// homologation, resolution and frequency. The result says only that the device is in use, not that
// it passed. finishCells() and photoFinish() use it to decide whether serial numbers are compared.
bool Engine::row(const Row& r)
{
    const C& c = ctx_.checker();
    // Nothing about an unused device is written to Racesheet. The only possible outcome is the
    // required message, if needed() asks for the device.
    if (!inUse(r.brand)) {
        if (needed(r.need))
            issueOf(r, r.brand, r.required, r.brandKey);
        return false;
    }
    OrderedMap& model = ctx_.checker().Racesheet;
    // Serial and homologation numbers are stored before they are tested, so a refused entry still
    // reaches Racesheet. Brand and model are stored only once accepted.
    if (r.serial)
        model.insert(QLatin1String(r.serialKey), text(r.serial).trimmed());
    if (r.homologation)
        model.insert(QLatin1String(r.homologationKey), text(r.homologation).trimmed());
    // Stores the box and the reason as found on the form; whether a ticked box has an acceptable
    // reason is tested by reason().
    if (r.notUsed) {
        model.insert(QLatin1String(r.notUsed->flagKey), ctx_.form.checked(QLatin1String(r.notUsed->box)));
        model.insert(QLatin1String(r.notUsed->reasonKey), text(r.notUsed->reason).trimmed());
    }
    // Cleared first, because category() can return without storing anything, and the category of a
    // model chosen earlier would then stay in Racesheet.
    if (r.categoryKey)
        model.insert(QLatin1String(r.categoryKey), QString());

    const QString brand = value(r.brand);
    if (c.DataCheck_TimingDevices_Device_Brand(brand))
        model.insert(QLatin1String(r.brandKey), brand);
    else
        issueOf(r, r.brand, r.brandInvalid, r.brandKey);
    // A separate test and not an else: a brand that passed above can still be reported as 'Other',
    // and this message then replaces an earlier one on the pop-up.
    if (c.DataCheck_TimingDevices_Device_Other(brand))
        issueOf(r, r.brand, r.brandOther, r.brandKey);

    const QString modelValue = value(r.model);
    if (c.DataCheck_TimingDevices_Device_Model(modelValue)) {
        model.insert(QLatin1String(r.modelKey), modelValue);
        // The tag of the chosen model is read as comma-separated text. An empty tag splits into
        // one empty part, so neither the category nor the heat start gate test finds a third part
        // to use.
        const QStringList tag = ctx_.form.selectedTag(QLatin1String(r.model)).toString().split(QLatin1Char(','));
        if (r.categoryKey)
            category(r, tag);
        // Only kStart1 carries this message. With the tag "4,7, 15" the third part trims to 15, so
        // the model gets the message if the race has heat start gates, although the model has
        // already been stored. A third part that is no number turns into 0 and does not match.
        if (r.heatStartGate && tag.size() >= 3
            && c.Has_heatstartgate(CheckContext::sector(), ctx_.competition())) {
            const int code = tag.at(2).trimmed().toInt();
            if (code == 10 || code == 15)
                issueOf(r, r.model, r.heatStartGate, r.modelKey);
        }
    } else {
        issueOf(r, r.model, r.modelInvalid, r.modelKey);
    }
    if (c.DataCheck_TimingDevices_Device_Other(modelValue))
        issueOf(r, r.model, r.modelOther, r.modelKey);
    // The test returns false for a model of the wrong kind. As the last of the model tests, it
    // replaces an earlier message on the model pop-up when several apply.
    if (r.modelKind && !c.DataCheck_TimingDevices_Device_Model_Decoder_Photo(modelValue))
        issueOf(r, r.model, r.modelKind, r.modelKey);

    if (r.serial) {
        if (!c.DataCheck_TimingDevices_Device_Serial(text(r.serial)))
            issueOf(r, r.serial, r.serialInvalid, r.serialKey);
        // Has to follow the serial test: the pair's message lands on the same serial field and
        // replaces serialInvalid there. Only kStart2 sets afterSerial.
        if (r.afterSerial)
            pair(*r.afterSerial);
    }
    if (r.homologation) {
        const QString h = text(r.homologation);
        // Start devices have a homologation test of their own, which also takes the competition;
        // the other devices are tested by sector alone.
        const bool ok = r.startDeviceHomologation
                            ? c.DataCheck_TimingDevices_StartDevice_Homologation(CheckContext::sector(),
                                                                                 ctx_.competition(), h)
                            : c.DataCheck_TimingDevices_Device_Homologation(CheckContext::sector(), h);
        if (!ok)
            issueOf(r, r.homologation, r.homologationInvalid, r.homologationKey);
    }
    choice(r, r.resolution, true);
    choice(r, r.frequency, false);
    return true;
}

// Does not ask whether the timer is in use, so a ticked box needs an acceptable reason even when
// row() stopped early for that timer.
void Engine::reason(const NotUsed& n)
{
    if (!ctx_.form.checked(QLatin1String(n.box)))
        return;
    if (!ctx_.checker().DataCheck_TimingDevices_Device_NotUsed_Reason(text(n.reason)))
        record(QLatin1String(n.reason), QLatin1String(n.message), {n.reasonKey});
}

// Compares the values on the form, not those in Racesheet. The message goes on the second device's
// serial field but under the serial keys of both devices. Call it after the serial test of the
// second device, otherwise that test could replace the message.
void Engine::pair(const Pair& p)
{
    const C& c = ctx_.checker();
    if (!c.DataCheck_TimingDevice_Double_Serial(value(p.first->brand), value(p.first->model), text(p.first->serial),
                                               value(p.second->brand), value(p.second->model),
                                               text(p.second->serial)))
        return;
    if (p.unlessSameAllowed && c.Has_same_startdevice(CheckContext::sector(), ctx_.competition()))
        return;
    record(QLatin1String(p.second->serial), QLatin1String(p.message), {p.first->serialKey, p.second->serialKey});
}

// Runs before the timer rows and shares the brand pop-up of Timer A with them, so a brand message
// from row(kTimerA) replaces this one. The answer is kept in the context even when it is empty.
void Engine::timingConfiguration()
{
    ctx_.checktimer = ctx_.checker().Timer_or_Other_Finish_Timing_used(
        CheckContext::sector(), ctx_.competition(), value("cbo_timerA_brand"), value("cbo_timerB_brand"),
        value("cbo_finishcellsA_brand1"), value("cbo_finishcellsB_brand1"), value("cbo_finishcellsA_brand2"),
        value("cbo_finishcellsB_brand2"), value("cbo_photofinishA_brand"), value("cbo_photofinishB_brand"),
        value("cbo_videofinish_brand"), value("cbo_connectionA"), value("cbo_connectionB"));
    if (ctx_.checktimer.isEmpty())
        return;
    // Written straight to the context, so CheckIssues gets no entry. The flag has to be set by
    // hand, as ctx_.record() knows nothing of it.
    ctx_.record(QStringLiteral("cbo_timerA_brand"), ctx_.checktimer);
    issue_ = true;
}

// Compares two devices only after the rows of both have run. The pairs do not depend on what row()
// returned, so the checker also gets the values of devices that are not in use.
void Engine::timersAndStartUnits()
{
    static const Pair pairs[] = {
        {&kTimerA, &kTimerB,
         "Serial numbers of Timer A and Timer B  seem to the same. Timer A and B should be different devices."},
        {&kTimerA, &kTimerAStart,
         "Serial numbers of Timer A (at finish) and Timer A Start seem to the same. Timer A Start should be only used "
         "if it is a separate device."},
        {&kTimerB, &kTimerBStart,
         "Serial numbers of Timer B (at finish) and Timer B Start seem to the same. Timer B Start should be only used "
         "if it is a separate device."},
        {&kTimerAStart, &kTimerBStart,
         "Serial numbers of Timer A Start and Timer B Start seem to the same. Timer A Start and B Start should be "
         "different devices."},
    };
    row(kTimerA);
    reason(kSystemA);
    row(kTimerB);
    pair(pairs[0]);
    reason(kSystemB);
    row(kTimerAStart);
    pair(pairs[1]);
    row(kTimerBStart);
    pair(pairs[2]);
    // This pair and the one before write to the same field, the serial of Timer B Start. If Timer
    // B, Timer A Start and Timer B Start all carry 123 and the checker reports both pairs, the
    // message about the two start units is the one that stays.
    pair(pairs[3]);
}

void Engine::startDevices()
{
    const C& c = ctx_.checker();
    const QString s = CheckContext::sector();
    const QString d = ctx_.competition();
    if (!startDeviceOrGun()) {
        // A start device where the race has none is asked about, without counting as an issue.
        if (inUse(kStart1.brand))
            note(QLatin1String(kStart1.brand), QStringLiteral("Start device used for this compeititon?"),
                 {kStart1.brandKey});
        return;
    }
    // Two courses sharing a single start device count as one device, so no course colour appears
    // in the labels.
    const bool twoDevices = c.Has_2Courses(s, d) && !c.Has_single_startdevice(s, d);
    const bool twoFinals = c.Has_1Quali_2Finals(s, d);
    // Two devices win over two finals here, but for the second row the finals win. Where both
    // hold, the first row speaks of the blue course and the second of the Finals.
    const Labels& first = twoDevices ? kBlueCourse : twoFinals ? kQualification : kPlain;
    row(labelled(kStart1, first.required, first));
    if (!c.Has_startdeviceB(s, d))
        return;
    // The red-course label, replaced by the Finals label; the plain label where neither holds.
    const Labels& second = twoFinals ? kFinals : twoDevices ? kRedCourse : kPlain2;
    // The missing-brand text speaks of Finals for a single final too, while the field labels do so
    // only for two. With one qualification, one final and no second course, a missing brand gives
    // "Start device brand Finals", but a refused model gives "Start device 2 model".
    const bool finals = twoFinals || c.Has_1Quali_1Final(s, d);
    const char* missing = finals ? kFinals.required : twoDevices ? kRedCourse.required : kPlain2.required;
    row(labelled(kStart2, missing, second));
}

// Has_startclock() decides whether the row is looked at; Need_startclock(), asked through
// needed(), decides whether an unused clock is an issue. A race can therefore have an optional
// clock, which is checked only when a brand is in use.
void Engine::startClock()
{
    if (ctx_.checker().Has_startclock(CheckContext::sector(), ctx_.competition()))
        row(kStartClock);
}

void Engine::finishCells()
{
    // Only the label messages name the blue course, and only where there are two.
    const bool two = ctx_.checker().Has_2Courses(CheckContext::sector(), ctx_.competition());
    static const Pair cells = {&kCellsA1, &kCellsB1,
                               "Serial numbers of Finish Cells A and B seem to the same. Finish Cell A and B should be "
                               "different devices."};
    row(two ? kCellsA1Blue : kCellsA1);
    // The serials are compared only when cells B are in use. The result of the A row is not
    // needed, as the checker receives A's brand, model and serial in any case.
    if (row(two ? kCellsB1Blue : kCellsB1))
        pair(cells);
}

// Repeats the cell checks for the red course and compares it with the blue one. It depends on
// finishCells() having run first, so that the messages of the first course are already in place.
void Engine::secondCourse()
{
    if (!ctx_.checker().Has_2Courses(CheckContext::sector(), ctx_.competition()))
        return;
    static const Pair pairs[] = {
        {&kCellsA1, &kCellsA2,
         "Serial numbers of Finish Cells A blue course and red course seem to the same. Finish Cells A blue course "
         "and red course should be different devices."},
        {&kCellsB1, &kCellsB2,
         "Serial numbesr of Finish Cells B blue course and red course seem to the same. Finish Cells B blue course "
         "and red course should be different devices."},
        {&kCellsA2, &kCellsB2,
         "Serial numbers of Finish Cell A and B red course seem to the same. Finish Cells A and B red course should "
         "be different devices."},
    };
    row(kCellsA2);
    pair(pairs[0]);
    row(kCellsB2);
    pair(pairs[1]);
    // Writes to the serial field of the red B cells, as the pair before it does, so this message
    // stays when both find a double. Unlike in finishCells(), the pairs run whatever row()
    // returned.
    pair(pairs[2]);
}

void Engine::photoFinish()
{
    const C& c = ctx_.checker();
    if (!c.Has_photofinish(CheckContext::sector(), ctx_.competition()))
        return;
    static const Pair photo = {&kPhotoA, &kPhotoB,
                               "Serial numbers of Photo Finish A and B seem to the same. Photo Finish A and B should "
                               "be different devices."};
    row(kPhotoA);
    // row() has to come first in the condition: it checks and stores photo finish B, and its
    // result then decides whether the two serials are compared.
    if (row(kPhotoB) && c.Has_photofinish(CheckContext::sector(), ctx_.competition()))
        pair(photo);
}

// Judges the brands of first-course cells, photo finish and video finish together. It has to run
// after finishCells(), so that its message replaces whatever row() left on the brand of Finish
// Cells A.
void Engine::finishDevices()
{
    ctx_.checkfinishdevice = ctx_.checker().Finishcells_or_Other_Finish_Devices_used(
        CheckContext::sector(), ctx_.category(), ctx_.competition(), value("cbo_finishcellsA_brand1"),
        value("cbo_finishcellsB_brand1"), value("cbo_photofinishA_brand"), value("cbo_photofinishB_brand"),
        value("cbo_videofinish_brand"));
    if (!ctx_.checkfinishdevice.isEmpty())
        record(QStringLiteral("cbo_finishcellsA_brand1"), ctx_.checkfinishdevice, {"A_cel_brand"});
}

// The two whole-configuration rules stand on either side of the device rows: the one on timers
// gives way to a brand message, the one on finish devices overrides it. Steps that depend on the
// race test that themselves, so this list needs no conditions.
void Engine::timingDevicesPage()
{
    timingConfiguration();
    timersAndStartUnits();
    startDevices();
    startClock();
    finishCells();
    secondCourse();
    photoFinish();
    finishDevices();
    connections();
}

void Engine::connections()
{
    if (!startDeviceOrGun())
        return;
    const C& c = ctx_.checker();
    // An index of 0 or below is not stored, so the key keeps what it held. The voice connection is
    // stored whatever is selected.
    for (const Connection* k : {&kConnectionA, &kConnectionB})
        if (ctx_.form.selectedIndex(QLatin1String(k->popup)) > 0)
            ctx_.checker().Racesheet.insert(QLatin1String(k->key), value(k->popup));
    ctx_.checker().Racesheet.insert(QStringLiteral("V_connect"), value("cbo_connectionVoice"));

    for (const Connection* k : {&kConnectionA, &kConnectionB}) {
        // A system ticked as not used needs no connection, so both of its tests are skipped; a
        // value stored by the loop above stays in Racesheet.
        if (ctx_.form.checked(QLatin1String(k->notUsedBox)))
            continue;
        // A start unit in use makes up for a connection that was not given, so both must be
        // missing to raise the issue.
        if (!c.DataCheck_TimingDevices_Connection(value(k->popup)) && !inUse(k->startUnit))
            record(QLatin1String(k->popup), QLatin1String(k->missing), {k->key});
        // Even without a start unit, a wireless connection is an issue only where Need_timing()
        // holds for the race.
        if (c.DataCheck_TimingDevices_Wireless_Connection_used(value(k->popup)) && !inUse(k->startUnit)
            && c.Need_timing(CheckContext::sector(), ctx_.competition(), 1))
            record(QLatin1String(k->startUnit), QLatin1String(k->wireless), {k->startUnitKey});
    }
    // Listed with other issues only: no report key, no flag.
    if (!c.DataCheck_TimingDevices_Connection(value("cbo_connectionVoice")))
        ctx_.record(QStringLiteral("cbo_connectionVoice"),
                    QStringLiteral("Information about usage voice connection not provided"));
}

void Engine::supportDevices()
{
    // The results of row() are dropped, because no later step here depends on whether a device is
    // in use.
    for (const Row* r : {&kTransponder, &kDecoder, &kHeatStartGates, &kVideoStart, &kVideoFinish})
        row(*r);
    software();
}

// Handled outside the Row tables, because the version is a typed field and a missing brand is an
// issue whatever the race needs. The messages go on the controls only, without report keys.
void Engine::software()
{
    const C& c = ctx_.checker();
    const QString brandControl = QStringLiteral("cbo_software_brand");
    const QString brand = value("cbo_software_brand");
    // Stored as soon as it is in use, before the two tests that follow, whereas row() stores a
    // brand only once it is accepted.
    if (inUse("cbo_software_brand"))
        ctx_.checker().Racesheet.insert(QStringLiteral("Soft_brand"), brand);
    else
        record(brandControl, QStringLiteral("Result software brand/company"), {});
    // Also runs when no brand is in use, so its message can replace the one just recorded on the
    // same pop-up.
    if (!c.DataCheck_TimingDevices_Device_Brand(brand))
        record(brandControl,
               QStringLiteral("Result software brand/company not valid. Please enter/add the brand/company name of "
                              "the software."),
               {});
    if (c.DataCheck_TimingDevices_Device_Other(brand))
        record(brandControl, QStringLiteral("Result software brand is 'Other'. Please enter/add the brand name of the software."),
               {});

    const QString versionControl = QStringLiteral("txt_software_version");
    const QString version = text("txt_software_version");
    // The version goes through the same test as a device model. The test sees the raw text, while
    // Racesheet gets it trimmed.
    if (c.DataCheck_TimingDevices_Device_Model(version))
        ctx_.checker().Racesheet.insert(QStringLiteral("Soft_version"), version.trimmed());
    else
        record(versionControl, QStringLiteral("Result software name and/or version"), {});
    // Tested apart from the branch above, so a version already stored can still be reported as
    // 'Other'.
    if (c.DataCheck_TimingDevices_Device_Other(version))
        record(versionControl,
               QStringLiteral("Result software name and/or version is 'Other'. Please enter the software name and/or "
                              "version."),
               {});
}

} // namespace DeviceRows
