#include "TypedTextMemory.h"

#include "LocationBucket.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace zel {

TypedTextMemory::TypedTextMemory(QLineEdit *field, QString storageKey, HistoryService &history)
    : QObject(field), m_field(field), m_storageKey(std::move(storageKey)), m_history(history)
{
    field->installEventFilter(this);
}

bool TypedTextMemory::eventFilter(QObject *watched, QEvent *event)
{
    // Once the field is in place and the navigation that shows it has been recorded.
    if (event->type() == QEvent::Show && watched == m_field && !m_bucket)
        QTimer::singleShot(0, this, &TypedTextMemory::attachBucket);
    return false;
}

void TypedTextMemory::attachBucket()
{
    if (!m_field || m_bucket)
        return;
    m_bucket = locationBucketOf(m_field, m_history);
    // What the user typed meanwhile stays.
    if (const QVariant saved = m_bucket->read(m_storageKey); saved.isValid() && m_field->text().isEmpty())
        m_field->setText(saved.toString());
    connect(m_field, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_bucket->write(m_storageKey, text); });
}

}
