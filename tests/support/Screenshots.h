#pragma once

#include <QDir>
#include <QString>
#include <QTest>

namespace zel::test {

// Where tests leave pictures of screens for people to look at: "screenshots" under the
// build tree's test folder.
inline QString screenshotPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("ZEL_TEST_TMP", QDir::tempPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// The rows of a test that runs once per language: a "language" column, "en" and "fa".
inline void addLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QStringLiteral("en");
    QTest::newRow("fa") << QStringLiteral("fa");
}

}
