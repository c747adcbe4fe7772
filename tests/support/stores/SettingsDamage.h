#pragma once

#include <QByteArray>
#include <QDir>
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

// What else a store's path may hold instead of the file: a folder, a file nobody may
// read, a symbolic link to a device or to a file elsewhere, a file larger than the
// store's cap (a valid object, so only the cap tells it), an empty file, nothing.
enum class StoreFileDamage { folder, noPermissions, linkToDevice, linkToFile, overCap, empty, deleted };

// Puts the damage at path; a link to a file points at elsewhere, which must exist.
inline bool damageStoreFile(const QString &path, StoreFileDamage damage, qint64 cap, const QString &elsewhere = {})
{
    QFile file(path);
    if (damage != StoreFileDamage::noPermissions && QFile::exists(path) && !QFile::remove(path))
        return false;
    switch (damage) {
    case StoreFileDamage::folder:
        return QDir().mkpath(path + QStringLiteral("/inside"));
    case StoreFileDamage::noPermissions:
        // The file as it was: a reader without the right cannot open it (root reads it
        // all the same).
        return file.setPermissions({});
    case StoreFileDamage::linkToDevice:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case StoreFileDamage::linkToFile:
        return QFile::link(elsewhere, path);
    case StoreFileDamage::overCap: {
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const QByteArray head = "{\"language\":\"en\",\"padding\":\"";
        const QByteArray tail = "\"}";
        file.write(head);
        file.write(QByteArray(cap + 1 - head.size() - tail.size() + 1, 'x'));
        return file.write(tail) == tail.size();
    }
    case StoreFileDamage::empty:
        return file.open(QIODevice::WriteOnly);
    case StoreFileDamage::deleted:
        return true;
    }
    return false;
}

}
