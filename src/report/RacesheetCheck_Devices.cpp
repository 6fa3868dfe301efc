// Validators of the timing-device entries, connections, device categories and software versions.
#include "report/ClassRacesheetCheck.h"

#include "report/ReferenceLookups.h"
#include "report/FormView.h"
#include "report/RuleData.h"
#include "report/ValidatorText.h"
#include "services/ClassLog.h"

using namespace ValidatorText;

namespace {

// Serial numbers have lists of their own: "0" is no serial number, while "NO", "N.A.", "NOT",
// "NOTAPPLICABLE" and "NOT APPLICABLE" are accepted.
const QStringList& serialSingle()
{
    static const QStringList list = RuleData::notvaliddevice_name_1() << QStringLiteral("0");
    return list;
}

// A lone character does not reach this list: properName picks the list by length, so a serial "-"
// is judged by serialSingle and a serial "--" by these words.
const QStringList& serialWords()
{
    static const QStringList list = {"N/A", "--", "..", "__", ",,", ";;", "NO NAME", "UNKNOWN", "NONAME", "NA",
                                     "N.A", "NONE"};
    return list;
}

// Words that name a transponder, decoder or photo-finish system.
const QStringList& decoderPhotoWords()
{
    // These entries are used twice by the model check: each is compared with the single words of a
    // model, then searched for inside the whole text. A short entry therefore also refuses longer
    // words that contain it, so adding one here widens the rule by more than one name.
    static const QStringList list = {"DECODER", "SYSTEM 5000", "5000", "5000s", "RACE RESULT", "PHOTO",
                                     "CHIP", "TAG", "CAM", "LYNX", "RECEIVER", "ULTRA", "OPTIC", "UHF",
                                     "TCTRC", "TCTRT", "TRSK", "ACTIVE"};
    return list;
}

// A name of one character is judged against the single characters, a longer one against the
// placeholder words, both upper-cased.
bool properName(const QString& value, const QStringList& single, const QStringList& words)
{
    // Trimming comes first because the length decides which list applies: " - " has to count as
    // one character, not three.
    const QString v = value.trimmed();
    if (v.isEmpty() || hasSelect(v))
        return false;
    // As a serial number, " n/a " is trimmed and upper-cased to "N/A". Its length is 3, so
    // serialWords is asked, and the match makes the answer false.
    return !oneOf(v.toUpper(), v.size() == 1 ? single : words);
}

bool notBlank(const QString& value)
{
    return !value.trimmed().isEmpty();
}

// The first character as a digit; 0 for any other character.
int leadingDigit(const QString& version)
{
    // QString::at needs an existing index, so the text must not be empty. Both callers return for
    // blank text before they come here.
    const QChar c = version.at(0);
    return c.isDigit() ? c.digitValue() : 0;
}

} // namespace

bool ClassRacesheetCheck::DataCheck_TimingDevices_Device_Model(const QString& model) const
{
    // The false handed to guarded is the answer after a failure, so a model that could not be
    // examined counts as not valid. The other checks that pass false work the same way.
    return guarded(*this, "DataCheck_TimingDevices_Device_Model", false,
                   [&] { return properName(model, notvaliddevice_name_1, notvaliddevice_name_X); });
}

bool ClassRacesheetCheck::DataCheck_TimingDevices_Device_Serial(const QString& serial) const
{
    return guarded(*this, "DataCheck_TimingDevices_Device_Serial", false,
                   [&] { return properName(serial, serialSingle(), serialWords()); });
}

bool ClassRacesheetCheck::DataCheck_TimingDevices_Device_Brand(const QString& brand) const
{
    return guarded(*this, "DataCheck_TimingDevices_Device_Brand", false,
                   [&] { return properName(brand, notvaliddevice_name_1, notvaliddevice_name_X); });
}

// A given homologation passes whatever the sector; the sector rule is asked for a blank one alone.
bool ClassRacesheetCheck::DataCheck_TimingDevices_Device_Homologation(const QString& sector,
                                                                      const QString& homologation) const
{
    return guarded(*this, "DataCheck_TimingDevices_Device_Homologation", false, [&] {
        return notBlank(homologation) || !Need_homologation(sector);
    });
}

// A blank homologation is refused when two rules agree: the sector asks for homologation and the
// discipline asks for it on the start device. If either says no, blank is accepted. This makes the
// check more lenient than the one for the other devices, which asks about the sector alone.
bool ClassRacesheetCheck::DataCheck_TimingDevices_StartDevice_Homologation(const QString& sector,
                                                                           const QString& discipline,
                                                                           const QString& homologation) const
{
    return guarded(*this, "DataCheck_TimingDevices_StartDevice_Homologation", false, [&] {
        if (notBlank(homologation))
            return true;
        return !(Need_homologation(sector) && Need_homologation_startdevice(sector, discipline));
    });
}

bool ClassRacesheetCheck::DataCheck_TimingDevices_Device_NotUsed_Reason(const QString& reason) const
{
    return guarded(*this, "DataCheck_TimingDevices_Device_NotUsed_Reason", false, [&] { return notBlank(reason); });
}

// The form is optional. Without one, the brand text alone decides. With one, the popup must also
// be visible and stand on an entry past the first, so a brand text left behind a hidden popup does
// not count as used.
bool ClassRacesheetCheck::DataCheck_TimingDevices_Device_Brand_used(const FormView* form, const QString& popup,
                                                                    const QString& brand) const
{
    return guarded(*this, "DataCheck_TimingDevices_Device_Brand_used", false, [&] {
        // Index 0 and the -1 of an empty selection are both below 1, so either counts as no
        // choice.
        if (form && (!form->visible(popup) || form->selectedIndex(popup) < 1))
            return false;
        return chosen(brand);
    });
}

bool ClassRacesheetCheck::DataCheck_TimingDevices_Wireless_Connection_used(const QString& connection) const
{
    // Any connection outside these three gives false, which covers a wired one as well as a blank
    // one.
    static const QStringList wireless = {"Radio", "WLAN", "Mobile"};
    return guarded(*this, "DataCheck_TimingDevices_Wireless_Connection_used", false,
                   [&] { return oneOf(connection.trimmed(), wireless); });
}

bool ClassRacesheetCheck::DataCheck_TimingDevices_Connection(const QString& connection) const
{
    return guarded(*this, "DataCheck_TimingDevices_Connection", false, [&] { return chosen(connection); });
}

bool ClassRacesheetCheck::DataCheck_TimingDevices_Device_Frequency(const QString& frequency) const
{
    return guarded(*this, "DataCheck_TimingDevices_Device_Frequency", false, [&] { return chosen(frequency); });
}

bool ClassRacesheetCheck::DataCheck_TimingDevices_Device_Resolution(const QString& resolution) const
{
    return guarded(*this, "DataCheck_TimingDevices_Device_Resolution", false, [&] { return chosen(resolution); });
}

bool ClassRacesheetCheck::DataCheck_TimingDevices_Device_Other(const QString& value) const
{
    // This is a search inside the text, not a comparison, so "Other" and "OTHER (see notes)" both
    // count.
    return guarded(*this, "DataCheck_TimingDevices_Device_Other", false,
                   [&] { return value.trimmed().contains(QStringLiteral("Other"), Qt::CaseInsensitive); });
}

// True is the finding here, not the pass: it reports that two entries describe the same device.
// Brand, model and serial must all agree, so two devices of different models may share a serial
// number.
bool ClassRacesheetCheck::DataCheck_TimingDevice_Double_Serial(const QString& brand1, const QString& model1,
                                                               const QString& serial1, const QString& brand2,
                                                               const QString& model2, const QString& serial2) const
{
    const QString s1 = serial1.trimmed();
    const QString s2 = serial2.trimmed();
    // A missing serial number cannot prove that two entries are the same device. Without this
    // test, two devices of one brand and model with both serials blank could be reported as a
    // duplicate.
    if (s1.isEmpty() || s2.isEmpty())
        return false;
    return same(brand1.trimmed(), brand2.trimmed()) && same(model1.trimmed(), model2.trimmed()) && same(s1, s2);
}

// True means that nothing in the model name points to a transponder, decoder or photo-finish
// system. False covers both a match and a failed check, so a caller cannot tell these two apart by
// the result.
bool ClassRacesheetCheck::DataCheck_TimingDevices_Device_Model_Decoder_Photo(const QString& model) const
{
    return guarded(*this, "DataCheck_TimingDevices_Device_Model_Decoder_Photo", false, [&] {
        // Throws when there is no database service. The guard around the body then returns false,
        // and the null pointer is not followed.
        requireDatabase();
        // Fetched once before the loop, so the number of words in the model does not multiply the
        // queries.
        const QStringList known = Databaseoperation->SQL_Get_Transponder_Photo_Model();
        const QStringList& fixed = decoderPhotoWords();
        // The names from the database are compared word by word alone. They take no part in the
        // search through the whole text further down.
        for (const QString& w : model.split(QLatin1Char(' '))) {
            const QString word = w.trimmed().toUpper();
            if (word.isEmpty()) // two blanks in a row name nothing
                continue;
            if (oneOf(word, fixed) || oneOf(word, known))
                return false;
        }
        // The word loop misses entries that contain a blank and entries that are part of a longer
        // word. For "Camera 2" the words are "CAMERA" and "2", and neither equals a fixed entry,
        // but the whole text contains "CAM", so the answer is false.
        const QString whole = model.trimmed().toUpper();
        for (const QString& entry : fixed)
            if (whole.contains(entry, Qt::CaseInsensitive))
                return false;
        return true;
    });
}

// The device group and the category code must belong together. The code picks the group that is
// expected, and the given group is compared with it. There is no guard here, so an exception goes
// to the caller.
bool ClassRacesheetCheck::DataCheck_TimingDevices_Device_Category(const QString& group, const QString& category) const
{
    static const QStringList startCodes = {"10", "15", "16", "17", "20"};
    bool valid = false;
    // Start codes are handled apart because two groups may carry them, while each code in the
    // other branch has a single expected group.
    if (oneOf(category, startCodes)) {
        valid = same(group, QStringLiteral("Start")) || same(group, QStringLiteral("Start2"));
    } else {
        // This stays empty for a code that is not listed, and the emptiness test below then
        // refuses it, even for an empty group. For "102" it becomes "Transponder_decoder", so the
        // group "Transponder" is refused.
        QString expected;
        if (category == QLatin1String("100") || category == QLatin1String("101"))
            expected = QStringLiteral("Transponder");
        else if (category == QLatin1String("102") || category == QLatin1String("103"))
            expected = QStringLiteral("Transponder_decoder");
        else if (category == QLatin1String("110") || category == QLatin1String("111"))
            expected = QStringLiteral("Heatstartgates");
        valid = !expected.isEmpty() && same(group, expected);
    }
    // A refusal needs the log object, because log() throws without one. An accepted pair does not
    // touch it.
    if (!valid)
        log().LogDispatcher(ClassLog::DEBUG, Tag + QStringLiteral("DataCheck_TimingDevices_Device_Category"),
                            QStringLiteral("category value  ") + category + QStringLiteral(" for device") + group
                                + QStringLiteral(" not valid"));
    return valid;
}

// The answer is advice for the user, and an empty string means there is none. It is given for
// sector CC with discipline MS and for three of the start codes; 16 and 17, which the category
// check accepts for start devices, yield no advice.
QString ClassRacesheetCheck::DataCheck_TimingDevices_StartDevice_Category(const QString& sector,
                                                                          const QString& discipline,
                                                                          const QString& first,
                                                                          const QString& second,
                                                                          const QString& category) const
{
    if (!same(sector, QStringLiteral("CC")))
        return QString();
    const QString name = nameOf(disciplines_CC, discipline);
    if (!same(discipline, QStringLiteral("MS")))
        return QString();
    QString kind;
    if (category == QLatin1String("10"))
        kind = QStringLiteral("Start Gate");
    else if (category == QLatin1String("15"))
        kind = QStringLiteral("Start Door");
    else if (category == QLatin1String("20"))
        kind = QStringLiteral("Photo Cell");
    if (kind.isEmpty())
        return QString();
    // With category "15", first "A" and second "B" the text begins "You have used Start Door A B
    // as start device for", followed by the discipline name.
    return QStringLiteral("You have used ") + kind + QLatin1Char(' ') + first + QLatin1Char(' ') + second
        + QStringLiteral(" as start device for ") + name + QStringLiteral(". You should better use ")
        + QStringLiteral("Noise Detector or Electronic Start Gun") + QLatin1Char('.');
}

// Returns what the lookup of homologated devices answers, or an empty string when it finds nothing
// or is not asked. Both the log and the database service must exist, since a missing one throws
// from here to the caller.
QString ClassRacesheetCheck::Check_Homologation_TimingDevice(const QString& brand, const QString& model,
                                                             const QString& third, const QString& fourth,
                                                             const QString& fifth, const QString& sixth) const
{
    log().WriteLogFile(ClassLog::DEBUG, Tag + QStringLiteral("Check_Homologation_TimingDevice"),
                       QStringLiteral("check timing devices homologation for ") + fourth + QLatin1Char(' ') + fifth);
    requireDatabase();
    const QString other = QStringLiteral("OTHER");
    QString answer;
    // A brand or model entered as "Other", in any case, names no listed device, so the lookup is
    // skipped and the answer stays empty.
    if (brand.toUpper() != other && model.toUpper() != other)
        answer = Databaseoperation->SQL_CheckHomologatedTimingDevice(brand, model, third, fourth, fifth, sixth);
    // Reached for devices without an answer, including those entered as "Other", as long as brand
    // and model are both given. Nothing is taken from this call: the returned answer stays empty.
    if (answer.isEmpty() && !brand.isEmpty() && !model.isEmpty())
        Databaseoperation->SQL_CheckNoneHomologatedTimingDevice(brand, model, fourth, fifth, sixth);
    return answer;
}

bool ClassRacesheetCheck::DataCheck_MinimumSoftwareVersion(const QString& version) const
{
    // The fallback is true here, unlike in the checks above: a failure must not reject the
    // software. Blank text passes for the same reason, as there is nothing to judge.
    return guarded(*this, "DataCheck_MinimumSoftwareVersion", true, [&] {
        if (version.trimmed().isEmpty())
            return true;
        const int major = leadingDigit(version);
        // "4.9" gives 4 and is refused, while "5.0" gives 5 and passes. A leading 0, or a first
        // character that is not a digit, gives 0 and passes too.
        return !(major >= 1 && major <= 4);
    });
}

bool ClassRacesheetCheck::DataCheck_WarningSoftwareVersion(const QString& version) const
{
    return guarded(*this, "DataCheck_WarningSoftwareVersion", true, [&] {
        if (version.trimmed().isEmpty())
            return true;
        // False is the warning, raised for a leading 5 alone. Versions starting with 1 to 4 pass
        // here because DataCheck_MinimumSoftwareVersion refuses them, so both checks are needed to
        // judge a version.
        return leadingDigit(version) != 5;
    });
}
