// The timing section of a report file back into the form: run count, synchronisation, the first,
// last and best competitor of every run, all results from System A, missed times, comments,
// delayed start door and certification.
#include "xml/XMLOperation.h"

#include "report/FormView.h"
#include "report/ReportSession.h"
#include "services/ClassLog.h"
#include "services/ClassSettings.h"
#include "services/ErrorHook.h"
#include "xml/XmlLoadTarget.h"
#include "xml/XmlNodes.h"

namespace XMLOperation {

namespace {

using namespace XmlNodes;

// An exact text match, so "01" or "5" is no run. The callers use it before they build a field name
// from the run number.
bool isRun(const QString& run)
{
    return run == QLatin1String("1") || run == QLatin1String("2") || run == QLatin1String("3")
        || run == QLatin1String("4");
}

// Examined below TIMING, SYNCHRONISATION, TIMES and the competitor elements.
bool examined(const xmlNode* n)
{
    // Drops the whitespace between elements, which has neither children nor attributes, and empty
    // elements without attributes.
    return hasChildren(n) || hasAttributes(n);
}

// Reads one document in one pass. The run number, the BIB count and whether RUNS was matched are
// kept as members while the walk goes down, so the order in which the elements are visited
// matters.
class TimingReader {
public:
    TimingReader(FormView& form, XmlLoadTarget& window, bool& runset) : form_(form), window_(window), runset_(runset) {}

    // Walks from the root through the section of the configured sector to its TIMING elements. A
    // different root ends the reading without an error, while a missing document or sector setting
    // throws and is reported by Load_XML_racesheet2.
    void read(const xmlDoc* doc)
    {
        if (!doc)
            throw RuntimeException(QStringLiteral("no report document"), 0, "NilObjectException");
        const xmlNode* root = doc->children;
        if (!root || upperName(root) != QLatin1String("ZEVRESULTS"))
            return;
        if (!ClassSettings::HasItem(QStringLiteral("sector")))
            throw RuntimeException(QStringLiteral("the settings hold no sector"), 0, "KeyNotFoundException");
        // Sector "AL" looks for AL_RACESHEET; sections with another name are passed over.
        const QString section = ClassSettings::ItemText(QStringLiteral("sector")) + QStringLiteral("_RACESHEET");
        for (const xmlNode* s = root->children; s; s = s->next) {
            if (upperName(s) != section)
                continue;
            for (const xmlNode* t = s->children; t; t = t->next)
                if (hasChildren(t) && upperName(t) == QLatin1String("TIMING"))
                    readTiming(t);
        }
    }

private:
    // The first row of the run selector whose tag is `runs`.
    bool selectRuns(const QString& runs)
    {
        const QString selector = QStringLiteral("cbo_runs");
        for (int i = 0; i < form_.rowCount(selector); ++i) {
            // Tags are compared as text, so a numeric tag 2 matches "2" from the file. Without a
            // match the selector and runset_ keep their values.
            if (form_.rowTag(selector, i).toString() == runs) {
                form_.setSelectedIndex(selector, i);
                runset_ = true;
                return true;
            }
        }
        return false;
    }

    // The attributes come before the children, because readTimes() needs to know whether RUNS has
    // already set the run selector.
    void readTiming(const xmlNode* timing)
    {
        for (const Attribute& a : attributes(timing))
            if (a.upperName == QLatin1String("RUNS") && !a.value.isEmpty() && selectRuns(a.value))
                runsfound_ = true;
        for (const xmlNode* c = timing->children; c; c = c->next) {
            if (!examined(c))
                continue;
            const QString n = upperName(c);
            if (n == QLatin1String("SYNCHRONISATION"))
                readSynchronisation(c);
            else if (n == QLatin1String("TIMES"))
                readTimes(c);
            else if (n == QLatin1String("DELAYEDSTARTDOOR"))
                answer(c, QStringLiteral("rd_delayed_startdoor_used_yes"), QStringLiteral("rd_delayed_startdoor_used_no"));
            else if (n == QLatin1String("CERTIFYZEV"))
                answer(c, QStringLiteral("rd_verifyZEVrules_yes"), QStringLiteral("rd_verifyZEVrules_no"));
        }
    }

    // "yes" or "no" in any letter case, not trimmed.
    void answer(const xmlNode* n, const QString& yes, const QString& no)
    {
        // An empty element, or a text other than yes or no, leaves both buttons as they are.
        if (!n->children)
            return;
        // Takes the raw node text instead of value(), so a value with blanks around it, such as "
        // yes", matches neither answer.
        const QString v = nodeValue(n->children).toUpper();
        if (v == QLatin1String("YES"))
            form_.setChecked(yes, true);
        else if (v == QLatin1String("NO"))
            form_.setChecked(no, true);
    }

    // An element without children leaves the field's present content alone instead of emptying it.
    void setIf(const xmlNode* n, const QString& field)
    {
        if (hasChildren(n))
            form_.setText(field, value(n));
    }

    // SYNCCHECK's control for a system, "" when the system is not read here.
    static QString syncCheckField(const QString& system, bool withStart)
    {
        // The two start systems count only in the synchronisation section. In a run block ASTART
        // and BSTART give an empty name, and the caller then sets nothing.
        if (system == QLatin1String("A"))
            return QStringLiteral("txt_syncconfirm1_A");
        if (system == QLatin1String("B"))
            return QStringLiteral("txt_syncconfirm1_B");
        if (withStart && system == QLatin1String("ASTART"))
            return QStringLiteral("txt_syncconfirm1_A_start");
        if (withStart && system == QLatin1String("BSTART"))
            return QStringLiteral("txt_syncconfirm1_B_start");
        return QString();
    }

    // SYNC, HANDSYNC and SYNCCHECK, in the synchronisation section or (run 1 only) in a run block.
    void readSyncElement(const xmlNode* c, bool inSection)
    {
        const QString n = upperName(c);
        // The fields set here exist once and not per run. Synchronisation elements in the blocks
        // of other runs are ignored, so they can't overwrite the values of run 1.
        if (!inSection && run_ != QLatin1String("1"))
            return;
        if (n == QLatin1String("SYNC")) {
            setIf(c, QStringLiteral("txt_synctime1"));
        } else if (n == QLatin1String("HANDSYNC")) {
            setIf(c, QStringLiteral("txt_synctime1_hand"));
        } else if (n == QLatin1String("SYNCCHECK")) {
            // The SYSTEM attribute picks the field and the element's text fills it: a SYNCCHECK
            // with SYSTEM "b" goes to txt_syncconfirm1_B. Without that attribute nothing is set.
            for (const Attribute& a : attributes(c)) {
                if (a.upperName != QLatin1String("SYSTEM"))
                    continue;
                const QString field = syncCheckField(a.value.toUpper(), inSection);
                if (!field.isEmpty())
                    setIf(c, field);
            }
        }
    }

    // Does not depend on a run number, which is why it passes true and gets past the run 1 check.
    void readSynchronisation(const xmlNode* sync)
    {
        for (const xmlNode* c = sync->children; c; c = c->next)
            if (examined(c))
                readSyncElement(c, true);
    }

    // The children are read from inside the attribute loop, so a TIMES block without a RUN
    // attribute is skipped as a whole.
    void readTimes(const xmlNode* times)
    {
        for (const Attribute& a : attributes(times)) {
            if (a.upperName != QLatin1String("RUN"))
                continue;
            // Must be set before the children are read, since their field names are built from it.
            run_ = a.value;
            // Without a usable RUNS attribute each block selects its own run, and the last one
            // that matches a row stands: blocks for runs 1 and 2 leave the selector on 2.
            if (!runsfound_)
                selectRuns(run_);
            for (const xmlNode* c = times->children; c; c = c->next) {
                if (!examined(c))
                    continue;
                const QString n = upperName(c);
                if (n == QLatin1String("SYNC") || n == QLatin1String("HANDSYNC") || n == QLatin1String("SYNCCHECK"))
                    readSyncElement(c, false);
                else if (n == QLatin1String("BIB"))
                    readBib(c);
                else if (n == QLatin1String("BIBFIRST"))
                    readCompetitor(c, QStringLiteral("first"), false);
                else if (n == QLatin1String("BIBLAST"))
                    readCompetitor(c, QStringLiteral("last"), false);
                else if (n == QLatin1String("BESTA"))
                    readBest(c);
                else if (n == QLatin1String("ALLRESULTS"))
                    readAllResults(c);
                else if (n == QLatin1String("COMMENT"))
                    readComment(c);
            }
            // The count belongs to one block. Left standing, it would make the first BIB of the
            // next run its third competitor, and that one would be ignored.
            bibCount_ = 0;
        }
    }

    // Fills %1 with the competitor and %2 with the run: "txt_finish_%1%2_BIB" with "first" in run
    // 2 gives txt_finish_first2_BIB.
    QString runField(const char* pattern, const QString& which) const
    {
        return QString::fromLatin1(pattern).arg(which, run_);
    }

    // BIBFIRST, BIBLAST, or a BIB of the older form (singleBib: the net-time masks are updated
    // before the first competitor's net time).
    void readCompetitor(const xmlNode* el, const QString& which, bool singleBib)
    {
        // For a run other than 1 to 4 there are no fields to fill, so this flag guards each write
        // below.
        const bool run = isRun(run_);
        for (const Attribute& a : attributes(el)) {
            // The NO attribute holds the bib number, and the times are read only when it is
            // present.
            if (a.upperName != QLatin1String("NO"))
                continue;
            if (run)
                form_.setText(runField("txt_finish_%1%2_BIB", which), a.value);
            for (const xmlNode* c = el->children; c; c = c->next) {
                if (!examined(c))
                    continue;
                const QString n = upperName(c);
                if (n == QLatin1String("START") || n == QLatin1String("FINISH")) {
                    const QString kind = n == QLatin1String("START") ? QStringLiteral("start") : QStringLiteral("finish");
                    // Kind, competitor, run and system together make the field name: FINISH with
                    // SYSTEM "A" for the last competitor of run 2 fills txt_finishTOD_last2_A. An
                    // unknown system leaves the suffix empty and is skipped.
                    for (const Attribute& s : attributes(c)) {
                        if (s.upperName != QLatin1String("SYSTEM"))
                            continue;
                        const QString system = s.value.toUpper();
                        QString suffix;
                        if (system == QLatin1String("A"))
                            suffix = QStringLiteral("A");
                        else if (system == QLatin1String("B"))
                            suffix = QStringLiteral("B");
                        else if (system == QLatin1String("HAND"))
                            suffix = QStringLiteral("hand");
                        if (!suffix.isEmpty() && run && hasChildren(c))
                            form_.setText(QStringLiteral("txt_%1TOD_%2%3_%4").arg(kind, which, run_, suffix), value(c));
                    }
                } else if (n == QLatin1String("NET")) {
                    if (run && hasChildren(c)) {
                        // Passes the name of the system A start field, txt_startTOD_first1_A in
                        // run 1. BIBFIRST, BIBLAST and the second BIB do not trigger this update.
                        if (singleBib && which == QLatin1String("first"))
                            window_.Update_Validationmask_Net(runField("txt_startTOD_%1%2_A", which));
                        form_.setText(runField("txt_finish_%1%2_net", which), value(c));
                    }
                } else if (n == QLatin1String("HAND")) {
                    // The hand start of the first competitor, the hand finish of the last.
                    if (run && hasChildren(c))
                        form_.setText(which == QLatin1String("first") ? runField("txt_startTOD_%1%2_hand", which)
                                                                      : runField("txt_finishTOD_%1%2_hand", which),
                                      value(c));
                }
            }
        }
    }

    // The older form: the first BIB of a run block is its first competitor, the second its last.
    void readBib(const xmlNode* bib)
    {
        // Counts the BIB elements in file order; from the third on they are counted but not read.
        ++bibCount_;
        if (bibCount_ == 1)
            readCompetitor(bib, QStringLiteral("first"), true);
        else if (bibCount_ == 2)
            readCompetitor(bib, QStringLiteral("last"), true);
    }

    // Fills the best bib and best time of the current run, such as txt_bestBIB3 and txt_besttime3
    // for run 3. Unlike readCompetitor(), it takes the bib from a child element and not from an
    // attribute.
    void readBest(const xmlNode* best)
    {
        for (const xmlNode* c = best->children; c; c = c->next) {
            if (!hasChildren(c) || !isRun(run_))
                continue;
            const QString n = upperName(c);
            if (n == QLatin1String("BIB"))
                form_.setText(QStringLiteral("txt_bestBIB") + run_, value(c));
            else if (n == QLatin1String("TIME"))
                form_.setText(QStringLiteral("txt_besttime") + run_, value(c));
        }
    }

    // All run blocks share one pair of buttons and one list, so the answers of several runs have
    // to be merged here, and each missed time carries its run number in its row.
    void readAllResults(const xmlNode* all)
    {
        // The reasons that go into the Reason cell as they are; they are in upper case because the
        // file's text is upper-cased for the comparison.
        static const QStringList reasons{"BATTERIES", "SNOW OBSCURATION", "WIRE BREAK", "PHOTOCELL ALIGNMENT"};
        for (const Attribute& a : attributes(all)) {
            if (a.upperName != QLatin1String("SYSTEMA"))
                continue;
            const QString answer = a.value.toUpper();
            if (answer == QLatin1String("YES")) {
                // A yes counts only while neither button is set, whereas a no is set regardless.
                // Run 1 "NO" followed by run 2 "YES" therefore stays at no, and "YES" followed by
                // "NO" ends at no as well.
                if (!form_.checked(QStringLiteral("rd_resultA_yes")) && !form_.checked(QStringLiteral("rd_resultA_no")))
                    form_.setChecked(QStringLiteral("rd_resultA_yes"), true);
                continue;
            }
            if (answer != QLatin1String("NO"))
                continue;
            form_.setChecked(QStringLiteral("rd_resultA_no"), true);
            // Missed times are read only under the answer no; below a yes the loop has already
            // gone on to the next attribute.
            for (const xmlNode* m = all->children; m; m = m->next) {
                if (!hasChildren(m) || upperName(m) != QLatin1String("MISSEDA"))
                    continue;
                // One row per missed time: BIB, Run (text and tag), Reason, Other, Data Source.
                QStringList cells(5);
                // Stays invalid until a BIB is met; a missed time without one gets a row with an
                // empty run cell and no tag.
                QVariant runTag;
                for (const xmlNode* c = m->children; c; c = c->next) {
                    if (!hasChildren(c))
                        continue;
                    const QString n = upperName(c);
                    if (n == QLatin1String("BIB")) {
                        cells[0] = value(c);
                        cells[1] = run_;
                        // Runs 1 to 4 are tagged as integers, any other run value as the text from
                        // the file.
                        runTag = isRun(run_) ? QVariant(run_.toInt()) : QVariant(run_);
                    } else if (n == QLatin1String("REASON")) {
                        const QString reason = value(c);
                        // Only the comparison ignores letter case; the cell keeps the file's
                        // spelling. "Wire break" stays in Reason, while "Fog" becomes "Other" in
                        // Reason with "Fog" in the Other cell.
                        if (reasons.contains(Cleanup_XMLValue(rawValue(c).toUpper()))) {
                            cells[2] = reason;
                        } else {
                            cells[2] = QStringLiteral("Other");
                            cells[3] = reason;
                        }
                    } else if (n == QLatin1String("TIMEFROM")) {
                        cells[4] = value(c);
                    }
                }
                const QString list = QStringLiteral("lst_missed");
                form_.addListRow(list, cells);
                // The tag needs the index of an existing row, so the row is added first and then
                // addressed as the last one.
                if (runTag.isValid())
                    form_.setCellTag(list, form_.listRowCount(list) - 1, 1, runTag);
            }
        }
    }

    // An empty COMMENT leaves the run's comment field unchanged, as does a run outside 1 to 4.
    void readComment(const xmlNode* comment)
    {
        if (comment->children && isRun(run_))
            form_.setText(QStringLiteral("txt_comment") + run_, value(comment));
    }

    FormView& form_;
    // Form and window are borrowed for the length of one load; the reader is a temporary and owns
    // neither.
    XmlLoadTarget& window_;
    bool& runset_; // the module's: the run selector was set from the file
    // Set once RUNS has matched a row of the selector. From then on the single run blocks no
    // longer move it.
    bool runsfound_ = false;
    QString run_;     // cleaned RUN of the run block being read
    int bibCount_ = 0; // BIB elements met in the run block
};

} // namespace

// Fills the form from the document already parsed into the session state. An error is reported and
// ends the reading, but fields set before it keep their new values, since nothing is rolled back.
void Module::Load_XML_racesheet2()
{
    const QString source = QStringLiteral("XMLOperation.Load_XML_racesheet2");
    try {
        XmlLoadTarget* window = loadTarget();
        if (!window)
            throw RuntimeException(QStringLiteral("no main window for loading"), 0, "NilObjectException");
        // The state keeps ownership of the document. runset goes in by reference, so it is already
        // set in the state when a later element fails.
        TimingReader(window->form(), *window, state().runset).read(state().xdoc.get());
        log(ClassLog::DEBUG, source, QStringLiteral("XML file loading part 2 finished."));
    } catch (const std::exception& e) {
        reportError(e, source);
    }
}

}
