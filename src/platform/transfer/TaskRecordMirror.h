#pragma once

#include "TransferTask.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace zel {

// A copy of every task record as one small JSON file in a folder of its own, from which
// the records are found again when their database cannot be read. Written when what a
// record says changes (its task, state, file or size), not for progress; each file is
// replaced atomically. A copy that cannot be read is skipped.
class TaskRecordMirror {
public:
    explicit TaskRecordMirror(QString folder);

    void keep(const TaskRecord &record);
    void forget(const QString &taskId);
    // Every readable copy, in enqueue order, but those of the known ids: a copy of one of
    // them is only looked for by its name (a long list is not read twice at every start),
    // and its id goes into knownFound.
    QList<TaskRecord> allBut(const QSet<QString> &known, QSet<QString> &knownFound);

    const QString &folder() const { return m_folder; }

private:
    QString pathOf(const QString &taskId) const;

    QString m_folder;
    QHash<QString, QByteArray> m_kept; // task id -> the copy last written
};

}
