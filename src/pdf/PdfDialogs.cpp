#include "pdf/PdfDialogs.h"

#include <atomic>

namespace {
std::atomic<PdfDialogs::Host*> current{nullptr};
}

namespace PdfDialogs {

void install(Host* host)
{
    current = host;
}

void message(const QString& text)
{
    if (Host* h = current.load())
        h->message(text);
}

Answer ask(const Question& question)
{
    if (Host* h = current.load())
        return h->ask(question);
    return Answer::Closed;
}

}
