/*
 * Runs fontconfig's initialisation on one helper thread, shared through a static future.
 */
#include "app/FontConfiguration.h"

#include <fontconfig/fontconfig.h>
#include <future>

namespace {
std::shared_future<void>& reading()
{
    static std::shared_future<void> f;
    return f;
}
}

void FontConfiguration::startReading()
{
    // A valid future means the reading has already been started, so repeated calls do nothing.
    if (!reading().valid())
        reading() = std::async(std::launch::async, [] { FcInit(); }).share();
}

void FontConfiguration::waitUntilRead()
{
    if (reading().valid())
        reading().wait();
}
