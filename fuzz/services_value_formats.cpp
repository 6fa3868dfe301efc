// The value formats on any text: every check, zero test and time conversion must answer without
// crashing, hanging or undefined behaviour. A line feed splits the input into the two times of
// the difference.
#include "FuzzSupport.h"

#include "services/ClassFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ClassFormats* formats = [] {
        fuzzsupport::start();
        return new ClassFormats();
    }();
    ClassFormats& f = *formats;
    const QString v = fuzzsupport::text(data, size);
    f.CheckTimeFormat_TOD_HHMMSSZZZ_zzzRegEx(v);
    f.CheckSpeedFormat_kKKMMmRegEx(v);
    f.CheckTimeFormat_HHMMSSZRegEx(v);
    f.CheckTimeFormat_HHMMSSZZRegEx(v);
    f.CheckTimeFormat_TOD_HHMMRegEx(v);
    f.CheckTimeFormat_TOD_HHMMSSRegEx(v);
    f.CheckTimeFormat_TOD_HHMMSSZZRegEx(v);
    f.CheckTimeFormat_TOD_HHMMSSZZ_zzzzRegEx(v);
    f.ValidateEmail(v);
    f.ValidateTelephone(v);
    f.CheckName_RegEx(v);
    f.CheckZeroTime_HHMMSSZZ(v);
    f.CheckZeroTime_HMMSSZZ(v);
    f.CheckZeroTime_MMSSZZ(v);
    f.CheckZeroTime_MSSZZ(v);
    f.CheckZeroTime_SSZZ(v);
    f.CheckZeroTime_SZZ(v);
    f.CheckZeroTime_HHMMSSZZZ(v);
    f.CheckZeroTime_HMMSSZZZ(v);
    f.CheckZeroTime_MMSSZZZ(v);
    f.CheckZeroTime_MSSZZZ(v);
    f.CheckZeroTime_SSZZZ(v);
    f.CheckZeroTime_SZZZ(v);
    f.CheckZeroTime_HHMMSS(v);
    f.CheckZeroTime_HHMM(v);
    f.CheckZeroSpeed_kKKMM(v);
    const double seconds = f.Get_SecondsFromTime(v);
    const qsizetype split = v.indexOf(QLatin1Char('\n'));
    const QString a = split < 0 ? v : v.left(split), b = split < 0 ? QString() : v.mid(split + 1);
    f.Get_TODDiffAsSeconds(a, b, false);
    f.Get_TODDiffAsSeconds(a, b, true);
    f.Get_SecondsDiffAsSeconds(seconds, f.Get_SecondsFromTime(b), false);
    return 0;
}
