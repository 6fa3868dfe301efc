#include "check/DeviceRows.h"

#include "report/ClassRacesheetCheck.h"
#include "report/FormView.h"

namespace DeviceRows {

namespace {

using C = ClassRacesheetCheck;

#define KIND_TAIL                                                                                                     \
    " model seems to be Transponder System or Photo Finish System. Please enter only Timer as Timer. Transponder "    \
    "and/or Photo Finish systems should be only entered in the dedicated fields in the report."

const NotUsed kSystemA = {"chk_systemA_notused", "txt_systemA_notused", "A_Timer_notused", "A_notused",
                          "Reason system A not used"};
const NotUsed kSystemB = {"chk_systemB_notused", "txt_systemB_notused", "B_Timer_notused", "B_notused",
                          "Reason system B not used"};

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

} // namespace

const Row& timerA() { return kTimerA; }
const Row& timerB() { return kTimerB; }
const Row& timerAStart() { return kTimerAStart; }
const Row& timerBStart() { return kTimerBStart; }
const NotUsed& systemA() { return kSystemA; }
const NotUsed& systemB() { return kSystemB; }

QString Engine::value(const char* popup) const { return ctx_.form.selectedText(QLatin1String(popup)); }
QString Engine::text(const char* field) const { return ctx_.form.text(QLatin1String(field)); }

void Engine::record(const QString& control, const QString& message, std::initializer_list<const char*> keys)
{
    ctx_.record(control, message);
    const QVariant held = ctx_.issues.value(control);
    for (const char* key : keys)
        C::CheckIssues.insert(QLatin1String(key), held.toString());
    issue_ = true;
}

void Engine::row(const Row& r)
{
    const C& c = CheckContext::checker();
    const QString brand = value(r.brand);
    if (!c.DataCheck_TimingDevices_Device_Brand_used(&ctx_.form, QLatin1String(r.brand), brand))
        return;
    OrderedMap& model = C::Racesheet;
    model.insert(QLatin1String(r.serialKey), text(r.serial).trimmed());
    model.insert(QLatin1String(r.homologationKey), text(r.homologation).trimmed());
    if (r.notUsed) {
        model.insert(QLatin1String(r.notUsed->flagKey), ctx_.form.checked(QLatin1String(r.notUsed->box)));
        model.insert(QLatin1String(r.notUsed->reasonKey), text(r.notUsed->reason).trimmed());
    }

    const QString brandControl = QLatin1String(r.brand);
    if (c.DataCheck_TimingDevices_Device_Brand(brand))
        model.insert(QLatin1String(r.brandKey), brand);
    else
        record(brandControl, QLatin1String(r.brandInvalid), {r.brandKey});
    if (c.DataCheck_TimingDevices_Device_Other(brand))
        record(brandControl, QLatin1String(r.brandOther), {r.brandKey});

    const QString modelValue = value(r.model);
    const QString modelControl = QLatin1String(r.model);
    if (c.DataCheck_TimingDevices_Device_Model(modelValue))
        model.insert(QLatin1String(r.modelKey), modelValue);
    else
        record(modelControl, QLatin1String(r.modelInvalid), {r.modelKey});
    if (c.DataCheck_TimingDevices_Device_Other(modelValue))
        record(modelControl, QLatin1String(r.modelOther), {r.modelKey});
    if (!c.DataCheck_TimingDevices_Device_Model_Decoder_Photo(modelValue))
        record(modelControl, QLatin1String(r.modelKind), {r.modelKey});

    if (!c.DataCheck_TimingDevices_Device_Serial(text(r.serial)))
        record(QLatin1String(r.serial), QLatin1String(r.serialInvalid), {r.serialKey});
    if (!c.DataCheck_TimingDevices_Device_Homologation(CheckContext::sector(), text(r.homologation)))
        record(QLatin1String(r.homologation), QLatin1String(r.homologationInvalid), {r.homologationKey});
}

void Engine::reason(const NotUsed& n)
{
    if (!ctx_.form.checked(QLatin1String(n.box)))
        return;
    if (!CheckContext::checker().DataCheck_TimingDevices_Device_NotUsed_Reason(text(n.reason)))
        record(QLatin1String(n.reason), QLatin1String(n.message), {n.reasonKey});
}

void Engine::pair(const Pair& p)
{
    if (CheckContext::checker().DataCheck_TimingDevice_Double_Serial(
            value(p.first->brand), value(p.first->model), text(p.first->serial), value(p.second->brand),
            value(p.second->model), text(p.second->serial)))
        record(QLatin1String(p.second->serial), QLatin1String(p.message), {p.first->serialKey, p.second->serialKey});
}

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
    pair(pairs[3]);
}

} // namespace DeviceRows
