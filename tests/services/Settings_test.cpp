/*
 * Runs the settings store against real files in a temporary folder and checks what it leaves in
 * the dictionary, the file, the messages shown, the log and the reported errors. The dictionary
 * and the path of the settings file are static, so stores in one test share them, and a second
 * store sees what the first one left unless the test clears it. A store reads or writes its file
 * while it is constructed, so path, key and file content must be in place before that. Imports and
 * exports take their path from fake dialogs, whose answer is set before the call.
 */
#include "services/ClassLog.h"
#include "support/TestFiles.h"
#include "services/ClassSettings.h"
#include "services/Encryption.h"
#include "services/ErrorHook.h"
#include "support/PipeRelease.h"
#include "support/PrintQString.h"
#include "support/TestErrors.h"
#include "services/UserDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testfiles::readAll;

// Writes the bytes raw, so byte order marks, line ends and broken encodings reach the store just
// as the test spells them. The file is closed on return, so a store may read it at once. A failed
// open ends only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The copy an import makes of the settings file (the date is the one the fixture gives its stores).
QString importBackup()
{
    // The folder is taken from the current settings path, so this must be called while that path
    // is set. The date matches only for a store that was given the fixture's day through setToday;
    // another store would use the current date in the name.
    return QFileInfo(ClassSettings::settingsfile()).absolutePath() + "/racesheet_before_import_2024-03-09.xml";
}

using testfiles::modeOf;

// The kind of what stands at a path, the path itself when it is a link (S_IFREG, S_IFIFO, ...).
unsigned kindAt(const QString& path)
{
    struct stat st {};
    // lstat does not follow a link, so a link to a pipe counts as a link here. Nothing at the
    // path, or a path that cannot be examined, gives 0, which equals none of the kinds compared
    // below.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// While it lives, the process may map at most 1 GiB more than it had: a reading without end
// fails in its allocation instead of taking the machine's memory. Not under a sanitizer, which
// maps far more than that for itself.
class AddressSpaceCap {
public:
    // Reads the present size of the address space and sets the soft limit 1 GiB above it. If the
    // size or the old limit cannot be read, nothing is capped and the call under test runs without
    // a limit.
    AddressSpaceCap()
    {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        QFile statm(QStringLiteral("/proc/self/statm"));
        // The first field of statm is the total program size, counted in pages and not in bytes. A
        // file that cannot be opened gives 0, which the next condition takes as unknown.
        const qint64 pages = statm.open(QIODevice::ReadOnly) ? statm.readLine().split(' ').value(0).toLongLong() : 0;
        if (pages > 0 && ::getrlimit(RLIMIT_AS, &old_) == 0) {
            rlimit cap = old_;
            // With 50000 pages of 4096 bytes, for example, the cap is 204800000 + 1073741824 =
            // 1278541824 bytes. Only the soft limit changes, so the destructor can raise it again
            // without privileges.
            cap.rlim_cur = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
            // A soft limit above the hard one would be refused, so that case is sorted out first.
            // The flag becomes true only when the limit was really set.
            capped_ = (old_.rlim_max == RLIM_INFINITY || cap.rlim_cur <= old_.rlim_max)
                && ::setrlimit(RLIMIT_AS, &cap) == 0;
        }
#endif
    }
    ~AddressSpaceCap()
    {
        // Without this condition an object that set no cap could write back an old_ that was never
        // filled, which would be a limit of zero.
        if (capped_)
            ::setrlimit(RLIMIT_AS, &old_);
    }
    // A copy would put the old limit back when it dies, while the first object still counts on the
    // cap.
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    rlimit old_{};
    bool capped_ = false;
};

// Whether call returns within 10 s, with the address space capped; pipes it may wait on are let
// go after that.
::testing::AssertionResult returnsInTime(const std::function<void()>& call, const QStringList& pipes = {})
{
    // The limit belongs to the whole process, so it holds for the call on whatever thread it runs.
    // It is lifted when this function returns, before the caller compares large texts or builds
    // its own messages.
    const AddressSpaceCap cap;
    return piperelease::returnsInTime(call, pipes);
}

// Stands in for the user. It keeps each message in order and gives the same answer to save and
// open dialogs until a test changes it; an empty answer is a cancelled dialog. The last title and
// folder are kept for both kinds of dialog, the name only for saving, because an open dialog
// offers none.
struct FakeDialogs : UserDialogs::Handler {
    QStringList messages;
    QString answer; // what the next file dialog returns
    QString lastFolder, lastName, lastTitle;
    void message(const QString& text) override { messages << text; }
    QString saveFile(const QString& title, const QString& folder, const QString& name, const QString&) override
    {
        lastTitle = title;
        lastFolder = folder;
        lastName = name;
        return answer;
    }
    QString openFile(const QString& title, const QString& folder, const QString&) override
    {
        lastTitle = title;
        lastFolder = folder;
        return answer;
    }
};

// Gives each test its own folder, log, dialogs and error list. The order of the members matters:
// they are destroyed from the last to the first, so the log goes before the handler it points to
// and before the folder that holds its file.
class SettingsTest : public ::testing::Test {
protected:
    // Clears what an earlier test may have left in the static state, then sets the path and the
    // key. Items left in the dictionary would keep a new store from laying its defaults, so the
    // clearing must come before any store is made.
    void SetUp() override
    {
        ClassLog::resetShared();
        ClassSettings::ClearItems();
        ClassSettings::setSettingsfile(dir.filePath("racesheet.xml"));
        // The scrambled password written out in LoadResultsAndScrambledValue reads back only with
        // this key. Whoever changes the key has to replace that text as well.
        qputenv("RACESHEET_CIPHER_KEY", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
        log = std::make_unique<ClassLog>(QString(), dir.filePath("test.log"), nullptr, LogClock{}, &handler);
        ClassLog::setLogDebug(1);
        // Collects an exception as "place: text", for example "ClassSettings.SavePrefs: control
        // missing". Tests that expect no failure check that the list is empty, since a caught
        // exception would otherwise go unnoticed.
        handler.handler = [this](const std::exception& e, const QString& where) {
            errors << where + ": " + QString::fromUtf8(e.what());
        };
    }
    void TearDown() override
    {
        // The path points into a folder that is about to be deleted, so it must not outlive the
        // test.
        ClassSettings::setSettingsfile(QString());
        ClassSettings::ClearItems();
        ClassLog::resetShared();
    }
    QString file() const { return dir.filePath("racesheet.xml"); }
    QString logText() const { return QString::fromUtf8(readAll(dir.filePath("test.log"))); }

    QTemporaryDir dir;
    TestErrors handler;
    std::unique_ptr<ClassLog> log;
    // This version is also the value expected for the item "version", both after a first start and
    // after a save in mode 0.
    const ProgramVersion program{QStringLiteral("Racesheet"), QStringLiteral("6.4.3")};
    const std::function<QDate()> day = [] { return QDate(2024, 3, 9); }; // the stores' today
    FakeDialogs dialogs;
    QStringList errors;
};

} // namespace

// The program the store is handed names its folder and file and gives the version it writes.
TEST_F(SettingsTest, TheHandedProgramNamesTheFileAndGivesTheVersion)
{
    QTemporaryDir home;
    // The variable is put back as soon as the store exists, so the other tests do not write under
    // this folder. The path checked afterwards still lies in it, so the store settled its path
    // while it was constructed.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    // An empty path makes the store build one from the program's name. The blank is left out of
    // the folder name: "Race Sheet" gives RaceSheet/racesheet.xml below the data folder.
    ClassSettings::setSettingsfile(QString());
    ClassSettings store(log.get(), &dialogs, {QStringLiteral("Race Sheet"), QStringLiteral("7.0.1")});
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(ClassSettings::settingsfile(), home.path() + "/RaceSheet/racesheet.xml");
    EXPECT_TRUE(QFile::exists(home.path() + "/RaceSheet/racesheet.xml"));
    EXPECT_EQ(ClassSettings::ItemText("version"), "7.0.1");
    EXPECT_TRUE(store.newinstallation);
}

// No file exists yet, so the constructor lays the defaults, writes them and reads the file back.
// That is why numbers such as autoupdate are text in the dictionary afterwards. A default added to
// or taken from the store changes the count of 119, here and in the test of invalid files.
TEST_F(SettingsTest, FirstStartWritesEveryDefaultAndReadsItBackAsText)
{
    ClassSettings store(log.get(), &dialogs, program);
    EXPECT_TRUE(store.newinstallation);
    const OrderedMap items = ClassSettings::Items();
    ASSERT_EQ(items.size(), 119);
    EXPECT_EQ(items.keys().first(), "autoupdate");
    EXPECT_EQ(items.keys().last(), "xmlsavepath");
    EXPECT_EQ(items.at("autoupdate"), QVariant(QStringLiteral("1"))); // text after the reading
    EXPECT_EQ(items.at("sector"), QVariant(QStringLiteral("AL")));
    EXPECT_EQ(items.at("version"), QVariant(QStringLiteral("6.4.3")));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The offset is taken off before the rounding, and a half is rounded away from zero. A height
    // of 1080 gives 540 - 200 = 340, and a height of 1081 gives 340.5, which becomes 341.
    EXPECT_EQ(items.at("WinAttTop").toString(), QString::number(std::lround(screen.height() / 2.0 - 200)));
    EXPECT_EQ(items.at("WinAttLeft").toString(), QString::number(std::lround(screen.width() / 2.0 - 300)));
    EXPECT_EQ(items.at("defaultxmlpath").toString(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/ZEV_Temp/zev-rs-default.xml");
    // This key has a default for typed reading, 1, but is not laid into the dictionary, so a first
    // file does not hold it.
    EXPECT_FALSE(ClassSettings::HasItem("logscreenerror"));
    EXPECT_EQ(store.toencrypt, QStringList{"emailpassword"});

    const QByteArray bytes = readAll(file());
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<Settings>\r\n")) << bytes.left(80).constData();
    EXPECT_TRUE(bytes.contains("\r\n  <autoupdate>1</autoupdate>\r\n"));
    // The last element may be written in either form, since an empty value gives a closed tag
    // without content. The root's end tag is followed by a bare line feed, unlike the lines before
    // it.
    EXPECT_TRUE(bytes.endsWith("</xmlsavepath>\r\n</Settings>\n") || bytes.endsWith("<xmlsavepath/>\r\n</Settings>\n"));
    EXPECT_FALSE(QByteArray(bytes).replace("\r\n", "").contains('\n') && !bytes.endsWith("</Settings>\n"));
    // With the final byte taken off, the number of line feeds must equal the number of CR LF
    // pairs, so no bare line feed is left inside the file.
    EXPECT_EQ(QByteArray(bytes).chopped(1).count('\n'), bytes.count("\r\n"));
    EXPECT_EQ(QFileInfo(file()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0);
}

// Each key with the same value of the same type (text stays text, a number a number).
void expectSameItems(const OrderedMap& actual, const OrderedMap& expected)
{
    // The keys are asserted first, in their order, so the loop looks up only keys that both maps
    // have.
    ASSERT_EQ(actual.keys(), expected.keys());
    for (const auto& [key, value] : expected) {
        // The type is compared on its own because two QVariants holding numbers of different types
        // can still compare equal.
        EXPECT_EQ(actual.at(key).typeId(), value.typeId()) << key.toStdString();
        EXPECT_EQ(actual.at(key), value) << key.toStdString();
    }
}

// A program start holds the first start's file for after its window's first frame: the
// dictionary is at once what writing and reading the file gives, and the file is the same.
TEST_F(SettingsTest, HeldFirstStartHasTheSettingsAtOnceAndTheSameFileAtItsFinish)
{
    // A complete first start gives the reference for both the dictionary and the file. Afterwards
    // both are removed, so the held start below is a first start again.
    OrderedMap complete;
    QByteArray completeFile;
    {
        ClassSettings store(log.get(), &dialogs, program);
        complete = ClassSettings::Items();
        completeFile = readAll(file());
    }
    QFile::remove(file());
    ClassSettings::ClearItems();
    const QString listing = "ClassSettings.LoadPrefs || , autoupdate: 1, chkvoicecom: 0";
    // The reference start has already logged this listing, so the lines are counted before the
    // held start, which must add just one.
    const qsizetype listings = logText().count(listing);

    ClassSettings store(log.get(), &dialogs, program, ClassSettings::Start::Held);
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_TRUE(store.newinstallation);
    expectSameItems(ClassSettings::Items(), complete);
    EXPECT_EQ(store.toencrypt, QStringList{"emailpassword"});
    EXPECT_EQ(logText().count(listing), listings + 1);

    // FinishStart must write the defaults as they stood at the start, not the dictionary as it is
    // now. The file therefore equals the reference, while the dictionary keeps CC.
    ClassSettings::SetItem("sector", QStringLiteral("CC")); // not saved: not in the file
    store.FinishStart();
    EXPECT_EQ(readAll(file()), completeFile);
    EXPECT_EQ(ClassSettings::ItemText("sector"), "CC");
    EXPECT_EQ(modeOf(file()), 0600);
    // A second FinishStart must do nothing. If it wrote again, it would replace whatever was saved
    // since the first one, here a marker text.
    writeFile(file(), "changed since");
    store.FinishStart(); // once
    EXPECT_EQ(readAll(file()), "changed since");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

// Whatever reads or writes the settings file before the held start is finished finds the
// default settings file written first, as after a complete first start.
TEST_F(SettingsTest, UsesOfTheFileBeforeAHeldStartsFinishFindTheDefaultsFileFirst)
{
    QByteArray defaults;
    {
        ClassSettings store(log.get(), &dialogs, program);
        defaults = readAll(file());
    }
    QTemporaryDir elsewhere;
    const QString imported = elsewhere.filePath("import.xml");
    writeFile(imported, "<Settings><timerA_brand>ALGE</timerA_brand></Settings>");
    // run is called while the store lives, check after it is gone. A case can therefore do nothing
    // in run and still test what the destructor writes.
    struct Case {
        const char* use;
        std::function<void(ClassSettings&)> run;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"a reading lays the file's defaults over an unsaved value",
         [](ClassSettings& s) { s.LoadPrefs(); },
         [&] {
             // The defaults file is written first and then read over the dictionary, so AL from
             // the file replaces the unsaved CC.
             EXPECT_EQ(ClassSettings::ItemText("sector"), "AL");
             EXPECT_EQ(readAll(file()), defaults);
         }},
        {"a save writes the unsaved value",
         [](ClassSettings& s) { EXPECT_TRUE(s.SavePrefs(3)); },
         [&] {
             EXPECT_EQ(ClassSettings::ItemText("sector"), "CC");
             EXPECT_TRUE(readAll(file()).contains("<sector>CC</sector>"));
         }},
        {"an import backs up the defaults file",
         [&](ClassSettings& s) {
             dialogs.answer = imported;
             s.Import_Settings();
         },
         [&] {
             // The unsaved CC must not show in the backup: it is a copy of the defaults file, made
             // before the merged settings are written.
             EXPECT_EQ(readAll(importBackup()), defaults);
             EXPECT_TRUE(readAll(file()).contains("<timerA_brand>ALGE</timerA_brand>"));
         }},
        {"an export writes the settings file and its copy",
         [&](ClassSettings& s) {
             dialogs.answer = elsewhere.filePath("export.xml");
             s.Export_Settings();
         },
         [&] {
             // An export saves the dictionary before it copies, so the unsaved CC is in both
             // files.
             EXPECT_TRUE(readAll(file()).contains("<sector>CC</sector>"));
             EXPECT_EQ(readAll(elsewhere.filePath("export.xml")), readAll(file()));
         }},
        {"the store's end writes the defaults file",
         [](ClassSettings&) {},
         [&] { EXPECT_EQ(readAll(file()), defaults); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        // Each case has to begin as a first start. A settings file from the case before would be
        // read instead of held back, and an old backup could pass for a new one.
        QFile::remove(file());
        QFile::remove(importBackup());
        ClassSettings::ClearItems();
        {
            ClassSettings store(log.get(), &dialogs, program, ClassSettings::Start::Held);
            // The import case looks for its backup under the fixture's date, so the store needs
            // that clock before run is called.
            store.setToday(day);
            ASSERT_FALSE(QFile::exists(file()));
            ClassSettings::SetItem("sector", QStringLiteral("CC"));
            c.run(store);
        }
        c.check();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
    }
}

// Text that spells a number is read as one, so "0" from a file gives 0. Setting a number through a
// typed key stores it as qint64 and not as text. A reading falls back to the key's default when
// the item is missing or spells no number.
TEST_F(SettingsTest, TypedKeysReadTheirTypeAndFallBackToTheirDefault)
{
    // Read back from the file every value is text; an integer key still reads as a number.
    ClassSettings store(log.get(), &dialogs, program);
    ClassSettings::SetItem(SettingsKey::autoupdate, QStringLiteral("0"));
    EXPECT_EQ(ClassSettings::Get(SettingsKey::autoupdate), 0);
    EXPECT_EQ(ClassSettings::Get(SettingsKey::sector), QStringLiteral("AL"));
    ClassSettings::Set(SettingsKey::sector, QStringLiteral("CC"));
    ClassSettings::Set(SettingsKey::emailsend, 2);
    EXPECT_EQ(ClassSettings::ItemText("sector"), QStringLiteral("CC"));
    EXPECT_EQ(ClassSettings::Item("emailsend"), QVariant(qint64(2)));
    // Missing keys and integer keys whose text spells no number give the table's default.
    ClassSettings::SetItems(OrderedMap{{"splitterattleft", "wide"}});
    // The item exists but holds "wide", so the default 365 comes back. The keys read after it are
    // missing from the dictionary altogether.
    EXPECT_EQ(ClassSettings::Get(SettingsKey::splitterattleft), 365);
    EXPECT_EQ(ClassSettings::Get(SettingsKey::writelogfile), 1);
    EXPECT_EQ(ClassSettings::Get(SettingsKey::logscreenerror), 1);
    EXPECT_EQ(ClassSettings::Get(SettingsKey::sector), QStringLiteral("AL"));
    // The default of this text key is a null string, which isNull tells apart from an empty one.
    EXPECT_TRUE(ClassSettings::Get(SettingsKey::savepdfpath).isNull());
}

TEST_F(SettingsTest, EveryKeyRoundTripsThroughTheFile)
{
    ClassSettings store(log.get(), &dialogs, program);
    OrderedMap expected = ClassSettings::Items();
    int i = 0;
    for (const QString& key : expected.keys()) {
        // The value joins outer blanks, a line break, quotes, markup characters and letters
        // outside ASCII. The running number makes each value different, so two values that changed
        // places would be noticed: the first key gets "Wert 0", the next "Wert 1".
        const QString value = QString::fromUtf8("  Wert %1 äöü € <a&b> \"q\" 'x'\nline two  ").arg(i++);
        ClassSettings::SetItem(key, value);
        expected.insert(key, value);
    }
    // The password gets a text of its own that occurs nowhere else, so the raw bytes can be
    // searched for it below. It must not stand there readable, yet it must come back unchanged.
    ClassSettings::SetItem("emailpassword", QString::fromUtf8("pässwörd <&>"));
    expected.insert("emailpassword", QString::fromUtf8("pässwörd <&>"));
    // The literal is split because B is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    ClassSettings::SetItem("timerA_serial", QString::fromUtf8("A\x01" "B")); // not allowed in XML: dropped
    expected.insert("timerA_serial", QStringLiteral("AB"));
    const QChar bom(0xFEFF); // a character like any other inside a value, also first and last
    // The mark stands at the start, doubled in the middle, next to a character made of two UTF-16
    // units, and at the end. A reader that strips a mark from the start of a text would shorten
    // the value.
    const QString boms = bom + QStringLiteral("x") + bom + bom + QStringLiteral("\U0001F3BF") + bom;
    for (const char* key : {"timerB_serial", "emailcc"}) {
        ClassSettings::SetItem(key, boms);
        expected.insert(key, boms);
    }
    ASSERT_TRUE(store.SavePrefs(3));

    const QByteArray bytes = readAll(file());
    EXPECT_FALSE(bytes.contains("pässwörd"));
    EXPECT_TRUE(bytes.contains("&lt;a&amp;b&gt;"));

    ClassSettings::ClearItems();
    // The dictionary is empty here, so what the comparison finds can only come from the defaults
    // and the file. A value lost on the way would show as its default.
    ClassSettings again(log.get(), &dialogs, program);
    EXPECT_EQ(ClassSettings::Items(), expected);

    // The same dictionary gives the same bytes.
    ASSERT_TRUE(again.SavePrefs(4));
    EXPECT_EQ(readAll(file()), bytes);
}

// Blanks and line breaks at any place of a value come back as they were written.
TEST_F(SettingsTest, AwkwardValuesReadBackExactly)
{
    ClassSettings store(log.get(), &dialogs, program);
    // An XML parser turns CR LF and a lone CR into a line feed unless they are written as
    // character references, and text made only of blanks is easily dropped. The list tries both at
    // the start, in the middle, at the end and as the whole value.
    const QStringList values = {
        " \nsmtp.example.org", "  \r\nx", "\t\n\tx", " \n", "\n", " ", "\t", " \n \n ", "x \n y",
        "a\rb", "a\r\nb", "\r\n", "\r", "trailing \n", "x\n\n\n", " <a> \n &amp; ",
    };
    QStringList keys = ClassSettings::Items().keys();
    // The password is written in scrambled form, so its blanks would not stand in the XML and
    // would test nothing here.
    keys.removeAll(QStringLiteral("emailpassword"));
    for (int i = 0; i < values.size(); ++i)
        ClassSettings::SetItem(keys[i], values[i]);
    ASSERT_TRUE(store.SavePrefs(3));

    ClassSettings::ClearItems();
    ClassSettings again(log.get(), &dialogs, program);
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(ClassSettings::ItemText(keys[i]), values[i]) << QString(values[i]).replace('\n', "\\n").replace('\r', "\\r").toStdString();
}

TEST_F(SettingsTest, EmptyDictionaryGivesAnEmptyRoot)
{
    ClassSettings store(log.get(), &dialogs, program);
    // An empty map still has to give a well-formed document, with the root closed in its own tag.
    // The text held by the store has neither the byte order mark nor the final line feed found in
    // the file.
    ClassSettings::SetItems(OrderedMap{});
    store.Write_XML_Settings();
    EXPECT_EQ(store.xml_content_settings, "<?xml version=\"1.0\"?>\r\n<Settings/>");
}

TEST_F(SettingsTest, InvalidFilesAreKeptAsBadAndReplacedByDefaults)
{
    // Some of these are no XML at all, others are well formed but have the wrong shape: another
    // root, something before the root, or markup inside a value. In several of them CC stands
    // readable before the damage, and it must not be taken over.
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"empty", ""},
        {"truncated", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<Settings>\r\n  <sector>CC</sector>\r\n  <emailu"},
        {"other root", "<?xml version=\"1.0\"?><Racesheet><sector>CC</sector></Racesheet>"},
        {"settings below another root", "<Other><Settings><sector>CC</sector></Settings></Other>"},
        {"not xml", "sector=CC\n"},
        {"doctype first", "<!DOCTYPE Settings [<!ENTITY x \"CC\">]><Settings><sector>&x;</sector></Settings>"},
        {"comment first", "<!-- mine --><Settings><sector>CC</sector></Settings>"},
        {"invalid UTF-8", "<Settings><sector>C\xC3</sector></Settings>"},
        {"markup in a value", "<Settings><sector>C<b>C</b></sector></Settings>"},
    };
    for (const auto& [what, content] : files) {
        SCOPED_TRACE(what);
        ClassSettings::ClearItems();
        // The copy from the case before is removed, so the comparison below sees only what this
        // start kept.
        QFile::remove(file() + ".bad");
        writeFile(file(), content);
        ClassSettings store(log.get(), &dialogs, program);
        EXPECT_EQ(ClassSettings::ItemText("sector"), "AL");
        EXPECT_EQ(ClassSettings::Items().size(), 119);
        // The kept copy must have the very bytes of the file, including what is not valid UTF-8,
        // so that a user can still repair it by hand.
        EXPECT_EQ(readAll(file() + ".bad"), content);
        EXPECT_TRUE(readAll(file()).contains("<sector>AL</sector>"));
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
    // The log is not cleared between the cases, so one reading at the end holds the entries of
    // them all.
    const QString text = logText();
    EXPECT_TRUE(text.contains("[ERROR] | ClassSettings.Check_XML_Settings || XML syntax error, following error happened "
                              "while parsing the XML:\nError 4\n"));
    // libxml2's error 4 (no start tag) gets the sentence of that meaning, not the table's row 4.
    EXPECT_TRUE(text.contains("the first character of the XML document was not '<'."));
    EXPECT_FALSE(text.contains("markup character '<' in an attribute value"));
    EXPECT_TRUE(text.contains("XML not a valid settings XML, first child: Racesheet"));
    EXPECT_TRUE(text.contains("XML not a valid settings XML, first child: DOCTYPE Settings\n"));
    EXPECT_TRUE(text.contains("XML not a valid settings XML, first child: #comment\n"));
}

TEST_F(SettingsTest, InvalidFileThatCannotBeKeptAsBadIsNotOverwritten)
{
    const QByteArray content = "<Settings><sector>CC</sec";
    writeFile(file(), content);
    // A folder stands where the copy should go, and the entry inside keeps it from being replaced
    // as an empty one.
    QDir().mkpath(file() + ".bad/inside"); // the copy cannot be made, not even by root
    ClassSettings store(log.get(), &dialogs, program);
    EXPECT_EQ(dialogs.messages, QStringList{"The settings file is not valid and could not be copied to " + file()
                                            + ".bad.\nIt is kept unchanged; the default settings are used."});
    EXPECT_EQ(ClassSettings::ItemText("sector"), "AL");
    EXPECT_EQ(readAll(file()), content);
    EXPECT_TRUE(logText().contains("[ERROR] | ClassSettings.LoadPrefs || Could not copy the invalid settings file to "
                                   + file() + ".bad, the file is not replaced"));

    // Saving waits for the copy as well.
    EXPECT_FALSE(store.SavePrefs(3));
    EXPECT_EQ(readAll(file()), content);
    // With the folder gone the next save can make the copy first and then write. The .bad file
    // gets the invalid content, and the settings file gets the dictionary with SB.
    QDir(file() + ".bad").removeRecursively();
    ClassSettings::SetItem("sector", QStringLiteral("SB"));
    EXPECT_TRUE(store.SavePrefs(3));
    EXPECT_EQ(readAll(file() + ".bad"), content);
    EXPECT_TRUE(readAll(file()).contains("<sector>SB</sector>"));
}

TEST_F(SettingsTest, ReadingLaysTheFileOverTheDefaults)
{
    // Each line tries one rule of reading. The value of sport is taken for the key sector, blanks
    // are kept, empty elements and unknown names change nothing, the later of two equal elements
    // wins, and references are resolved.
    writeFile(file(), "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<Settings>\r\n"
                      "  <sport>NK</sport>\r\n"
                      "  <emailuser>  spaced  </emailuser>\r\n"
                      "  <!-- a comment -->\r\n"
                      "  <emailpassword/>\r\n"
                      "  <emailcc></emailcc>\r\n"
                      "  <noSuchKey>x</noSuchKey>\r\n"
                      "  <wintop>abc</wintop>\r\n"
                      "  <timerA_brand>First</timerA_brand>\r\n"
                      "  <timerA_brand>Second</timerA_brand>\r\n"
                      "  <emailsmtpserver>smtp&#46;example&amp;co</emailsmtpserver>\r\n"
                      "</Settings>\n");
    ClassSettings::SetItems(OrderedMap{});
    ClassSettings store(log.get(), &dialogs, program); // Items exist: no defaults laid, the file is read over them
    // The constructor has already read the file once. The dictionary is built up again from the
    // defaults with a password in place, so that this reading shows whether an empty element would
    // erase it.
    ClassSettings::ClearItems();
    store.Define_Settings();
    ClassSettings::SetItem("emailpassword", QStringLiteral("kept"));
    store.LoadPrefs();
    EXPECT_EQ(ClassSettings::ItemText("sector"), "NK");
    EXPECT_EQ(ClassSettings::ItemText("emailuser"), "  spaced  ");
    EXPECT_EQ(ClassSettings::ItemText("emailpassword"), "kept");
    EXPECT_EQ(ClassSettings::ItemText("timerA_brand"), "Second");
    EXPECT_EQ(ClassSettings::ItemText("emailsmtpserver"), "smtp.example&co");
    EXPECT_FALSE(ClassSettings::HasItem("noSuchKey"));
    EXPECT_FALSE(ClassSettings::HasItem("sport"));
    // Reading does not check the type: the text replaces the number 100 in the dictionary. Only a
    // typed reader notices it and falls back.
    EXPECT_EQ(ClassSettings::ItemText("wintop"), "abc");
    EXPECT_EQ(ClassSettings::ItemInt("wintop", 100), 100); // a reader falls back on a non-number
    // This key is not in the file, so the default is still the number that Define_Settings laid,
    // not text.
    EXPECT_EQ(ClassSettings::Item("winleft"), QVariant(qint64(100)));
}

TEST_F(SettingsTest, LoadResultsAndScrambledValue)
{
    ClassSettings store(log.get(), &dialogs, program);
    struct Case {
        const char* xml;
        bool loaded;
    };
    // Loading reports success only when an element with a value names a known key. An unknown or
    // empty element does not count, and neither does sport on its own. A password that cannot be
    // unscrambled does not stop the element after it.
    const Case cases[] = {
        {"<Settings/>", false},
        {"<Settings><sport>NK</sport></Settings>", false},
        {"<Settings><unknown>1</unknown><emailcc/></Settings>", false},
        {"<Settings><sector>CC</sector></Settings>", true},
        {"<Settings><emailpassword>%%%not base64</emailpassword><sector>SB</sector></Settings>", true},
    };
    for (const Case& c : cases) {
        // Check and load both work on this member, so a text can be tried without a file. The
        // check comes first, as it does for a file.
        store.xml_content_settings = c.xml;
        ASSERT_TRUE(store.Check_XML_Settings()) << c.xml;
        EXPECT_EQ(store.Load_XML_Settings(), c.loaded) << c.xml;
    }
    EXPECT_EQ(ClassSettings::ItemText("sector"), "SB"); // a damaged password does not stop the rest
    EXPECT_EQ(ClassSettings::ItemText("emailpassword"), "");
    // A password the earlier key setup scrambled (same key) still reads.
    store.xml_content_settings = "<Settings><emailpassword>sFtbC3+M</emailpassword></Settings>";
    ASSERT_TRUE(store.Check_XML_Settings());
    EXPECT_TRUE(store.Load_XML_Settings());
    EXPECT_EQ(ClassSettings::ItemText("emailpassword"), "secret");
    // The scrambled text serves as content that has no start tag, so the check has to refuse it.
    store.xml_content_settings = Encryption::Encrypt("x", Encryption::securitykey(), nullptr); // whatever: not XML
    EXPECT_FALSE(store.Check_XML_Settings());
}

TEST_F(SettingsTest, ErrorCodeTexts)
{
    EXPECT_EQ(ClassSettings::XML_ErrorCode_Settings(5), " The start and end tag names of an element did not match.");
    EXPECT_EQ(ClassSettings::XML_ErrorCode_Settings(300),
              " The parser reached the end of the document before the document was complete.");
    // Codes without a sentence of their own, zero and a negative one among them, share one general
    // text instead of giving an empty one.
    for (qint64 code : {0, 37, 299, 304, -1})
        EXPECT_EQ(ClassSettings::XML_ErrorCode_Settings(code),
                  "Error in the parser. Please report the error to your service representative.");
    // The two helpers differ in what stands between code and text: a line break here, a blank in
    // the other.
    EXPECT_EQ(ClassSettings::XML_Error_Settings(76, "Opening and ending tag mismatch"),
              "76\nOpening and ending tag mismatch");
    EXPECT_EQ(ClassSettings::XML_DomError_Settings(8, "x"), "8 x");
}

TEST_F(SettingsTest, UnreadableFileShowsMessageAndChangesNothing)
{
    ClassSettings store(log.get(), &dialogs, program);
    ClassSettings::SetItem("sector", QStringLiteral("GS"));
    const QString before = dir.filePath("moved.xml");
    QFile::rename(file(), before);
    // A folder cannot be read, but it is no damaged settings file either. It stays where it is,
    // the defaults are not laid, and the unsaved GS survives.
    QDir().mkpath(file()); // a folder where the file should be
    store.LoadPrefs();
    EXPECT_EQ(dialogs.messages, QStringList{"Could not read settings file\n\nIt is a folder, not a file."});
    EXPECT_EQ(ClassSettings::ItemText("sector"), "GS");
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

// A pipe, a device or a link to one where the settings file should be is not read: at start it
// goes the way of an invalid file, kept as it is under the name .bad (its bytes are not copied)
// and replaced by the defaults.
TEST_F(SettingsTest, StartMovesAsideWhatIsNoFileWithoutReadingIt)
{
    QTemporaryDir elsewhere;
    const QString pipe = elsewhere.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // keptAs is compared without following links. A link must be moved as a link, so what it
    // points to stays where it was.
    struct Case {
        const char* what;
        std::function<void()> make;
        unsigned keptAs;    // the kind of racesheet.xml.bad
        QString linkTarget; // where it points, for a link
        const char* reason;
    };
    const Case cases[] = {
        {"a link to /dev/zero", [&] { QFile::link("/dev/zero", file()); }, S_IFLNK, "/dev/zero",
         "It is a device, not a file."},
        {"a pipe", [&] { ::mkfifo(QFile::encodeName(file()).constData(), 0600); }, S_IFIFO, QString(),
         "It is a pipe, not a file."},
        {"a link to a pipe", [&] { QFile::link(pipe, file()); }, S_IFLNK, pipe, "It is a pipe, not a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClassSettings::ClearItems();
        QFile::remove(file());
        QFile::remove(file() + ".bad");
        c.make();
        // The log grows over the cases. The length before the start marks where this case's
        // entries begin.
        const qsizetype logged = logText().size();
        std::unique_ptr<ClassSettings> store;
        // Opening a pipe that nobody writes to would wait forever, and reading /dev/zero would
        // never end. The time limit catches the first and the cap on memory the second; the pipes
        // are named so that a waiting call can be released.
        EXPECT_TRUE(returnsInTime([&] { store = std::make_unique<ClassSettings>(log.get(), &dialogs, program); },
                                  {file(), pipe}));
        EXPECT_EQ(ClassSettings::ItemText("sector"), "AL");
        EXPECT_EQ(kindAt(file()), unsigned(S_IFREG));
        // If the store had left the pipe or the link in place, reading it here would make the test
        // itself hang.
        if (kindAt(file()) == S_IFREG) { // else not to be read here either
            EXPECT_TRUE(readAll(file()).contains("<sector>AL</sector>"));
        }
        EXPECT_EQ(kindAt(file() + ".bad"), c.keptAs);
        // For the plain pipe this is an empty string, as QFileInfo gives no target for what is not
        // a link.
        EXPECT_EQ(QFileInfo(file() + ".bad").symLinkTarget(), c.linkTarget);
        EXPECT_TRUE(logText().mid(logged).contains("[ERROR] | ClassSettings.LoadPrefs || The settings file " + file()
                                                   + " is not read. " + c.reason))
            << logText().mid(logged).left(2000).toStdString();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
        // A failure in one case must not be reported again by the next one.
        errors.clear();
    }
    // The device itself must still be there. A move that followed the link would have renamed the
    // device instead of the link.
    EXPECT_EQ(kindAt("/dev/zero"), unsigned(S_IFCHR));
}

// An import opens no pipe or device: it is refused with the reason. Nor is the current settings
// file copied as the backup when something else has taken its place.
TEST_F(SettingsTest, ImportRefusesWhatIsNoFileWithoutReadingIt)
{
    ClassSettings store(log.get(), &dialogs, program);
    store.setToday(day);
    ClassSettings::SetItem("sector", QStringLiteral("FS"));
    ASSERT_TRUE(store.SavePrefs(3));
    const QByteArray saved = readAll(file());
    QTemporaryDir source;
    const QString pipe = source.filePath("pipe.xml"), zero = source.filePath("zero.xml"), loop = source.filePath("loop.xml");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    // The link points to itself, so resolving it fails with ELOOP. The message then carries the
    // system's own text, not one about the kind of file.
    ASSERT_EQ(::symlink(QFile::encodeName(loop).constData(), QFile::encodeName(loop).constData()), 0);
    struct Case {
        QString path;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/zero", "It is a device, not a file."},
        {zero, "It is a device, not a file."},
        {pipe, "It is a pipe, not a file."},
        {loop, "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        dialogs.messages.clear();
        dialogs.answer = c.path;
        // The pipe is handed over for the release only; for the other paths the entry has no
        // effect. An import that waits on the pipe fails this check instead of stopping the test
        // run.
        EXPECT_TRUE(returnsInTime([&] { store.Import_Settings(); }, {pipe}));
        EXPECT_EQ(dialogs.messages, QStringList{"Could not read settings file " + c.path + "\n\n" + c.reason});
        EXPECT_EQ(ClassSettings::ItemText("sector"), "FS");
        EXPECT_EQ(readAll(file()), saved);
        EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
        errors.clear();
    }

    const QString good = source.filePath("good.xml");
    writeFile(good, "<Settings><sector>CC</sector></Settings>");
    // The backup path must be empty before the last part, or the check that no backup was made
    // could fail on an older file.
    QFile::remove(importBackup());
    QFile::remove(file());
    // Now the source is good but the current settings file is a pipe. The import needs a backup
    // before it changes anything, so it must stop there, with the dictionary still at FS and the
    // pipe left in place.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file()).constData(), 0600), 0);
    dialogs.messages.clear();
    dialogs.answer = good;
    EXPECT_TRUE(returnsInTime([&] { store.Import_Settings(); }, {file()}));
    EXPECT_EQ(dialogs.messages, QStringList{"Could not import settings.\nThe current settings could not be backed up to "
                                            + importBackup() + "\n\nThe settings file " + file()
                                            + " is not read. It is a pipe, not a file."});
    EXPECT_EQ(ClassSettings::ItemText("sector"), "FS");
    EXPECT_EQ(kindAt(file()), unsigned(S_IFIFO));
    EXPECT_FALSE(QFileInfo::exists(importBackup()));
}

// The limit is on the file's bytes: one byte more than 10 MiB is refused with the limit named, at
// start (nothing changes) and at an import; a file of exactly 10 MiB is not refused for its size.
TEST_F(SettingsTest, OneByteOverTheLimitIsRefusedWithTheLimitNamed)
{
    // Builds a valid document of an exact size. For 10485760 bytes the fixed parts take 29 + 11,
    // so 10485720 are left to fill: nine comments of 1 MiB each and then 1048536 blanks.
    const auto ofSize = [](qint64 size) {
        const QByteArray end = "</Settings>";
        QByteArray bytes = "<Settings><sector>CC</sector>";
        qint64 left = size - bytes.size() - end.size();
        // The markup of a comment takes 7 bytes, four to open and three to close, so each round
        // adds exactly 1 MiB. The rest, at most 1 MiB, is filled with blanks.
        for (; left > (1 << 20); left -= 1 << 20)
            bytes += "<!--" + QByteArray((1 << 20) - 7, 'x') + "-->";
        return bytes + QByteArray(left, ' ') + end;
    };
    const qint64 limit = ClassSettings::maxFileSize;
    ASSERT_EQ(limit, 10 * 1024 * 1024);
    ASSERT_EQ(ofSize(limit).size(), limit);
    const QString larger = "The file is larger than 10 MiB.";

    writeFile(file(), ofSize(limit));
    {
        ClassSettings store(log.get(), &dialogs, program);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
        // Only the size is the question here, so the check looks for the message about the limit
        // in the log and not for the values read.
        EXPECT_FALSE(logText().contains(larger));
    }
    const QByteArray over = ofSize(limit + 1);
    writeFile(file(), over);
    QFile::remove(file() + ".bad");
    ClassSettings::ClearItems();
    ClassSettings store(log.get(), &dialogs, program);
    store.setToday(day);
    // A file that is too large is treated differently from an invalid one: the user is told, the
    // file stays in place, and no .bad copy is made. The program then runs on its defaults,
    // although the file says CC.
    EXPECT_EQ(dialogs.messages, QStringList{"Could not read settings file\n\n" + larger});
    EXPECT_EQ(ClassSettings::ItemText("sector"), "AL");
    // The comparison stands inside EXPECT_TRUE so that a failure does not print two texts of 10
    // MiB.
    EXPECT_TRUE(readAll(file()) == over);
    EXPECT_FALSE(QFileInfo::exists(file() + ".bad"));

    QTemporaryDir source;
    dialogs.answer = source.filePath("import.xml");
    writeFile(dialogs.answer, ofSize(limit + 1));
    dialogs.messages.clear();
    store.Import_Settings();
    EXPECT_EQ(dialogs.messages, QStringList{"Could not import settings.\nThe import file is maybe not a valid settings "
                                            "file.\n\n" + larger});
    writeFile(dialogs.answer, ofSize(limit));
    dialogs.messages.clear();
    store.Import_Settings();
    // The import may still end in another message. The test only rules out that the size was the
    // reason.
    EXPECT_FALSE(dialogs.messages.join("|").contains(larger)) << dialogs.messages.join("|").toStdString();
}

// At start the store sweeps the leftovers of killed saves from its own folder and from the
// folders where reports and PDFs were last saved.
TEST_F(SettingsTest, StartRemovesStaleLeftoversOfOurSaves)
{
    QTemporaryDir reports, pdfs;
    {
        ClassSettings first(log.get(), &dialogs, program);
        // The two folders reach the next start through the saved file. Without the save it would
        // not know where to look besides its own folder.
        ClassSettings::SetItem("xmlsavepath", QDir::toNativeSeparators(reports.path()));
        ClassSettings::SetItem("savepdfpath", QDir::toNativeSeparators(pdfs.path()));
        ASSERT_TRUE(first.SavePrefs(3));
    }
    const QStringList stale = {dir.filePath(".racesheet.xml.999999999.eZlHCM.racesheet-save"),
                               reports.filePath(".2025ALRS.xml.999999999.eZlHCM.racesheet-save"),
                               pdfs.filePath(".2025ALRS.pdf.999999999.eZlHCM.racesheet-save")};
    // These names lack the leading dot and the ending .racesheet-save, so they are not the store's
    // to delete, although they resemble a temporary name.
    const QStringList kept = {dir.filePath("racesheet.xml.eZlHCM"), reports.filePath("2025ALRS.xml.eZlHCM")};
    auto makeStale = [&] {
        for (const QString& name : stale + kept) {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The time can be set only while the file is open. It is put an hour back so that the
            // files look long abandoned; how the sweep treats a fresh one is not tried here.
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
    };
    makeStale();
    ClassSettings::ClearItems();
    {
        ClassSettings store(log.get(), &dialogs, program);
        for (const QString& name : stale)
            EXPECT_FALSE(QFile::exists(name)) << name.toStdString();
        for (const QString& name : kept)
            EXPECT_TRUE(QFile::exists(name)) << name.toStdString();
    }

    // A held start sweeps when it is finished.
    makeStale();
    ClassSettings::ClearItems();
    // The held start must not touch these folders yet. The same files are there before
    // FinishStart, and afterwards only the stale ones are gone.
    ClassSettings held(log.get(), &dialogs, program, ClassSettings::Start::Held);
    for (const QString& name : stale + kept)
        EXPECT_TRUE(QFile::exists(name)) << name.toStdString();
    held.FinishStart();
    for (const QString& name : stale)
        EXPECT_FALSE(QFile::exists(name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(name)) << name.toStdString();
}

TEST_F(SettingsTest, FailedWriteKeepsThePreviousFile)
{
    ClassSettings store(log.get(), &dialogs, program);
    const QByteArray good = readAll(file());
    // A fresh small log, so that the debug line still fits under the file size limit below.
    ClassLog::resetShared();
    // The limit on file size applies to the log as well. The fixture's log may already be longer
    // than 1 KiB, and then the line looked for below could not be written.
    ClassLog small(QString(), dir.filePath("small.log"));
    ClassLog::setLogDebug(1);
    ClassSettings::SetItem("sector", QStringLiteral("CC"));

    // Writing beyond the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with EFBIG instead, the cause shown as "File too large".
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 1024; // every file write beyond 1 KiB fails, also for root
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool written = store.SavePrefs(3);
    // The old limit is put back before any check, so that the output of the tests and later files
    // are not cut.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(file()), good);
    EXPECT_TRUE(readAll(dir.filePath("small.log")).contains("[DEBUG] | ClassSettings.SavePrefs || Could not write settings file racesheet.xml"));
    // placeholder
    EXPECT_EQ(ClassSettings::ItemText("sector"), "CC"); // kept for a later save
    // The user is told, with the cause.
    EXPECT_EQ(dialogs.messages, QStringList{"Could not write settings file " + QDir::toNativeSeparators(file())
                                            + "\nFile too large"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"racesheet.xml", "small.log", "test.log"})); // nothing half-written left
}

TEST_F(SettingsTest, ModesZeroAndOneCollectThroughTheWindows)
{
    ClassSettings store(log.get(), &dialogs, program);
    // The three numbers are left, top and screen. The left edge is negative, as on a monitor to
    // the left of the main one, so the sign has to survive the way into the file.
    store.setMainWindowPlace([] { return ClassSettings::MainWindowPlace{-1440, 80, 1}; });
    ClassSettings::SetItem("sector", QStringLiteral("unsaved")); // mode 0 reads the file first
    ClassSettings::SetItem("version", QStringLiteral("6.0.0"));
    ASSERT_TRUE(store.SavePrefs(0));
    // The place is stored as text while the screen is stored as a number, so the two are compared
    // with different types.
    EXPECT_EQ(ClassSettings::Item("winleft"), QVariant(QStringLiteral("-1440")));
    EXPECT_EQ(ClassSettings::Item("wintop"), QVariant(QStringLiteral("80")));
    EXPECT_EQ(ClassSettings::Item("screen"), QVariant(qint64(1)));
    EXPECT_EQ(ClassSettings::ItemText("version"), "6.4.3");
    EXPECT_EQ(ClassSettings::ItemText("sector"), "AL");
    EXPECT_TRUE(readAll(file()).contains("<winleft>-1440</winleft>"));

    const QByteArray before = readAll(file());
    // The collector changes an item and then throws. The save must stop before writing and report
    // the exception through the log's handler, but the item that was already collected stays in
    // the dictionary.
    store.setSettingsWindowCollector([] {
        ClassSettings::SetItem("timekeeperfirstname", QStringLiteral("Anna"));
        throw std::runtime_error("control missing");
    });
    EXPECT_FALSE(store.SavePrefs(1));
    EXPECT_EQ(ClassSettings::ItemText("timekeeperfirstname"), "Anna");
    EXPECT_EQ(readAll(file()), before);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith("ClassSettings.SavePrefs: control missing"));
}

// A window clears the place only while it is the one that set it last.
TEST_F(SettingsTest, MainWindowPlaceIsClearedOnlyByTheWindowThatSetItLast)
{
    ClassSettings store(log.get(), nullptr, program);
    // Only the addresses of these two are used, as marks of who set the place. Their values play
    // no part.
    const int first = 0, second = 0;
    store.setMainWindowPlace([] { return ClassSettings::MainWindowPlace{10, 20, 0}; }, &first);
    store.setMainWindowPlace([] { return ClassSettings::MainWindowPlace{30, 40, 0}; }, &second);
    // The second window has taken over, so this call must change nothing and the next save still
    // gets 30. This matters when an old window is closed after its successor has opened.
    store.clearMainWindowPlace(&first);
    ASSERT_TRUE(store.SavePrefs(0));
    EXPECT_EQ(ClassSettings::Item("winleft"), QVariant(QStringLiteral("30")));
    // Now the right owner clears it. A save in mode 0 then has no place to ask for, so it fails
    // with one reported error instead of writing old numbers.
    store.clearMainWindowPlace(&second);
    EXPECT_FALSE(store.SavePrefs(0));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("no main window")) << errors.first().toStdString();
}

TEST_F(SettingsTest, ListingLeavesThePasswordOut)
{
    ClassSettings store(log.get(), &dialogs, program);
    ClassSettings::SetItem("emailpassword", QStringLiteral("topsecret"));
    ASSERT_TRUE(store.SavePrefs(3));
    store.LoadPrefs();
    const QString text = logText();
    // The last listing is the one from LoadPrefs just above. Finding it first shows that the
    // listing was really written, so the missing password is not due to an empty log.
    const qsizetype at = text.lastIndexOf("| ClassSettings.LoadPrefs || , autoupdate: 1, chkvoicecom: 0");
    ASSERT_GE(at, 0);
    EXPECT_FALSE(text.contains("emailpassword"));
    // The scrambled form is looked for as well, since leaving out only the readable text would
    // still put the stored password into the log.
    EXPECT_FALSE(text.contains(Encryption::Encrypt("topsecret", Encryption::securitykey(), nullptr)));
    // The switch has to be saved, because LoadPrefs reads the file over the dictionary and would
    // bring the old value back.
    ClassSettings::SetItem("writelogfile", QStringLiteral("0"));
    ASSERT_TRUE(store.SavePrefs(3));
    const qsizetype count = logText().count("|| , autoupdate");
    store.LoadPrefs();
    EXPECT_EQ(logText().count("|| , autoupdate"), count);
}

TEST_F(SettingsTest, WorkersReadWhileTheStoreReloads)
{
    ClassSettings store(log.get(), &dialogs, program);
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::unique_ptr<QThread>> readers;
    for (int t = 0; t < 4; ++t) {
        // The threads capture the local variables by reference, so they have to be joined before
        // the test returns.
        readers.emplace_back(QThread::create([&] {
            while (!stop) {
                // A reader that met the dictionary half filled would find sector empty or
                // autoupdate missing. The fallback -5 differs from the right value 1, so a missing
                // item counts as bad too.
                if (ClassSettings::ItemText("sector").isEmpty() || ClassSettings::ItemInt("autoupdate", -5) != 1)
                    ++bad;
            }
        }));
        readers.back()->start();
    }
    // Each round lays the defaults and then the file over them. autoupdate changes between the
    // number 1 and the text "1", and both must read as 1 at any moment.
    for (int i = 0; i < 30; ++i) {
        store.Define_Settings();
        store.LoadPrefs();
    }
    // The readers leave their loop only when they see this flag. Waiting for them before it is set
    // would never end.
    stop = true;
    for (auto& r : readers)
        r->wait();
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(SettingsTest, ExportWritesTheSavedSettingsFileByteForByte)
{
    ClassSettings store(log.get(), &dialogs, program);
    store.setToday(day);
    // An empty answer is a cancelled dialog. The first call still shows the name and folder that
    // are offered: the date comes from the store's clock, and the folder is the user's documents
    // as long as no export path is known.
    dialogs.answer.clear();
    store.Export_Settings();
    EXPECT_TRUE(logText().contains("[DEBUG] | ClassSettings.Export_Settings || Save XML file canceled"));
    EXPECT_EQ(dialogs.lastName, "racesheet_settings_2024-03-09.xml");
    EXPECT_EQ(dialogs.lastFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));

    QTemporaryDir target;
    dialogs.answer = target.filePath("racesheet_settings_2024-03-09.xml");
    writeFile(dialogs.answer, "old content that is replaced");
    ClassSettings::SetItem("emailpassword", QStringLiteral("secret"));
    store.Export_Settings();
    const QByteArray exported = readAll(dialogs.answer);
    // The export puts its folder into the settings, saves them, and then writes the same bytes to
    // the target. The exported copy therefore names the folder it lies in.
    EXPECT_EQ(exported, readAll(file()));
    EXPECT_TRUE(exported.contains("<settingsexportpath>" + target.path().toUtf8() + "</settingsexportpath>"));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // writeFile made this file with the usual mode. The export has to narrow it, because the
    // settings hold the scrambled password.
    EXPECT_EQ(modeOf(dialogs.answer), 0600); // also a file that was there before

    store.Export_Settings(); // the remembered folder is offered next time
    EXPECT_EQ(dialogs.lastFolder, target.path());

    // A new file is owner-only from the start and written in one step: no temporary file stays.
    dialogs.answer = target.filePath("new.xml");
    store.Export_Settings();
    EXPECT_EQ(readAll(dialogs.answer), readAll(file()));
    EXPECT_EQ(modeOf(dialogs.answer), 0600);
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"new.xml", "racesheet_settings_2024-03-09.xml"}));

    dialogs.answer = target.filePath("no/such/folder/x.xml");
    store.Export_Settings();
    EXPECT_EQ(dialogs.messages.value(0), "Could not save settings file '" + dialogs.answer);
}

// A store speaks only to the dialogs it was handed: without any, nothing is shown and its file
// dialogs answer as cancelled. Its date comes from its own clock.
TEST_F(SettingsTest, EachStoreUsesOnlyTheDialogsAndClockItWasHanded)
{
    QTemporaryDir target;
    // If a store used these dialogs by mistake, it would write this file, and the check at the end
    // would find it.
    dialogs.answer = target.filePath("fixture.xml"); // the fixture's dialogs: never asked below
    {
        ClassSettings quiet(log.get(), nullptr, program);
        quiet.Export_Settings();
        quiet.Import_Settings();
        QFile::remove(file());
        // A folder in place of the file makes LoadPrefs want to show a message. Without dialogs it
        // has to go on quietly and not fail on the missing handler.
        QDir().mkpath(file()); // unreadable: the message goes nowhere
        quiet.LoadPrefs();
        // The folder must go before the next store is made, since that one needs a real file for
        // its export.
        QDir().rmdir(file());
    }
    EXPECT_TRUE(logText().contains("[DEBUG] | ClassSettings.Export_Settings || Save XML file canceled"));
    EXPECT_TRUE(logText().contains("[DEBUG] | ClassSettings.Import_Settings || Open Import file canceled"));

    FakeDialogs own;
    ClassSettings store(log.get(), &own, program);
    store.Export_Settings();
    EXPECT_EQ(own.lastName,
              "racesheet_settings_" + QDate::currentDate().toString("yyyy-MM-dd") + ".xml"); // no clock: today
    // The clock can be replaced while the store lives, and the next export already uses it for the
    // name it offers.
    store.setToday([] { return QDate(2031, 1, 2); });
    own.answer = target.filePath("own.xml");
    store.Export_Settings();
    EXPECT_EQ(own.lastName, "racesheet_settings_2031-01-02.xml");
    EXPECT_EQ(readAll(own.answer), readAll(file()));

    EXPECT_TRUE(dialogs.lastName.isEmpty() && dialogs.lastTitle.isEmpty() && dialogs.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(target.filePath("fixture.xml")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("|").toStdString();
}

TEST_F(SettingsTest, ImportMergesAValidFileAfterABackup)
{
    ClassSettings store(log.get(), &dialogs, program);
    store.setToday(day);
    QTemporaryDir source;
    dialogs.answer = source.filePath("exported.xml");
    ClassSettings::SetItem("emailpassword", QStringLiteral("imported secret"));
    ClassSettings::SetItem("sector", QStringLiteral("CC"));
    ClassSettings::SetItem("timerA_brand", QStringLiteral("ALGE"));
    store.Export_Settings();

    // Back to other values, then import the exported file.
    store.SavePrefs(2);
    // The backup must equal the file on disk at this point. The name set on the next line is not
    // saved, so it belongs to the dictionary but not to the backup.
    const QByteArray beforeImport = readAll(file());
    ClassSettings::SetItem("timekeeperlastname", QStringLiteral("not in the file"));
    store.Import_Settings();
    EXPECT_EQ(dialogs.lastTitle, "Select import file");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    EXPECT_EQ(ClassSettings::ItemText("emailpassword"), "imported secret");
    EXPECT_EQ(ClassSettings::ItemText("sector"), "CC");
    EXPECT_EQ(ClassSettings::ItemText("timerA_brand"), "ALGE");
    // An import lays the file's values over the dictionary and does not start from the defaults,
    // so an item for which the file has no value stays as it was.
    EXPECT_EQ(ClassSettings::ItemText("timekeeperlastname"), "not in the file");
    EXPECT_EQ(ClassSettings::ItemText("settingsimportpath"), source.path());
    EXPECT_TRUE(readAll(file()).contains("<timerA_brand>ALGE</timerA_brand>"));
    const QString backup = importBackup();
    EXPECT_EQ(readAll(backup), beforeImport);
}

TEST_F(SettingsTest, ImportWithoutItsBackupDoesNotHappen)
{
    ClassSettings store(log.get(), &dialogs, program);
    store.setToday(day);
    ClassSettings::SetItem("sector", QStringLiteral("FS"));
    store.SavePrefs(3);
    const QByteArray saved = readAll(file());
    QTemporaryDir source;
    dialogs.answer = source.filePath("exported.xml");
    // The file to import is far below 1 KiB and is only read, so the limit below hits the backup
    // and not the source.
    writeFile(dialogs.answer, "<Settings><sector>CC</sector></Settings>");
    // Every file write beyond 1 KiB fails (also for root): the copy of the settings file does.
    ClassLog::resetShared();
    ClassLog small(QString(), dir.filePath("small.log"));
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    // The backup comes before the merge. When it fails the import stops there, so neither the
    // dictionary nor the file may show CC.
    store.Import_Settings();
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(dialogs.messages, QStringList{"Could not import settings.\nThe current settings could not be backed up to "
                                            + importBackup()});
    EXPECT_EQ(ClassSettings::ItemText("sector"), "FS");
    EXPECT_EQ(readAll(file()), saved);
    EXPECT_TRUE(readAll(dir.filePath("small.log")).contains("[ERROR] | ClassSettings.Import_Settings || Could not copy "
                                                            "the settings file to " + importBackup().toUtf8()));
}

// A file is read in the encoding it declares, and a value is its whole text.
TEST_F(SettingsTest, ImportReadsTheDeclaredEncodingAndWholeValues)
{
    ClassSettings store(log.get(), &dialogs, program);
    store.setToday(day);
    QTemporaryDir source;
    // The return type is written out because the encoder hands back an object that refers to it.
    // Turned into a QByteArray here, the bytes outlive the local encoder.
    const auto utf16 = [](const QString& text) -> QByteArray {
        QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return encode(text);
    };
    struct Case {
        const char* what;
        QByteArray content;
        const char* key;
        QString expected;
    };
    // In windows-1252 the bytes 0x80, 0x93 and 0x94 are the euro sign and two quotation marks,
    // while ISO-8859-1 has control characters there, so mixing up the two would show. The later
    // cases check that references, CDATA and text around a comment join into one value.
    const Case cases[] = {
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Settings><timekeeperlastname>M\xFCller "
                       "\xE9\xE8</timekeeperlastname></Settings>",
         "timekeeperlastname", QStringLiteral("M\u00FCller \u00E9\u00E8")},
        {"windows-1252", "<?xml version='1.0' encoding='windows-1252'?><Settings><emailuser>\x80 \x93x\x94</emailuser></Settings>",
         "emailuser", QStringLiteral("\u20AC \u201Cx\u201D")},
        {"UTF-8 with BOM", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><Settings><emailuser>M\xC3\xBCller</emailuser></Settings>",
         "emailuser", QStringLiteral("M\u00FCller")},
        {"UTF-16 with BOM", utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Settings><emailuser>\u00C5s"
                                                 "</emailuser></Settings>")),
         "emailuser", QStringLiteral("\u00C5s")},
        {"references", "<Settings><emailsmtpserver>&lt;b&gt;x&#233;&amp;</emailsmtpserver></Settings>", "emailsmtpserver",
         QStringLiteral("<b>x\u00E9&")},
        {"CDATA between text", "<Settings><emailsmtpserver>a<![CDATA[<b>]]>c</emailsmtpserver></Settings>", "emailsmtpserver",
         QStringLiteral("a<b>c")},
        {"comment first", "<Settings><emailsmtpserver><!-- mine -->smtp.example.org</emailsmtpserver></Settings>",
         "emailsmtpserver", QStringLiteral("smtp.example.org")},
        {"comment only", "<Settings><emailuser><!-- none --></emailuser><sector>CC</sector></Settings>", "emailuser",
         QStringLiteral("before")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The item is set beforehand so that a value that was not imported can be recognised. An
        // element holding just a comment counts as empty and leaves "before" in place; the sector
        // beside it gives that import something to load.
        ClassSettings::SetItem(c.key, QStringLiteral("before"));
        dialogs.answer = source.filePath("import.xml");
        writeFile(dialogs.answer, c.content);
        store.Import_Settings();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
        EXPECT_EQ(ClassSettings::ItemText(c.key), c.expected);
        dialogs.messages.clear();
    }
}

// Each refusal shows the two lines and then its reason, as the log was told it.
TEST_F(SettingsTest, RefusedImportsKeepTheSettingsAndSayWhy)
{
    ClassSettings store(log.get(), &dialogs, program);
    store.setToday(day);
    ClassSettings::SetItem("sector", QStringLiteral("FS"));
    store.SavePrefs(3);
    const QByteArray saved = readAll(file());
    QTemporaryDir source;
    QByteArray crowdedAttributes;
    // The loop runs from 0 to 64 and makes 65 different attributes, one more than the 64 that are
    // accepted. Different names are needed, as a repeated attribute is a syntax error of its own.
    for (int i = 0; i < 65; ++i)
        crowdedAttributes += " a" + QByteArray::number(i) + "=\"\"";
    struct Case {
        const char* name;
        QByteArray content;
        const char* reason;      // in the message
        // It is false for the two files that are not refused by the check: one is too large to be
        // read, the other is valid but has no value to load.
        bool checkLogged = true; // and in the check's log entry
    };
    // The file with a NUL byte is given its length of 41, since a plain literal would end at that
    // byte and leave a different, merely cut document. Several files hold a good sector before the
    // fault, so a reader that takes values as it goes would change FS to CC.
    const Case refused[] = {
        {"report.xml", "<?xml version=\"1.0\"?><Racesheet><Sector>AL</Sector></Racesheet>",
         "XML not a valid settings XML, first child: Racesheet"},
        {"doctype.xml", "<!DOCTYPE Settings [<!ENTITY s \"CC\">]><Settings><sector>&s;</sector></Settings>",
         "XML not a valid settings XML, first child: DOCTYPE Settings"},
        {"empty-elements.xml", "<Settings><sector/><unknown>1</unknown><sport>NK</sport></Settings>",
         "The file holds no value for a setting of this program.", false},
        {"broken.xml", "<Settings><sector>CC</sec", "XML syntax error"},
        {"crowded.xml", "<Settings><sector" + crowdedAttributes + ">CC</sector></Settings>",
         "an element with more than 64 attributes"},
        {"nul.xml", QByteArray("<Settings><sector>C\0C</sector></Settings>", 41), "XML syntax error"},
        // Bytes that are not text in the file's encoding, and values that hold markup.
        {"utf16-declared-utf8-written.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Settings><sector>CC</sector></Settings>", "UTF-16"},
        {"latin1-undeclared.xml", "<Settings><sector>CC</sector><emailuser>M\xFCller</emailuser></Settings>",
         "Input is not proper UTF-8"},
        {"bad-utf8.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Settings><sector>CC</sector><emailuser>\xC3</emailuser></Settings>",
         "Input is not proper UTF-8"},
        {"bad-ascii.xml", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><Settings><sector>CC\xE9</sector></Settings>",
         "XML syntax error"},
        {"unknown-encoding.xml", "<?xml version=\"1.0\" encoding=\"x-no-such\"?><Settings><sector>CC</sector></Settings>",
         "x-no-such"},
        {"markup.xml", "<Settings><sector>CC</sector><emailsmtpserver>a<b>x</b></emailsmtpserver></Settings>",
         "XML not a valid settings XML, element in the value of emailsmtpserver: b"},
        {"markup-only.xml", "<Settings><sector>CC</sector><emailsmtpserver><b>x</b></emailsmtpserver></Settings>",
         "XML not a valid settings XML, element in the value of emailsmtpserver: b"},
        {"large.xml", "<Settings><sector>CC</sector><emailuser>" + QByteArray(11 * 1024 * 1024, 'x') + "</emailuser></Settings>",
         "larger than 10 MiB", false},
    };
    const QString twoLines = QStringLiteral("Could not import settings.\nThe import file is maybe not a valid settings file.\n\n");
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Only the entries after this position belong to the present case, so a reason logged by
        // an earlier file cannot satisfy the check.
        const qsizetype logged = logText().size();
        dialogs.messages.clear();
        dialogs.answer = source.filePath(c.name);
        writeFile(dialogs.answer, c.content);
        store.Import_Settings();
        ASSERT_EQ(dialogs.messages.size(), 1);
        // The two fixed lines must come first, but the reason is only searched for, because the
        // parser's own text may say more around it.
        EXPECT_TRUE(dialogs.messages[0].startsWith(twoLines) && dialogs.messages[0].contains(c.reason))
            << dialogs.messages[0].left(400).toStdString();
        EXPECT_EQ(ClassSettings::ItemText("sector"), "FS");
        EXPECT_EQ(readAll(file()), saved);
        if (c.checkLogged) {
            const QString entries = logText().mid(logged);
            EXPECT_TRUE(entries.contains("[ERROR] | ClassSettings.Check_XML_Settings || ") && entries.contains(c.reason))
                << entries.toStdString();
        }
    }
    EXPECT_TRUE(QFile::exists(importBackup())); // the backup was made all the same

    dialogs.messages.clear();
    dialogs.answer = source.filePath("folder.xml");
    // A folder is refused at the reading, before its content could be judged, so the message is
    // the one for unreadable files and not the two lines above.
    QDir().mkpath(dialogs.answer);
    store.Import_Settings();
    EXPECT_EQ(dialogs.messages, QStringList{"Could not read settings file " + dialogs.answer
                                            + "\n\nIt is a folder, not a file."});

    dialogs.messages.clear();
    dialogs.answer.clear();
    store.Import_Settings();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(logText().contains("[DEBUG] | ClassSettings.Import_Settings || Open Import file canceled"));
}
// The limit must be applied before decoding. The 6291456 letters take one byte each in the file,
// but two in UTF-8, which makes 12582912 bytes and would be over the limit of 10485760.
TEST_F(SettingsTest, TheLimitIsOnTheFilesBytesNotOnTheirText)
{
    const qsizetype count = 6 * 1024 * 1024;
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Settings><sector>CC</sector><emailuser>"
        + QByteArray(count, '\xE9') + "</emailuser></Settings>";
    const QString expected(count, QChar(0xE9));
    writeFile(file(), bytes);
    {
        ClassSettings store(log.get(), &dialogs, program);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").left(300).toStdString();
        // The texts are compared inside EXPECT_TRUE, so a failure does not print millions of
        // characters.
        EXPECT_TRUE(ClassSettings::ItemText("emailuser") == expected);
        EXPECT_FALSE(QFileInfo::exists(file() + ".bad"));
    }
    ClassSettings store(log.get(), &dialogs, program);
    store.setToday(day);
    ASSERT_TRUE(store.SavePrefs(2));
    QTemporaryDir source;
    // The import goes its own way to the file, so the same bytes are tried there as well as at a
    // start.
    dialogs.answer = source.filePath("import.xml");
    writeFile(dialogs.answer, bytes);
    store.Import_Settings();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").left(300).toStdString();
    EXPECT_TRUE(ClassSettings::ItemText("emailuser") == expected);
}

// Bytes that stand for no character in the file's encoding refuse the file with the reason, as
// other bytes that are no text do.
TEST_F(SettingsTest, BytesThatStandForNoCharacterAreRefused)
{
    ClassSettings store(log.get(), &dialogs, program);
    store.setToday(day);
    ClassSettings::SetItem("emailuser", QStringLiteral("before"));
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // The encoded text is kept as a QByteArray, so that the case below can add a single byte.
    // UTF-16 takes two bytes per unit, and the extra one leaves half a unit at the end.
    const QByteArray wholeUtf16 = utf16(QStringLiteral("<Settings><emailuser>x</emailuser></Settings>"));
    struct Case {
        const char* what;
        QByteArray content;
        const char* reason;
    };
    // windows-1252 assigns no character to 0x81 and 0x9D. The reason has to name the encoding, so
    // the user can tell that the declaration and the bytes do not fit together.
    const Case cases[] = {
        {"windows-1252 0x81", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Settings><emailuser>a\x81</emailuser></Settings>", "windows-1252"},
        {"windows-1252 0x9D", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><Settings><emailuser>\x9D</emailuser></Settings>", "windows-1252"},
        {"UTF-16 with an odd byte at its end", wholeUtf16 + '\n', "UTF-16"},
    };
    QTemporaryDir source;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        dialogs.answer = source.filePath("import.xml");
        writeFile(dialogs.answer, c.content);
        store.Import_Settings();
        // Asserted rather than expected, because the next check takes the first message and there
        // must be one.
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].startsWith("Could not import settings.") && dialogs.messages[0].contains(c.reason))
            << dialogs.messages[0].toStdString();
        EXPECT_EQ(ClassSettings::ItemText("emailuser"), "before");
    }
    // ISO-8859-1 has a character for every byte.
    writeFile(dialogs.answer, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Settings><emailuser>a\x81</emailuser></Settings>");
    // The last refused case left its message here, and it would be taken for one from this import.
    dialogs.messages.clear();
    store.Import_Settings();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    // The same byte 0x81 that was refused above becomes the control character U+0081, so the
    // refusal depends on the declared encoding and not on the byte.
    EXPECT_EQ(ClassSettings::ItemText("emailuser"), QStringLiteral("a\u0081"));
}

