#pragma once

#include "AccessibilityBusReader.h"
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"

namespace zel::test {

// The program on its sample catalogue with a screen reader listening on the
// accessibility bus from before it starts.
struct SampleAppWithReader {
    AccessibilityBusReader reader;
    ScriptedService service; // never asked in sample mode
    WholeApp app{service};

    // Starts the program at home reading the language; false when the reader's bus or
    // the program did not come up.
    bool start(const QString &language)
    {
        if (!reader.isReady() || !service.isReady())
            return false;
        app.setEnvironment(AccessibilityBusReader::programSwitch(), QStringLiteral("1"));
        return startSampleAtHome(app, language);
    }
};

}
