#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

namespace zel::test {

// The kinds of damage a settings file meets: a changed byte inside a value, its end cut
// by 1, 2 or 100 bytes, a stray byte appended, an emptied file and a deleted one.
inline void addSettingsDamageRows()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a byte in a value") << QStringLiteral("byte");
    QTest::newRow("a lost last byte") << QStringLiteral("cut1");
    QTest::newRow("cut by 2 bytes") << QStringLiteral("cut2");
    QTest::newRow("cut by 100 bytes") << QStringLiteral("cut100");
    QTest::newRow("a byte appended") << QStringLiteral("append");
    QTest::newRow("emptied") << QStringLiteral("empty");
    QTest::newRow("deleted") << QStringLiteral("delete");
}

// Does one row's damage to the file at path; "byte" turns the character at offset into
// the first place of marker into a quote. False when the file or the marker is missing.
inline bool damageSettingsFile(const QString &path, const QString &damage, const QByteArray &marker, qsizetype offset)
{
    QFile file(path);
    if (damage == QLatin1String("delete"))
        return file.remove();
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf(marker);
    if (at < 0)
        return false;
    if (damage == QLatin1String("byte"))
        bytes[at + offset] = '"';
    else if (damage.startsWith(QLatin1String("cut")))
        bytes.chop(damage.mid(3).toInt());
    else if (damage == QLatin1String("append"))
        bytes.append('x');
    else
        bytes.clear();
    return file.resize(0) && file.write(bytes) == bytes.size();
}

}
