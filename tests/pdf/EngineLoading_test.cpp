// The PDF engine module is loaded on the first PDF operation; when it can't be, the operation
// fails through the error event, naming the file and the loader's reason, and nothing is written.
#include "WriterFixture.h"

#include "pdf/PdfEngineLoader.h"

#include <dlfcn.h>

using namespace pdftest;

namespace {

// Records the error events.
struct RecordingDoc : PDFDocBase {
    // Keeps code and text in order of arrival, so a test can count the failures and read each one
    // after the operations have returned.
    qint64 Event_Error(qint64 code, const QString& message, qint64) override
    {
        events.push_back({code, message});
        return 0;
    }
    std::vector<std::pair<qint64, QString>> events;
};

class EngineLoadingTest : public WriterTest {
protected:
    void TearDown() override
    {
        // The module file is set outside any document object and would carry over into later
        // tests; resetting it here also covers a test that an ASSERT ended early.
        pdfengine::setModuleFileForTests(QString());
        WriterTest::TearDown();
    }
};

// The file of a loaded shared library that is no engine module.
QString libraryOf(const void* symbol)
{
    Dl_info info{};
    // dladdr returns 0 when no loaded object contains the address; the caller then gets an empty
    // string, which the test rejects before using it.
    if (!::dladdr(symbol, &info) || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

} // namespace

TEST_F(EngineLoadingTest, ModuleThatCantBeLoadedFailsTheFirstOperationWithItsReason)
{
    const QString junk = path("junk.so");
    {
        // The inner block closes the file, so its text is on disk before the loader opens it.
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no shared object\n");
    }
    // A real shared library that loads without trouble, so this case gets past opening the file
    // and fails at the lookup of the engine's symbol.
    const QString qtCore = libraryOf(reinterpret_cast<const void*>(&qVersion));
    ASSERT_FALSE(qtCore.isEmpty());
    struct Case {
        const char* name;
        QString file;
        QString reason; // part of the loader's reason
    } cases[] = {
        {"missing", path("missing.so"), "No such file or directory"},
        {"not a shared object", junk, junk},
        {"no engine in it", qtCore, "undefined symbol: racesheet_pdfengine_v1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the document's first operation, because that is when the module is loaded.
        pdfengine::setModuleFileForTests(c.file);
        RecordingDoc doc;
        EXPECT_FALSE(doc.CreateNewPDF());
        EXPECT_FALSE(doc.HaveOpenDoc());
        // A second operation on the same document must fail too, with a negative result, and
        // report again; hence two events below, one for each call.
        EXPECT_LT(doc.OpenImportFile(AppResources::zev_template_p(), 0, QString()), 0);
        ASSERT_EQ(doc.events.size(), 2u);
        for (const auto& [code, message] : doc.events) {
            EXPECT_EQ(code, PDFDocBase::ErrLibrary);
            EXPECT_TRUE(message.startsWith("PDF support could not be loaded: " + c.file)) << message.toStdString();
            EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
        }
    }
    // Back to the module beside the program: it loads.
    pdfengine::setModuleFileForTests(QString());
    // A new document starts with no events, so the empty list at the end speaks for the successful
    // load alone.
    RecordingDoc doc;
    EXPECT_TRUE(doc.CreateNewPDF());
    EXPECT_GE(doc.OpenImportFile(AppResources::zev_template_p(), 0, QString()), 0);
    EXPECT_TRUE(doc.events.empty());
}

TEST_F(EngineLoadingTest, ReportRunEndsAfterOneErrorAndWritesNothing)
{
    const QString missing = path("missing.so");
    pdfengine::setModuleFileForTests(missing);
    ScriptedDialogs dialogs;
    // Taken before the run, so that since() returns just what was logged from here on.
    const LogMark mark;
    const QString file = path("r.pdf");
    Writer w("AL", report());
    EXPECT_FALSE(w.Process_PDF(file));
    // Exactly one question shows that the run stopped at the first failure instead of asking again
    // for each later step.
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].message, "An error occurred while processing your PDF code.");
    EXPECT_TRUE(dialogs.questions[0].explanation.startsWith("Error: 1; PDF support could not be loaded: " + missing))
        << dialogs.questions[0].explanation.toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(mark.since().contains("| [ERROR] | PDFDoc.Error || PDFDoc: 1: PDF support could not be loaded: " + missing))
        << mark.since().toStdString();
    EXPECT_FALSE(QFile::exists(file));
}
