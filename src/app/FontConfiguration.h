#pragma once
// Fontconfig's configuration, read on a helper thread from the start of main while the application
// object connects to the window system. Qt's font list is built on it; the first text measured
// would otherwise wait for both.

namespace FontConfiguration {
// Starts reading the configuration; called before the application object is made.
void startReading();
// Returns once the reading started by startReading is done (at once when none was started).
void waitUntilRead();
}
