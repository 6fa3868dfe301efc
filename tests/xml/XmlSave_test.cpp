// Saving the report: suggested name, dialog, file, what is left for the e-mail, preview, failures.
#include "XmlFixture.h"

#include "services/ClassLog.h"

#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Tests saving the report. Write_XML builds the text from the form and either shows it in the
// preview, when state().view is set, or passes it on to Save_XML, which asks for a file name and
// writes the text. Save_XML is also called alone, on text a test has put into the state. The
// scripted dialog supplies the path, and an empty one means cancel. The tests then compare the
// returned result with the file, the log, the error reports and the state kept for the e-mail.
class XmlSave : public XmlFixture {
protected:
    void SetUp() override
    {
        XmlFixture::SetUp();
        ClassLog::resetShared();
        log = std::make_unique<ClassLog>(QString(), path(QStringLiteral("racesheet.log")), nullptr, LogClock{}, &errorHandler);
        ClassLog::setLogDebug(1);
        // sources only borrows the log; TearDown takes the pointer back before the object is
        // destroyed.
        sources.log = log.get();
        race("AL", "GS");
        // Together with sector AL these give the suggested name 2025AL1234RS.xml used throughout.
        form.set("txt_season", "2025").set("txt_racecodex", "1234");
    }
    void TearDown() override
    {
        sources.log = nullptr;
        log.reset();
        ClassLog::resetShared();
        XmlFixture::TearDown();
    }
    QByteArray logText() const { return read(path(QStringLiteral("racesheet.log"))); }

    std::unique_ptr<ClassLog> log;
    ReportForm form;
};

TEST_F(XmlSave, SuggestedNameTitleAndCodex)
{
    const struct Case {
        // The name is made of season, sector, codex and "RS", with "_draft" added in mode 1. The
        // national codex steps in when the other is blank: "  " and " N-9 " give 2025ALN-9RS.xml.
        // Characters that do not suit a file name become underscores one by one, so "../25" turns
        // into "___25", while savefilename keeps the codex trimmed but otherwise unchanged.
        const char *season, *codex, *national;
        qint64 mode;
        const char *name, *savefilename;
    } cases[] = {
        {"2025", "1234", "", 0, "2025AL1234RS.xml", "1234"},
        {"2025", "1234", "", 1, "2025AL1234RS_draft.xml", "1234"},
        {"2025", " 1234 ", "N-9", 2, "2025AL1234RS.xml", "1234"},
        {"2025", "  ", " N-9 ", 0, "2025ALN-9RS.xml", "N-9"},
        {"", "", "", 0, "ALRS.xml", ""},
        {" 2025", "1234", "", 0, "_2025AL1234RS.xml", "1234"},       // the season is not trimmed
        {"../25", "a/b\\c:d", "", 0, "___25ALa_b_c_dRS.xml", "a/b\\c:d"}, // nothing that reads as a path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that element 0 is the dialog this case opened.
        dialogs.asked.clear();
        form.set("txt_season", c.season).set("txt_racecodex", c.codex).set("txt_NATracecodex", c.national);
        xml.Save_XML(form, c.mode);
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(dialogs.asked[0].name, QLatin1String(c.name));
        EXPECT_EQ(dialogs.asked[0].title, c.mode == 1 ? QStringLiteral("Save Racesheet  XML file (draft)")
                                                      : QStringLiteral("Save Racesheet XML file"));
        EXPECT_TRUE(dialogs.asked[0].filter.contains(QLatin1String("*.xml")));
        EXPECT_EQ(xml.state().savefilename, QLatin1String(c.savefilename));
    }
}

TEST_F(XmlSave, WrittenFileAndWhatItLeavesForTheEmail)
{
    const QString folder = path(QStringLiteral("reports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogs.answer = folder + QStringLiteral("/2025AL1234RS.xml");
    const XMLOperation::XmlWriteResult result = xml.Write_XML(form, 0);

    const ReportXmlState& s = xml.state();
    EXPECT_TRUE(result.saved());
    EXPECT_EQ(result.path, QDir::toNativeSeparators(dialogs.answer));
    EXPECT_EQ(result.text, s.xml_content);
    EXPECT_TRUE(result.errorString().isEmpty());
    EXPECT_EQ(s.xmlsaved, 1);
    EXPECT_EQ(s.savefilename, QStringLiteral("1234"));
    // The file is the text of the state in UTF-8 with a byte order mark in front; the mark is not
    // part of xml_content.
    EXPECT_EQ(read(dialogs.answer), QByteArray("\xEF\xBB\xBF") + s.xml_content.toUtf8());
    EXPECT_TRUE(s.xml_content.endsWith(QLatin1String("</Zevresults>\n")));
    EXPECT_EQ(xml.state().emailattachement, QDir::toNativeSeparators(dialogs.answer));
    EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("xmlsavepath")), QDir::toNativeSeparators(folder));
    // xmlsavepath names no folder at the first save, so the dialog starts in Documents.
    EXPECT_EQ(dialogs.asked[0].folder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_TRUE(logText().contains("| [DEBUG] | XMLOperation.Write_XML || XML content written. Start saving XML.\n"));
    EXPECT_TRUE(logText().contains("| [DEBUG] | XMLOperation.Save_XML || XML saved to: " + dialogs.answer.toUtf8() + "\n"));

    // The next dialog opens where the last file went, and in Documents once that folder is gone.
    xml.Write_XML(form, 1);
    EXPECT_EQ(dialogs.asked[1].folder, QDir::toNativeSeparators(folder));
    EXPECT_TRUE(logText().contains("XMLOperation.Save_XML || XML (draft) saved to: "));
    // The setting still names this folder and the scripted answer still lies in it, so the next
    // save has to fall back to Documents for the dialog and then fail to create the file.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    const XMLOperation::XmlWriteResult failed = xml.Write_XML(form, 0);
    EXPECT_EQ(failed.outcome, XMLOperation::XmlWriteResult::Failed);
    EXPECT_TRUE(failed.errorString().startsWith(QStringLiteral("cannot create "))) << failed.errorString().toStdString();
    EXPECT_EQ(dialogs.asked[2].folder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_TRUE(reports.count() == 1 && reports[0] == QLatin1String("XMLOperation.Save_XML")); // folder is gone
}

TEST_F(XmlSave, AModuleOverAnotherSessionLeavesThisSessionsSaveStateAlone)
{
    ReportSession other;
    other.race.competition = QStringLiteral("GS");
    // Shares the sources and the preview with the fixture's module but works on its own session.
    // Whatever a save leaves behind must land in that session alone.
    XMLOperation::Module second(other, sources, preview);
    dialogs.answer = path(QStringLiteral("2025AL1234RS.xml"));
    ASSERT_TRUE(second.Write_XML(form, 0).saved());
    EXPECT_EQ(second.xmlsaved(), 1);
    EXPECT_EQ(other.xml.emailattachement, QDir::toNativeSeparators(dialogs.answer));
    EXPECT_EQ(xml.xmlsaved(), 0);
    EXPECT_TRUE(xml.savefilename().isEmpty());
    EXPECT_TRUE(xml.emailattachement().isEmpty());
    EXPECT_TRUE(xml.xml_content().isEmpty());
}

TEST_F(XmlSave, CancelledDialogChangesOnlyTheCodexAndTheFlag)
{
    ClassSettings::SetItem(QStringLiteral("xmlsavepath"), QDir::toNativeSeparators(dir.path()));
    // Planted before the call to tell the two apart: the earlier attachment must survive a
    // cancelled dialog, while xmlsaved has to fall back to 0.
    xml.state().emailattachement = QStringLiteral("/earlier/report.xml");
    xml.state().xmlsaved = 1;
    dialogs.answer.clear();
    const XMLOperation::XmlWriteResult result = xml.Write_XML(form, 0);

    EXPECT_EQ(result.outcome, XMLOperation::XmlWriteResult::Cancelled);
    EXPECT_TRUE(result.errorString().isEmpty());
    EXPECT_EQ(xml.state().xmlsaved, 0);
    // The codex is noted even though nothing was saved, so it must be set independently of the
    // dialog's answer.
    EXPECT_EQ(xml.state().savefilename, QStringLiteral("1234"));
    EXPECT_EQ(ClassSettings::ItemText(QStringLiteral("xmlsavepath")), QDir::toNativeSeparators(dir.path()));
    EXPECT_EQ(xml.state().emailattachement, QStringLiteral("/earlier/report.xml"));
    EXPECT_EQ(QDir(dir.path()).entryList(QStringList{"*.xml"}), QStringList());
    EXPECT_EQ(logText().count("XMLOperation.Save_XML || Save XML file canceled\n"), 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(XmlSave, PreviewShowsTheTextAndSavesTheSameBytes)
{
    dialogs.answer = path(QStringLiteral("direct.xml"));
    xml.Write_XML(form, 0);
    // The bytes of a save without preview, kept to compare with the save made from the preview.
    const QByteArray direct = read(dialogs.answer);

    // Looked at and closed: nothing saved.
    xml.state().view = true;
    const XMLOperation::XmlWriteResult shown = xml.Write_XML(form, 0);
    EXPECT_EQ(shown.outcome, XMLOperation::XmlWriteResult::Shown);
    EXPECT_EQ(shown.text, xml.state().xml_content);
    ASSERT_EQ(preview.shown.size(), 1);
    EXPECT_EQ(preview.shown[0], xml.state().xml_content);
    // Still the one dialog of the direct save: showing the text asks for no file name.
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_FALSE(xml.state().view);
    EXPECT_TRUE(logText().contains("| [DEBUG] | XMLOperation.Write_XML || Show XML.\n"));

    // Saved from the preview: the window closes and the same bytes are written.
    dialogs.answer = path(QStringLiteral("from_preview.xml"));
    // Runs while the preview is open, as if the user pressed save there. Save_XML has to close the
    // window and switch view off itself.
    preview.whileOpen = [this] {
        EXPECT_TRUE(xml.Save_XML(form, 0).saved());
        EXPECT_EQ(preview.closed, 1);
        EXPECT_FALSE(xml.state().view);
    };
    // The first preview switched view off again, so it must be set once more.
    xml.state().view = true;
    xml.Write_XML(form, 0);
    EXPECT_EQ(read(dialogs.answer), direct);
    EXPECT_EQ(xml.state().xmlsaved, 1);
    EXPECT_TRUE(reports.isEmpty());
}

// A write that fails half-way leaves the earlier file as it was and says so.
TEST_F(XmlSave, FailedWriteKeepsTheOldFile)
{
    dialogs.answer = path(QStringLiteral("2025AL1234RS.xml"));
    {
        QFile old(dialogs.answer);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier report");
    }
    xml.state().xmlsaved = 1;
    // 8192 bytes against a limit of 4096, so the write begins and then breaks off.
    xml.state().xml_content = QString(8192, QLatin1Char('x'));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when the size limit is passed. Ignored, it lets the
    // write fail with "File too large" instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const XMLOperation::XmlWriteResult result = xml.Save_XML(form, 0);
    // The limit holds for the whole process, so it is lifted before the checks write any output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(read(dialogs.answer), QByteArray("earlier report"));
    EXPECT_EQ(xml.state().xmlsaved, 0);
    EXPECT_EQ(reports, QStringList{"XMLOperation.Save_XML"});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].endsWith(": File too large")) << errors[0].toStdString(); // the cause, named
    EXPECT_EQ(result.outcome, XMLOperation::XmlWriteResult::Failed);
    EXPECT_EQ(result.errorString(), errors[0]);
    EXPECT_EQ(dialogs.messages.join('|').toStdString(),
              ("Could not save the XML file " + QDir::toNativeSeparators(dialogs.answer) + ": File too large").toStdString());
    EXPECT_TRUE(xml.state().emailattachement.isEmpty());
    // Hidden files are listed too, because the temporary files of a save have names that start
    // with a dot.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("racesheet.log"));
    EXPECT_EQ(left, QStringList{"2025AL1234RS.xml"}); // no temporary file left behind
}

// A file that can't be made: the user is told the system's reason, not only that it failed.
TEST_F(XmlSave, FileThatCannotBeMadeIsReportedWithTheSystemsReason)
{
    // A plain file in the place of a folder, so the system refuses the path with ENOTDIR.
    const QString notAFolder = path(QStringLiteral("plain-file"));
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    dialogs.answer = notAFolder + QStringLiteral("/2025AL1234RS.xml"); // fails for root as well
    const XMLOperation::XmlWriteResult result = xml.Save_XML(form, 0);

    EXPECT_EQ(result.outcome, XMLOperation::XmlWriteResult::Failed);
    // The reason is taken from strerror, so the check holds whatever wording the system uses.
    EXPECT_EQ(dialogs.messages.join('|').toStdString(), ("Could not save the XML file " + QDir::toNativeSeparators(dialogs.answer)
                                                         + ": " + QString::fromLocal8Bit(strerror(ENOTDIR))).toStdString());
    EXPECT_EQ(reports, QStringList{"XMLOperation.Save_XML"});
    EXPECT_EQ(xml.state().xmlsaved, 0);
}

// A save sweeps the leftovers of earlier saves that were killed half-way out of the folder, and
// only those: files of other names, or whose writer may still be at work, stay.
TEST_F(XmlSave, SaveRemovesOnlyStaleLeftoversOfOurOwnSaves)
{
    const QString name = QStringLiteral("2025AL1234RS.xml");
    const QString self = QString::number(::getpid());
    // A leftover is named by a dot, the target's name, the writer's process number, six characters
    // and ".racesheet-save"; the last entry has only five and stays. No Linux process can have the
    // number 999999999, so that writer counts as gone. At 600 seconds such a file is removed, at
    // 10 seconds it stays. A file with this process's own number stays at 600 seconds but goes
    // after two days, 172800 seconds.
    const struct Planted {
        QString name;
        int ageSeconds;
        bool removed;
    } planted[] = {
        {"." + name + ".999999999.eZlHCM.racesheet-save", 600, true},   // its writer is gone
        {".other.xml.999999999.Q1w2E3.racesheet-save", 600, true},      // any target in the folder
        {"." + name + "." + self + ".aaaaaa.racesheet-save", 600, false}, // this process may be writing it
        {"." + name + ".999999999.bbbbbb.racesheet-save", 10, false},   // too young to judge
        {"." + name + "." + self + ".cccccc.racesheet-save", 2 * 86400, true}, // whoever wrote it, long ago
        {name + ".eZlHCM", 600, false},                                  // a name like the user's own
        {name + ".999999999.eZlHCM.racesheet-save", 600, false},        // not hidden: not ours
        {"." + name + ".999999999.eZlHCM.racesheet-save.txt", 600, false},
        {"." + name + ".999999999.eZlHC.racesheet-save", 600, false},
    };
    for (const Planted& p : planted) {
        QFile f(path(p.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a copy");
        // Written out before the time is set, since a later write on closing would make the file
        // new again.
        f.flush();
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-p.ageSeconds), QFileDevice::FileModificationTime));
    }
    dialogs.answer = path(name);
    xml.state().xml_content = QStringLiteral("<Zevresults/>");
    xml.Save_XML(form, 0);
    // The sweep belongs to a save that succeeds, so that is made sure of before the folder is
    // looked at.
    ASSERT_EQ(xml.state().xmlsaved, 1);
    for (const Planted& p : planted)
        EXPECT_EQ(QFile::exists(path(p.name)), !p.removed) << p.name.toStdString();
}

} // namespace
