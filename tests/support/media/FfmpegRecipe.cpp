#include "FfmpegRecipe.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace zel::test {
namespace {

bool writeInputs(const FfmpegRecipe &recipe, const QDir &folder)
{
    for (const auto &[name, content] : recipe.inputs) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            return false;
    }
    return true;
}

bool runIn(const FfmpegRecipe &recipe, const QString &folder)
{
    if (!writeInputs(recipe, QDir(folder)))
        return false;
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + recipe.arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "ffmpeg failed:" << recipe.arguments;
        return false;
    }
    return true;
}

QString recipeName(const FfmpegRecipe &recipe)
{
    // Every part is preceded by its length, so that no two recipes hash alike by
    // moving a boundary.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const QByteArray &part) {
        hash.addData(QByteArray::number(part.size()) + ':');
        hash.addData(part);
    };
    for (const QString &argument : recipe.arguments)
        add(argument.toUtf8());
    for (const auto &[name, content] : recipe.inputs) {
        add(name.toUtf8());
        add(content);
    }
    return QString::fromLatin1(hash.result().toHex().left(32));
}

// The folder that holds the recipe's results, made when it is not there yet. Each maker
// works in a folder of its own and renames it into place in one step; a second maker
// that finished meanwhile finds the name taken and takes the first one's results.
QString sharedResults(const FfmpegRecipe &recipe, const QString &root)
{
    const QString results = QDir(root).filePath(recipeName(recipe));
    if (QFileInfo(results).isDir())
        return results;
    if (!QDir().mkpath(root))
        return {};
    QTemporaryDir making(QDir(root).filePath(QStringLiteral("making-XXXXXX")));
    if (!making.isValid() || !runIn(recipe, making.path()))
        return {};
    // rename(2) moves a folder whole and never onto one that holds files.
    if (std::rename(QFile::encodeName(making.path()).constData(), QFile::encodeName(results).constData()) == 0)
        making.setAutoRemove(false);
    return QFileInfo(results).isDir() ? results : QString();
}

bool copyFiles(const QDir &from, const QDir &to)
{
    const QStringList names = from.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString target = to.filePath(name);
        if (!QFile::exists(target) && !QFile::copy(from.filePath(name), target))
            return false;
    }
    return !names.isEmpty();
}

}

bool makeWithFfmpeg(const FfmpegRecipe &recipe, const QString &folder)
{
    const QString testFolder = qEnvironmentVariable("ZEL_TEST_TMP");
    if (testFolder.isEmpty())
        return runIn(recipe, folder);
    const QString results = sharedResults(recipe, QDir(testFolder).filePath(QStringLiteral("media")));
    return !results.isEmpty() && copyFiles(QDir(results), QDir(folder));
}

}
