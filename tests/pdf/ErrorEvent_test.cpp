// The document's error event: log lines, the question asked, and what the answer tells the library.
#include "PdfTestSupport.h"

#include "pdf/PDFDoc.h"

using namespace pdftest;
using Answer = PdfDialogs::Answer;

namespace {

// Filled by captureDebug. It is global because a Qt message handler is a plain function pointer
// and can't carry a fixture's state.
QStringList debugLines;
// Keeps debug messages and drops the other types; nothing is passed on to the handler installed
// before.
void captureDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg)
        debugLines << text;
}

class ErrorEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        debugLines.clear();
        // The handler holds for the whole process, so the old one is kept for TearDown to put
        // back. Otherwise later tests would go on writing into debugLines.
        previous = qInstallMessageHandler(captureDebug);
    }
    void TearDown() override { qInstallMessageHandler(previous); }
    ClassLog log{QStringLiteral("Racesheet")};
    QtMessageHandler previous = nullptr;
};

// Event_Error takes this as a bit, not as the whole value: with 0x11 added the type still counts
// as a warning, while 0 and 0x01000000 are errors.
constexpr qint64 warning = 0x02000000;

} // namespace

TEST_F(ErrorEventTest, AnswersToWarningsAndErrors)
{
    struct Case {
        const char* name;
        qint64 code;
        qint64 type;
        Answer answer;
        // Cancel gives -1 for warnings and errors alike; a closed dialog counts as going on and
        // gives 0.
        qint64 result;
        bool asWarning;
        bool ignoring; // IgnoreWarnings afterwards
        QString explanation;
    } cases[] = {
        {"warning, Continue", 101, warning, Answer::Action, 0, true, false, "Error: 101; odd\n"},
        {"warning with more bits, Ignore", 101, warning | 0x11, Answer::Alternate, 0, true, true, "Error: 101; odd\n"},
        {"warning, Cancel", 101, warning, Answer::Cancel, -1, true, false, "Error: 101; odd\n"},
        {"warning, closed", 101, warning, Answer::Closed, 0, true, false, "Error: 101; odd\n"},
        {"error, Continue", 2, 0, Answer::Action, 0, false, false, "Error: 2; odd\n"},
        {"error, Cancel", 2, 0x01000000, Answer::Cancel, -1, false, false, "Error: 2; odd\n"},
        {"error, closed", 2, 0, Answer::Closed, 0, false, false, "Error: 2; odd\n"},
        {"error code 6", 6, 0, Answer::Action, 0, false, false,
         "Error: 6; odd\nMay the PDF file is still opened in the background."},
        {"warning code 6", 6, warning, Answer::Action, 0, true, false,
         "Error: 6; odd\nMay the PDF file is still opened in the background."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dialogs and document are new for each case, since the Ignore case leaves IgnoreWarnings
        // set on its document.
        ScriptedDialogs dialogs;
        dialogs.answers = {c.answer};
        const LogMark mark;
        PDFDoc doc(nullptr, &dialogs);
        EXPECT_EQ(doc.Event_Error(c.code, "odd", c.type), c.result);
        EXPECT_EQ(doc.IgnoreWarnings, c.ignoring);
        // Ends the test when no question came, because questions[0] is read next.
        ASSERT_EQ(dialogs.questions.size(), 1u);
        const PdfDialogs::Question& q = dialogs.questions[0];
        EXPECT_EQ(q.message, c.asWarning ? "A warning occurred while processing your PDF code."
                                         : "An error occurred while processing your PDF code.");
        EXPECT_EQ(q.action, "Continue");
        EXPECT_EQ(q.alternate, c.asWarning ? "Ignore warnings" : "");
        EXPECT_EQ(q.cancel, "Cancel");
        EXPECT_EQ(q.explanation, c.explanation);
        EXPECT_TRUE(q.caution);
        // Warnings are logged as [ERROR] too. Comparing the end of the text leaves the start of
        // the log line open.
        EXPECT_TRUE(mark.since().endsWith(QString(" | [ERROR] | PDFDoc.Error || PDFDoc: %1: odd\n").arg(c.code)))
            << mark.since().toStdString();
        // For an empty list the index is -1 and value() returns an empty string, so the comparison
        // fails instead of reading out of range.
        EXPECT_EQ(debugLines.value(debugLines.size() - 1), QString("%1: odd").arg(c.code));
    }
}

TEST_F(ErrorEventTest, IgnoredWarningsAreStillLoggedErrorsStillAskedAndTheNextDocumentAsksAgain)
{
    ScriptedDialogs dialogs;
    dialogs.answers = {Answer::Alternate};
    const LogMark mark;
    PDFDoc doc(nullptr, &dialogs);
    EXPECT_EQ(doc.Event_Error(101, "first", warning), 0);
    ASSERT_TRUE(doc.IgnoreWarnings);
    // Drops what the first event printed, so that the whole list can be compared after the second.
    debugLines.clear();
    EXPECT_EQ(doc.Event_Error(102, "second", warning), 0);
    EXPECT_EQ(dialogs.questions.size(), 1u) << "no dialog for an ignored warning";
    EXPECT_EQ(debugLines, QStringList{"102: second"});
    EXPECT_TRUE(mark.since().contains("PDFDoc.Error || PDFDoc: 102: second\n"));

    dialogs.answers = {Answer::Cancel};
    EXPECT_EQ(doc.Event_Error(3, "broken", 0), -1);
    EXPECT_EQ(dialogs.questions.size(), 2u) << "errors are always shown";
    EXPECT_TRUE(doc.IgnoreWarnings);

    PDFDoc next(nullptr, &dialogs);
    EXPECT_FALSE(next.IgnoreWarnings);
    // The scripted Cancel was meant for the error above. Given here again it would return -1, so
    // the 0 also shows that it was used up.
    EXPECT_EQ(next.Event_Error(101, "again", warning), 0);
    EXPECT_EQ(dialogs.questions.size(), 3u);
}
