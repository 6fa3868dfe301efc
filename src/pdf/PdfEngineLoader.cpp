/*
 * Finds the engine module, opens it with dlopen and keeps the pointer its factory returns. All
 * callers share one State behind a mutex: the first engine() call loads, later ones get the stored
 * result, a failure included.
 */
#include "pdf/PdfEngineLoader.h"

#include "pdf/PdfEngine.h"

#include <QFile>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

struct State {
    std::mutex mutex;
    bool tried = false;
    pdfengine::Engine* engine = nullptr;
    QString error;
    std::string fileForTests;
};

State& state()
{
    static State s;
    return s;
}

// Lists the files in the order to try them; empty when the program's path can't be read.
std::vector<std::string> candidates(const State& s)
{
    if (!s.fileForTests.empty())
        return {s.fileForTests};
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    const std::filesystem::path dir = exe.parent_path();
    return {(dir / RACESHEET_PDFENGINE_LIBDIR / RACESHEET_PDFENGINE_FILE).lexically_normal().string(),
            (dir / RACESHEET_PDFENGINE_FILE).string()};
}

QString failure(const char* reason)
{
    return QStringLiteral("PDF support could not be loaded: ") + QString::fromLocal8Bit(reason);
}

void load(State& s)
{
    const std::vector<std::string> files = candidates(s);
    if (files.empty()) {
        s.error = failure("the program's own path is unknown");
        return;
    }
    for (const std::string& file : files) {
        std::error_code ec;
        // The last candidate skips the existence test, so that a missing module still reaches
        // dlopen and yields an error text. Comparing addresses tells which one is last.
        if (&file != &files.back() && !std::filesystem::exists(file, ec))
            continue;
        // Kept loaded for the life of the process.
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            s.error = failure(::dlerror());
            return;
        }
        auto factory = reinterpret_cast<decltype(&racesheet_pdfengine_v1)>(::dlsym(handle, RACESHEET_PDFENGINE_FACTORY));
        if (!factory) {
            s.error = failure(::dlerror());
            return;
        }
        s.engine = factory();
        return;
    }
}

}

namespace pdfengine {

Engine* engine(QString& error)
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    if (!s.tried) {
        // Set before loading, so a failed attempt isn't repeated on each call.
        s.tried = true;
        load(s);
    }
    error = s.error;
    return s.engine;
}

void setModuleFileForTests(const QString& file)
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    s.fileForTests = QFile::encodeName(file).toStdString();
    // Makes the next engine() call load again; the earlier module stays open.
    s.tried = false;
    s.engine = nullptr;
    s.error.clear();
}

}
