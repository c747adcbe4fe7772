#pragma once

#include "platform/glass/GlassSemantics.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QVariant>
#include <QWidget>
#include <QCoroTask>

namespace zel {

class GlassOverlayHost;

// One in-window overlay (sheet, dialog, menu): a barrier over the whole window and a
// panel placed by the subclass. Its result is a future the caller awaits; there is no
// nested event loop. Closing completes the future once; an entry destroyed without
// being closed completes with an invalid value (dismissed). It reads as a dialog named
// by its accessible name, else by the first text of its panel (a sheet's title).
class GlassOverlayEntry : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    struct Options {
        bool barrierDismissible = true;
        bool dimBarrier = true;
    };

    GlassOverlayEntry(QWidget *panel, Options options);
    ~GlassOverlayEntry() override;

    QWidget *panel() const { return m_panel; }
    bool isClosed() const { return m_closed; }
    QFuture<QVariant> result() const { return m_future; }

    QAccessible::Role semanticsRole() const override { return QAccessible::Dialog; }
    QString semanticsLabel() const override;

    // Completes with the value (invalid: dismissed) and removes the overlay.
    void close(const QVariant &value = QVariant());

    // The overlay that contains a widget, or nullptr.
    static GlassOverlayEntry *enclosing(const QWidget *widget);
    // Closes the overlay that contains the widget; false when there is none.
    static bool closeEnclosing(const QWidget *widget, const QVariant &value = QVariant());

    // Shows the entry over the window of the context and completes with its result.
    static QCoro::Task<QVariant> present(QWidget *context, GlassOverlayEntry *entry);

signals:
    void closing(const QVariant &value);

protected:
    // Where the panel sits inside the overlay area (the window's rectangle).
    virtual QRect panelGeometry(const QSize &area) const = 0;
    // Re-places the panel, e.g. after its content changed size.
    void relayout();

    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class GlassOverlayHost;

    QWidget *m_panel = nullptr;
    Options m_options;
    QPromise<QVariant> m_promise;
    QFuture<QVariant> m_future;
    bool m_closed = false;
};

// The layer of a window that holds its overlays, top last. Escape closes the top one.
class GlassOverlayHost : public QWidget {
    Q_OBJECT
public:
    // The host of the context's window, created on first use.
    static GlassOverlayHost *of(QWidget *context);
    // The host of the context's window when it exists.
    static GlassOverlayHost *existing(const QWidget *context);
    // Closes the top overlay of the context's window (system back); false when none is open.
    static bool dismissTopIn(const QWidget *context);

    void push(GlassOverlayEntry *entry);
    QList<GlassOverlayEntry *> entries() const;
    GlassOverlayEntry *top() const;
    bool dismissTop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GlassOverlayHost(QWidget *window);
    void entryGone(GlassOverlayEntry *entry);
    void fitWindow();

    friend class GlassOverlayEntry;
    QList<QPointer<GlassOverlayEntry>> m_entries;
};

}
