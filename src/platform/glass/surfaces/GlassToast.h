#pragma once

#include "platform/glass/GlassSemantics.h"

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>


namespace zel {

class ClockTimer;
class GlassLabel;

struct GlassToastTokens {
    static constexpr int edgeMargin = 16;
    static constexpr int maxWidth = 480;
    static constexpr int paddingHorizontal = 16;
    static constexpr int paddingVertical = 12;
    static constexpr qreal radius = 16;
    static constexpr qreal glyphSize = 20;
    static constexpr int gap = 10;
    static constexpr qreal textSize = 14;
    static constexpr std::chrono::milliseconds defaultDuration{3000};
};

enum class GlassToastKind { info, success, error };
enum class GlassToastPosition { top, bottom };

struct GlassToastOptions {
    GlassToastKind kind = GlassToastKind::info;
    GlassToastPosition position = GlassToastPosition::top;
    std::chrono::milliseconds duration = GlassToastTokens::defaultDuration;
    QString actionLabel;
    std::function<void()> action;
};

// A transient notice over the window. One toast shows at a time per window: a new one
// replaces the old. It does not block the page: only its own box takes clicks.
class GlassToast : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    static QPointer<GlassToast> show(QWidget *context, const QString &message, GlassToastOptions options = {});
    // The toast showing in the context's window, if any.
    static GlassToast *current(const QWidget *context);

    ~GlassToast() override;

    QString message() const { return m_message; }
    GlassToastKind kind() const { return m_options.kind; }
    // True until the event that showed the toast has been handled: a move to another page
    // made by that same step (a notice that explains where the user is taken) keeps it.
    bool isFresh() const { return m_fresh; }
    void dismiss();

    QAccessible::Role semanticsRole() const override { return QAccessible::AlertMessage; }
    QString semanticsLabel() const override { return m_message; }

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    GlassToast(QWidget *window, const QString &message, GlassToastOptions options);
    void place();
    void applyStyle();

    QString m_message;
    GlassToastOptions m_options;
    GlassLabel *m_label = nullptr;
    std::unique_ptr<ClockTimer> m_timer;
    bool m_fresh = true;
};

}
