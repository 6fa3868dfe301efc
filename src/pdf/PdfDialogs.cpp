/*
 * Guards each dialog call so that callers may pass a null host.
 */
#include "pdf/PdfDialogs.h"

namespace PdfDialogs {

void message(Host* host, const QString& text)
{
    if (host)
        host->message(text);
}

Answer ask(Host* host, const Question& question)
{
    return host ? host->ask(question) : Answer::Closed;
}

}
