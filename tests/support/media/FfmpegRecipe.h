#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace zel::test {

// One run of ffmpeg: its arguments, with every input and output named relative to the
// folder it runs in, and the files written there before it starts.
struct FfmpegRecipe {
    QStringList arguments;
    QList<std::pair<QString, QByteArray>> inputs;
};

// Makes what the recipe makes in folder, that folder then holding the inputs and outputs
// as files of its own (a test may cut or overwrite them). Under CTest ($ZEL_TEST_TMP set)
// ffmpeg runs once per build for each recipe: its results wait in a shared folder named
// by a hash of the recipe and are copied from there. They appear there whole or not at
// all, so tests that start side by side never read a file still being written. False
// when ffmpeg failed (its messages went to the test log).
bool makeWithFfmpeg(const FfmpegRecipe &recipe, const QString &folder);

}
