#pragma once

#include <QByteArray>
#include <QString>

namespace zel {

// The files the app keeps its state in (the preferences, their copies, the download
// records' copies) are read and written only through these. A store file is a plain file
// no larger than its cap: anything else at its path (a folder, a symbolic link, a device,
// a file grown past the cap, one that cannot be opened) is damage to set aside and
// repair, never something to follow or to read without bound.
struct StoreFileRead {
    enum class Outcome { read, missing, damaged };
    Outcome outcome = Outcome::missing;
    QByteArray bytes;
    // Why it is damaged, for the log.
    QString problem;

    bool isRead() const { return outcome == Outcome::read; }
    bool isDamaged() const { return outcome == Outcome::damaged; }
};

StoreFileRead readStoreFile(const QString &path, qint64 cap);

// Replaces whatever is at path (a link there included, never its target) with a plain
// file holding bytes, through a temporary file in the same folder renamed over it, so a
// crash leaves the old or the new contents. Creates the folder. False, with the reason in
// problem, when it could not.
bool replaceStoreFile(const QString &path, const QByteArray &bytes, QString *problem = nullptr);

// Moves what is at path (a file, a link, a folder) to asidePath, or beside it under a
// unique name when that is taken by something that cannot be replaced. Answers where it
// went, or an empty string when it could not be moved.
QString setStoreFileAside(const QString &path, const QString &asidePath);

}
