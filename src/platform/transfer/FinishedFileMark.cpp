/*
 * Writes a fixed value into one attribute of a file and later accepts only exactly that value.
 */
#include "FinishedFileMark.h"

#include <QFile>
#include <sys/xattr.h>

namespace zel {

namespace {

constexpr char kMarkName[] = "user.zelvanta.download";
constexpr char kMarkValue[] = "finished";

}

bool markFinishedDownload(const QString &path)
{
    return ::lsetxattr(QFile::encodeName(path).constData(), kMarkName, kMarkValue, sizeof kMarkValue - 1, 0) == 0;
}

bool hasFinishedDownloadMark(const QString &path)
{
    char value[sizeof kMarkValue] = {};
    const ssize_t size = ::lgetxattr(QFile::encodeName(path).constData(), kMarkName, value, sizeof value);
    // Exactly eight bytes must match: a nine-byte value fails the size test, and a longer one
    // makes lgetxattr return -1.
    return size == ssize_t(sizeof kMarkValue - 1) && qstrncmp(value, kMarkValue, sizeof kMarkValue - 1) == 0;
}

}
