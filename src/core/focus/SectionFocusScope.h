#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace zel {

// Makes a widget one D-pad focus section: horizontal moves stay inside it, it
// remembers its last focused item and hands focus back to that item when focus enters
// it from elsewhere or when its page comes back. Attached to the widget and living as
// long as it does.
class SectionFocusScope : public QObject {
    Q_OBJECT
public:
    static constexpr int maxRestoreRetries = 30;

    static SectionFocusScope *attach(QWidget *scope, const QString &sectionId);
    // The live section whose scope is the widget, or nullptr.
    static SectionFocusScope *of(const QWidget *widget);
    static bool isSection(const QWidget *widget);
    // The entry item of the section whose scope is the widget; nullptr when the widget
    // is not a section or the section has no live items.
    static QWidget *resolveEntry(const QWidget *widget);
    // The first live section with that id inside `within` restores its entry item.
    static bool restore(const QString &sectionId, const QWidget *within);

    ~SectionFocusScope() override;

    const QString &sectionId() const { return m_sectionId; }
    QWidget *scopeWidget() const { return m_scope; }

    struct LiveItem {
        QString id;
        QWidget *widget = nullptr;
    };
    // One representative per item: of the item's candidates, the one highest in the
    // tree (the first met on a tie); in tree order.
    QList<LiveItem> liveItems() const;
    // The chosen item of a section of choices, else the remembered item when it is
    // live, else the first in reading order.
    QWidget *entry() const;
    // Focuses the entry item and scrolls it into view; false when there is none.
    bool restoreHere();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SectionFocusScope(QWidget *scope, const QString &sectionId);
    void onFocusChanged(QWidget *now);
    void selfRestore(int attempt);

    QWidget *m_scope = nullptr;
    QString m_sectionId;
    bool m_firstFrameSeen = false;
};

}
