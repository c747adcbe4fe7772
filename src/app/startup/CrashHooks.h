#pragma once

namespace zel {

// Sends the errors nobody catches to the crash reporter: Qt's critical and fatal
// messages, and a terminate (an exception that escaped). Messages still reach the
// handler that was installed before. Call once, first thing at start.
void installCrashHooks();

// Reports a failure that ended a task nobody awaits; call it inside the catch block. The
// console hears of it only when no report will leave the device.
void reportUncaughtError();

}
