// Finish-side requirements of the checker and the two finish checks that name what is missing.
#include "report/ClassRacesheetCheck.h"

#include "report/RaceLevelRules.h"
#include "report/ValidatorText.h"

namespace {

using ValidatorText::Tag;

// Columns: Need_finishcells, Need_finishcellsB, Need_finishcells_courseB.
enum CellColumn { Cells, CellsB, CellsCourseB };
// Each row holds sector codes, discipline codes and one level list per CellColumn value, in enum
// order, so reordering the enum or the inner lists means changing both. An empty level list makes
// the rule answer false at each level. Rows that name disciplines stand ahead of their sector's
// row with an empty discipline list.
const QList<LevelRow>& finishCellRows()
{
    // The FS row for DM and DMT shows how the columns differ: Cells lists 1 to 4 but CellsB just
    // 1. At level 1 both cells are demanded, at level 2 one is enough. The list is static, so it
    // is built on the first call and later calls share it by reference.
    static const QList<LevelRow> rows = {
        {{"AL"}, {"CE", "TP", "PAR", "PARQ", "PGS", "PGSQ", "PSL", "PSLQ"}, {{0, 1, 2, 3, 4}, {0, 1}, {0, 1, 2, 3, 4}}},
        {{"AL"}, {}, {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}}},
        {{"CC", "NK"}, {"IN", "SQ", "TSPQ"}, {{0, 1}, {0, 1}, {}}},
        {{"CC", "NK"}, {}, {{0}, {0}, {}}},
        {{"FS"}, {"MO", "SXQF"}, {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}}},
        {{"FS"}, {"DM", "DMT"}, {{1, 2, 3, 4}, {1}, {1, 2, 3, 4}}},
        {{"FS"}, {}, {{}, {}, {1, 2, 3, 4}}},
        {{"SB"}, {"SBXQF", "PGS", "PSL", "PGSQ", "PSLQ", "PRT", "GS", "SL", "BSL"}, {{1, 2, 3, 4}, {1, 2}, {1, 2, 3, 4}}},
        {{"SB"}, {}, {{}, {}, {1, 2, 3, 4}}},
        {{"TM", "MA", "GS"}, {}, {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {}}},
        {{"SS"}, {}, {{0}, {0}, {}}},
    };
    return rows;
}

// Columns: Need_photofinish, Need_2photofinish, Need_photofinish_or_videofinish,
// Need_2photofinish_or_videofinish, Need_videofinish.
enum PhotoColumn { Photo, Photo2, PhotoOrVideo, Photo2OrVideo, Video };
// Same row layout as finishCellRows, with five level lists in PhotoColumn order. The Photo2 list
// is filled for CC and NK alone, and Photo2OrVideo for FS and SB alone, so no row demands both
// forms of a second device.
const QList<LevelRow>& photoRows()
{
    // Reading the general FS row: levels 1 and 2 stand under Photo and Photo2OrVideo, levels 3 and
    // 4 under PhotoOrVideo. An FS race at level 2 thus needs a photo finish plus a second photo or
    // video, while at level 3 one photo or video is enough.
    static const QList<LevelRow> rows = {
        {{"AL"}, {}, {{0}, {}, {}, {}, {}}},
        {{"CC"}, {"PU", "MS", "SA", "SF", "RE", "TS", "MA", "OT"}, {{0}, {0}, {1}, {}, {}}},
        {{"CC"}, {}, {{0}, {0}, {}, {}, {}}},
        {{"NK"}, {}, {{0}, {0}, {1}, {}, {}}},
        {{"FS"}, {"SXQF", "SXF", "XT"}, {{1, 2}, {}, {3, 4}, {1, 2}, {4}}},
        {{"FS"}, {}, {{1, 2}, {}, {3, 4}, {1, 2}, {}}},
        {{"SB"}, {"PGS", "PSL", "PRT"}, {{1}, {}, {}, {1, 2}, {}}},
        {{"SB"}, {"XT", "SBXQF", "SBXF"}, {{1, 2}, {}, {}, {1, 2}, {4}}},
        {{"SB"}, {}, {{1, 2}, {}, {}, {1, 2}, {}}},
    };
    return rows;
}

// The keys a rule marks: each written when its flag holds ("if empty" keys pass their emptiness).
using IssueKeys = std::initializer_list<std::pair<bool, const char*>>;

// Writes the message under the marked keys of the issues and gives it back.
QString markIssues(OrderedMap& issues, const QString& text, IssueKeys keys)
{
    // A pair whose flag is false is skipped without touching the map, so a mark an earlier rule
    // left under that key stays as it was.
    for (const auto& [write, key] : keys) {
        if (write)
            issues.insert(QLatin1String(key), text);
    }
    // The text comes back even when no flag held, so the caller's message is set whether or not a
    // key was marked.
    return text;
}

} // namespace

// The four steps of every finish rule: gates, the level list, then the race level.
#define FINISH_RULE(Name, Gates, Rows, Column)                                                     \
    try {                                                                                          \
        if (!(Gates))                                                                              \
            return false;                                                                          \
        const QList<qint64> levels = levelsFor(Rows, sector, discipline, Column);                  \
        if (levels.isEmpty())                                                                      \
            return false;                                                                          \
        return levels.contains(raceLevel());                                                       \
    } catch (const std::exception& e) {                                                            \
        Errorhandler(e, Tag + QStringLiteral(#Name));                                              \
        return false;                                                                              \
    }

// The macro body returns on each path, so nothing placed after it would run. It also uses the
// names sector and discipline directly, which is why the methods built on it must keep those
// parameter names. Its first argument becomes the name in the error report and has to match the
// method.
bool ClassRacesheetCheck::Need_finishcells(const QString& sector, const QString& discipline) const
{
    FINISH_RULE(Need_finishcells, Has_finishcells(sector, discipline), finishCellRows(), Cells)
}

// The category is accepted but plays no part in the answer. Mind the order when calling: it sits
// between sector and discipline, and all three are strings, so the compiler won't notice a swap.
bool ClassRacesheetCheck::Need_finishcellsB(const QString& sector, const QString& /*category*/,
                                            const QString& discipline) const
{
    FINISH_RULE(Need_finishcellsB, Has_finishcells(sector, discipline), finishCellRows(), CellsB)
}

// Has its own gate, Has_finishcells_courseB, but reads the same table as the two rules above. The
// CC, NK, TM, MA, GS and SS rows leave this column empty, so there the answer is false even when
// the gate is open.
bool ClassRacesheetCheck::Need_finishcells_courseB(const QString& sector, const QString& discipline) const
{
    FINISH_RULE(Need_finishcells_courseB, Has_finishcells_courseB(sector, discipline), finishCellRows(), CellsCourseB)
}

// Holds at level 0 for the AL, CC and NK rows, and at level 1 or levels 1 and 2 for FS and SB.
// Where Need_2photofinish holds too, the checks below have to choose which of the two texts is
// reported.
bool ClassRacesheetCheck::Need_photofinish(const QString& sector, const QString& discipline) const
{
    FINISH_RULE(Need_photofinish, Has_photofinish(sector, discipline), photoRows(), Photo)
}

// A discipline whose photo finish B is optional is turned away at the gate, before the table is
// read. Past the gate, just the CC and NK rows can answer true, and just at level 0.
bool ClassRacesheetCheck::Need_2photofinish(const QString& sector, const QString& discipline) const
{
    FINISH_RULE(Need_2photofinish,
                Has_photofinish(sector, discipline) && !Has_photofinishB_optional(sector, discipline), photoRows(),
                Photo2)
}

// One device of either sort satisfies this rule. The column is filled for level 1 in NK and in the
// CC row that names disciplines, and for levels 3 and 4 in FS.
bool ClassRacesheetCheck::Need_photofinish_or_videofinish(const QString& sector, const QString& discipline) const
{
    FINISH_RULE(Need_photofinish_or_videofinish, Has_photofinish(sector, discipline), photoRows(), PhotoOrVideo)
}

// Needs two gates open: photo finish must apply, and the second device must be one that may be a
// photo or a video. The table then limits it to FS and SB at levels 1 and 2.
bool ClassRacesheetCheck::Need_2photofinish_or_videofinish(const QString& sector, const QString& discipline) const
{
    FINISH_RULE(Need_2photofinish_or_videofinish,
                Has_photofinish(sector, discipline) && Has_photofinishB_or_videofinish(sector, discipline),
                photoRows(), Photo2OrVideo)
}

// Level 4 is the one level in this column, and it appears in two rows: FS with SXQF, SXF and XT,
// and SB with XT, SBXQF and SBXF.
bool ClassRacesheetCheck::Need_videofinish(const QString& sector, const QString& discipline) const
{
    FINISH_RULE(Need_videofinish, Has_photofinish(sector, discipline), photoRows(), Video)
}
#undef FINISH_RULE

// ---------------------------------------------------------------------------------------------
// Finish equipment check

bool ClassRacesheetCheck::Other_Finish_Device_used(const QString& sector, const QString& discipline,
                                                   const QString& photoA, const QString& photoB,
                                                   const QString& video) const
{
    // Callers negate the result to decide on a complaint. After an exception the answer is false,
    // which they read as no other device being given.
    try {
        // Where photo finish does not apply, the answer is true although no device was looked at.
        // A caller testing for a missing device then stays silent instead of asking for one the
        // discipline does not have.
        if (!Has_photofinish(sector, discipline))
            return true;
        return !withoutSelect(photoA).isEmpty() || !withoutSelect(photoB).isEmpty() || !withoutSelect(video).isEmpty();
    } catch (const std::exception& e) {
        Errorhandler(e, Tag + QStringLiteral("Other_Finish_Device_used"));
        return false;
    }
}

// True when at least two of photo A, photo B and video are given. As in Other_Finish_Device_used,
// a discipline without photo finish counts as satisfied.
bool ClassRacesheetCheck::Other_2Finish_Device_used(const QString& sector, const QString& discipline,
                                                    const QString& photoA, const QString& photoB,
                                                    const QString& video) const
{
    try {
        if (!Has_photofinish(sector, discipline))
            return true;
        // The texts are tested as they come, without withoutSelect. Callers must pass them through
        // it first, as both checks below do.
        const bool a = !photoA.isEmpty(), b = !photoB.isEmpty(), v = !video.isEmpty();
        // Two given devices form one of these three pairs, and with all three given each pair
        // holds. Photo B with video passes just as photo A with photo B does.
        return (a && b) || (a && v) || (b && v);
    } catch (const std::exception& e) {
        Errorhandler(e, Tag + QStringLiteral("Other_2Finish_Device_used"));
        return false;
    }
}

// Runs its rules one after another rather than stopping at the first hit. Marks collect in
// CheckIssues, while the returned text is that of the last rule that fired, so moving a rule
// changes what the user reads. Each condition tests the given texts first and asks the Need_ rule
// last, which spares the table lookup when nothing is missing.
QString ClassRacesheetCheck::Finishcells_or_Other_Finish_Devices_used(const QString& sector, const QString& category,
                                                                      const QString& discipline,
                                                                      const QString& cellsA_, const QString& cellsB_,
                                                                      const QString& photoA_, const QString& photoB_,
                                                                      const QString& video_) const
{
    try {
        const QString cellsA = withoutSelect(cellsA_), cellsB = withoutSelect(cellsB_);
        const QString photoA = withoutSelect(photoA_), photoB = withoutSelect(photoB_);
        const QString video = withoutSelect(video_);
        QString message;
        // Assigning message here replaces the text of an earlier rule, but the keys that rule
        // marked remain in CheckIssues.
        const auto set = [&](const QString& text, IssueKeys keys) { message = markIssues(CheckIssues, text, keys); };

        // Fires when either cell is missing and marks just the missing one. With cell A given and
        // B empty, B_cel_brand is marked and the next rule is skipped because it wants both empty.
        if ((cellsA.isEmpty() || cellsB.isEmpty()) && Need_finishcellsB(sector, category, discipline))
            set(QStringLiteral("Finish Cells A and B must be used"),
                {{cellsA.isEmpty(), "A_cel_brand"}, {cellsB.isEmpty(), "B_cel_brand"}});
        if (cellsA.isEmpty() && cellsB.isEmpty() && Need_finishcells(sector, discipline))
            set(QStringLiteral("Finish Cells must be used"), {{true, "A_cel_brand"}, {true, "B_cel_brand"}});
        // Photo rules for a full pair of cells. If both photos are missing and both Need_ rules
        // hold, this one marks A and B, then the next one replaces the message with the single
        // photo text and passes A_photo_brand again.
        if (!cellsA.isEmpty() && !cellsB.isEmpty() && (photoA.isEmpty() || photoB.isEmpty())
            && Need_2photofinish(sector, discipline))
            set(QStringLiteral("Photo Finish A and B must be used"),
                {{photoA.isEmpty(), "A_photo_brand"}, {photoB.isEmpty(), "B_photo_brand"}});
        if (!cellsA.isEmpty() && !cellsB.isEmpty() && photoA.isEmpty() && photoB.isEmpty()
            && Need_photofinish(sector, discipline))
            set(QStringLiteral("Photo Finish must be used"), {{true, "A_photo_brand"}});
        // One cell is enough to enter here, unlike the two rules above, and a given video finish
        // satisfies it.
        if ((!cellsA.isEmpty() || !cellsB.isEmpty()) && photoA.isEmpty() && photoB.isEmpty() && video.isEmpty()
            && Need_photofinish_or_videofinish(sector, discipline))
            set(QStringLiteral("Finish Cells and Photo Finish or Video Finish must be used"),
                {{true, "A_photo_brand"}, {true, "Videofinish_brand"}});
        // Without cells two other devices must stand in. With photo A alone given,
        // Other_2Finish_Device_used is false, so B_photo_brand and Videofinish_brand are marked
        // and A_photo_brand is left alone.
        if (cellsA.isEmpty() && cellsB.isEmpty() && !Other_2Finish_Device_used(sector, discipline, photoA, photoB, video)
            && Need_2photofinish_or_videofinish(sector, discipline))
            set(QStringLiteral("If no Finish Cells are used, Photo Finish and 2nd Photo or Video Finish must be used"),
                {{photoA.isEmpty(), "A_photo_brand"}, {photoB.isEmpty(), "B_photo_brand"},
                 {video.isEmpty(), "Videofinish_brand"}});
        // Comes last, so its text wins over the earlier ones. A given photo finish is enough to
        // keep this rule quiet.
        if (photoA.isEmpty() && photoB.isEmpty() && video.isEmpty() && Need_videofinish(sector, discipline))
            set(QStringLiteral("Video Finish must be used."), {{true, "Videofinish_brand"}});

        // The prefix is added just to a real message, so an empty result still means that no rule
        // fired.
        return message.isEmpty() ? QString() : QStringLiteral("Finish device check: ") + message;
    } catch (const std::exception& e) {
        Errorhandler(e, Tag + QStringLiteral("Finishcells_or_Other_Finish_Devices_used"));
        return QString();
    }
}

// ---------------------------------------------------------------------------------------------
// Finish timing check

QString ClassRacesheetCheck::Timer_or_Other_Finish_Timing_used(
    const QString& sector, const QString& discipline, const QString& A_brand_, const QString& B_brand_,
    const QString& A_cel_brand_, const QString& B_cel_brand_, const QString& A2_cel_brand_,
    const QString& B2_cel_brand_, const QString& A_photo_brand_, const QString& B_photo_brand_,
    const QString& Videofinish_brand_, const QString& A_connect_, const QString& B_connect_) const
{
    // Works in two stages: the lambdas below each hold the rules for one kind of race, and the
    // sector and discipline chain at the end picks which of them run. An exception is reported and
    // gives an empty text, while marks written before it stay in CheckIssues.
    try {
        // Read once, so that the chain at the end and the photoVideo rules decide on the same
        // level.
        const qint64 level = raceLevel();
        const QString A_brand = withoutSelect(A_brand_), B_brand = withoutSelect(B_brand_);
        const QString A_cel = withoutSelect(A_cel_brand_), B_cel = withoutSelect(B_cel_brand_);
        const QString A2_cel = withoutSelect(A2_cel_brand_), B2_cel = withoutSelect(B2_cel_brand_);
        const QString A_photo = withoutSelect(A_photo_brand_), B_photo = withoutSelect(B_photo_brand_);
        const QString video = withoutSelect(Videofinish_brand_);
        const QString A_connect = withoutSelect(A_connect_), B_connect = withoutSelect(B_connect_);

        QString message;
        const auto set = [&](const QString& text, IssueKeys keys) { message = markIssues(CheckIssues, text, keys); };
        // Compares whole codes exactly, case included, so "SXQ" does not match "SXQF".
        const auto in = [](const QString& code, std::initializer_list<const char*> codes) {
            for (const char* c : codes) {
                if (code == QLatin1String(c))
                    return true;
            }
            return false;
        };
        // Kept as a lambda so that Need_timerB is asked just when a timer is in fact missing. The
        // connections A_connect and B_connect serve nothing else in this check.
        const auto needTimerB = [&] { return Need_timerB(sector, discipline, A_connect, B_connect); };
        const auto otherFinish = [&] { return Other_Finish_Device_used(sector, discipline, A_photo, B_photo, video); };

        enum class TimerRule { Plain, WithTimerB };
        // Plain demands both timers outright, WithTimerB demands them just when needTimerB agrees.
        // With withOtherFinish set, a missing cell is excused if another finish device is given or
        // photo finish does not apply.
        const auto standard = [&](TimerRule timer, bool withOtherFinish) {
            if ((A_brand.isEmpty() || B_brand.isEmpty()) && (timer == TimerRule::Plain || needTimerB()))
                set(QStringLiteral("Timer A and B must be used at finish"),
                    {{A_brand.isEmpty(), "A_brand"}, {B_brand.isEmpty(), "B_brand"}});
            if ((A_cel.isEmpty() || B_cel.isEmpty()) && (!withOtherFinish || !otherFinish()))
                set(QStringLiteral("Finish cells A and B must be used at finish"),
                    {{A_cel.isEmpty(), "A_cel_brand"}, {B_cel.isEmpty(), "B_cel_brand"}});
        };
        // After the timer and cell rules this asks for photo finish. With no photo given, a single
        // text covers both photo rules and marks A. The else branch can thus fire just when
        // exactly one photo is given, and it marks the other one.
        const auto level0 = [&] {
            standard(TimerRule::Plain, true);
            if (A_photo.isEmpty() && B_photo.isEmpty()
                && (Need_2photofinish(sector, discipline) || Need_photofinish(sector, discipline)))
                set(QStringLiteral("Photo Finish must be used at finish"), {{true, "A_photo_brand"}});
            else if ((A_photo.isEmpty() || B_photo.isEmpty()) && Need_2photofinish(sector, discipline))
                set(QStringLiteral("Two Photo Finish must be used at finish"),
                    {{A_photo.isEmpty(), "A_photo_brand"}, {B_photo.isEmpty(), "B_photo_brand"}});
        };
        // A single chain in which the first match wins, so the order matters: later branches rely
        // on the earlier ones having ruled out setups with too few devices. Beyond the fourth
        // branch there are two timers, one timer with a photo or video, or no timer with at least
        // two of them.
        const auto level1 = [&] {
            // True when both timers are missing, so !timers below means that at least one is
            // given.
            const bool timers = A_brand.isEmpty() && B_brand.isEmpty();
            const bool noPhotoVideo = A_photo.isEmpty() && B_photo.isEmpty() && video.isEmpty();
            const int photoVideoGiven = int(!A_photo.isEmpty()) + int(!B_photo.isEmpty()) + int(!video.isEmpty());
            if (timers && noPhotoVideo)
                set(QStringLiteral("Timer A and B and Photo/Video Finish  or  Timer + Photo FInish  or  Photo Finish + "
                                   "Photo/Video Finish must be used"),
                    {{true, "A_brand"}, {true, "B_brand"}, {true, "A_photo_brand"}, {true, "B_photo_brand"},
                     {true, "Videofinish_brand"}});
            else if (!A_brand.isEmpty() && B_brand.isEmpty() && noPhotoVideo)
                set(QStringLiteral("Timer B or Photo/Video Finish must be used"),
                    {{true, "B_brand"}, {true, "A_photo_brand"}});
            else if (A_brand.isEmpty() && !B_brand.isEmpty() && noPhotoVideo)
                set(QStringLiteral("Timer A or Photo/Video Finish must be used"),
                    {{true, "A_brand"}, {true, "B_photo_brand"}});
            else if (timers && photoVideoGiven == 1)
                set(QStringLiteral("Timer or second Photo/Video Finish must be used"),
                    {{true, "A_brand"},
                     {A_photo.isEmpty(), "A_photo_brand"},
                     {!A_photo.isEmpty() && B_photo.isEmpty(), "B_photo_brand"}});
            else if (A_cel.isEmpty() && B_cel.isEmpty()
                     && !Other_2Finish_Device_used(sector, discipline, A_photo, B_photo, video))
                set(QStringLiteral("Finish cells A and B or 2 Photo/Video Finish must be used at finish"),
                    {{true, "A_cel_brand"}, {true, "B_cel_brand"}, {true, "A_photo_brand"}, {true, "B_photo_brand"},
                     {true, "Videofinish_brand"}});
            else if ((A_cel.isEmpty() || B_cel.isEmpty()) && !otherFinish())
                set(QStringLiteral("Finish cells A and B or Photo/Video Finish must be used at finish"),
                    {{A_cel.isEmpty(), "A_cel_brand"}, {B_cel.isEmpty(), "B_cel_brand"}});
            else if (timers && (!A_cel.isEmpty() || !B_cel.isEmpty()))
                set(QStringLiteral("Finish cells used without Timer A and B ?"), {{true, "A_brand"}, {true, "B_brand"}});
            else if (!timers && A_cel.isEmpty())
                set(QStringLiteral("Timer A used without Finish cells A ?"), {{true, "A_cel_brand"}});
        };
        // Wants both cells on each course: A_cel and B_cel belong to blue, A2_cel and B2_cel to
        // red. The three rules are independent, so one run can mark up to six keys, and the red
        // course text is the one returned if several fire.
        const auto twoCourses = [&] {
            if ((A_brand.isEmpty() || B_brand.isEmpty()) && needTimerB())
                set(QStringLiteral("Timer A and B must be used at finish"),
                    {{A_brand.isEmpty(), "A_brand"}, {B_brand.isEmpty(), "B_brand"}});
            if (A_cel.isEmpty() || B_cel.isEmpty())
                set(QStringLiteral("Finish cells A and B for blue course must be used at finish"),
                    {{A_cel.isEmpty(), "A_cel_brand"}, {B_cel.isEmpty(), "B_cel_brand"}});
            if (A2_cel.isEmpty() || B2_cel.isEmpty())
                set(QStringLiteral("Finish cells A and B for red course must be used at finish"),
                    {{A2_cel.isEmpty(), "A2_cel_brand"}, {B2_cel.isEmpty(), "B2_cel_brand"}});
        };
        // The lighter counterpart of twoCourses: one timer and one cell per course are enough, and
        // it doesn't matter whether that is A or B. Just the A key is marked. The red course text
        // is a parameter because the two callers word it differently.
        const auto systemA = [&](const QString& redCourse) {
            if (A_brand.isEmpty() && B_brand.isEmpty())
                set(QStringLiteral("Timer A must be used at finish"), {{true, "A_brand"}});
            if (A_cel.isEmpty() && B_cel.isEmpty())
                set(QStringLiteral("Finish cells A for blue course must be used at finish"), {{true, "A_cel_brand"}});
            if (A2_cel.isEmpty() && B2_cel.isEmpty())
                set(redCourse, {{true, "A2_cel_brand"}});
        };
        // Depends on the level: 1 and 2 ask for two devices, 3 and 4 for one, and other levels
        // raise nothing here.
        const auto photoVideo = [&] {
            const bool noneGiven = A_photo.isEmpty() && B_photo.isEmpty() && video.isEmpty();
            if (level == 1 || level == 2) {
                const QString text = QStringLiteral("Photo Finish and 2nd Photo/Video Finish must be used");
                if (noneGiven)
                    set(text, {{true, "A_photo_brand"}, {true, "B_photo_brand"}, {true, "Videofinish_brand"}});
                else if (A_photo.isEmpty() != B_photo.isEmpty() && video.isEmpty())
                    set(text, {{A_photo.isEmpty(), "A_photo_brand"},
                               {B_photo.isEmpty(), "B_photo_brand"},
                               {true, "Videofinish_brand"}});
            } else if ((level == 3 || level == 4) && noneGiven) {
                set(QStringLiteral("Photo Finish or Video Finish must be used"),
                    {{true, "A_photo_brand"}, {true, "Videofinish_brand"}});
            }
        };
        const auto qualification = [&] {
            if ((A_brand.isEmpty() || B_brand.isEmpty()) && needTimerB())
                set(QStringLiteral("Timer A and B must be used at finish for Qualification. "),
                    {{A_brand.isEmpty(), "A_brand"}, {B_brand.isEmpty(), "B_brand"}});
            if (A_cel.isEmpty() || B_cel.isEmpty())
                set(QStringLiteral("Finish cells A and B must be used at finish for Qualification. "),
                    {{A_cel.isEmpty(), "A_cel_brand"}, {B_cel.isEmpty(), "B_cel_brand"}});
            // Run last, so a photo or video complaint replaces the timer and cell text in the
            // result, while their marks remain.
            photoVideo();
        };

        // The branches exclude one another. The CC branch for IN, SQ and TSPQ must stay ahead of
        // the CC and NK branch, which would otherwise take those disciplines and raise nothing for
        // them.
        if (in(sector, {"AL", "GS", "MA", "TM", "SS"})) {
            standard(TimerRule::WithTimerB, false);
        } else if (sector == QLatin1String("CC") && in(discipline, {"IN", "SQ", "TSPQ"})) {
            standard(TimerRule::WithTimerB, true);
        } else if (in(sector, {"CC", "NK"})) {
            // These disciplines have rules at levels 0 and 1; at a higher level the check adds no
            // complaint.
            if (in(discipline, {"SF", "PU", "MS", "SA", "RE", "TS", "MA", "OT", "GU", "TE"})) {
                if (level == 0)
                    level0();
                else if (level == 1)
                    level1();
            }
        } else if (in(sector, {"FS", "SB"})) {
            // The level split differs by discipline: at level 2, DM goes to systemA but PSL goes
            // to twoCourses, which changes over at level 3. The DM test with level >= 2 must come
            // before the one without a level, or systemA would never be reached for DM.
            if (discipline == QLatin1String("MO"))
                standard(TimerRule::Plain, false);
            else if (in(discipline, {"DM", "DMT"}) && level >= 2)
                systemA(QStringLiteral("Finish cells A red course must be used at finish"));
            else if (in(discipline, {"DM", "DMT"}))
                twoCourses();
            else if (in(discipline, {"SXQF", "SBXQF"}))
                qualification();
            else if (in(discipline, {"SXF", "SBXF", "SXT", "BXT", "XT"}))
                photoVideo();
            else if (in(discipline, {"SL", "GS", "BSL"}))
                standard(TimerRule::WithTimerB, false);
            else if (in(discipline, {"PSLQ", "PGSQ", "PSL", "PGS", "PRT"}) && (level == 1 || level == 2))
                twoCourses();
            else if (in(discipline, {"PSLQ", "PGSQ", "PSL", "PGS", "PRT"}) && (level == 3 || level == 4))
                systemA(QStringLiteral("Finish cells A for red course must be used at finish"));
        }

        return message.isEmpty() ? QString() : QStringLiteral("Timing device check: ") + message;
    } catch (const std::exception& e) {
        Errorhandler(e, Tag + QStringLiteral("Timer_or_Other_Finish_Timing_used"));
        return QString();
    }
}
