#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

class QWidget;

namespace zel {

// Places first focus inside a page when its route becomes current: where the page last
// had it when there is such a place (its remembered section, or the control outside any
// section it was left on), else onto its first control. Lists that
// appear late are waited for, frame by frame, up to 30 retries. A page never takes
// focus that a visible control holds elsewhere on the same route.
class DpadInitialFocus : public QObject {
    Q_OBJECT
public:
    static constexpr int maxRetries = 30;

    static DpadInitialFocus *attach(QWidget *page, bool ensureVisible = false);
    ~DpadInitialFocus() override;

    // Whether a shown page of the window still seeks its first focus (waits for its
    // frame, or for its controls to arrive, or shows a placeholder for them): a
    // provisional focus elsewhere waits for it, so that no ring is drawn, and no focus
    // announced to a screen reader, that the page's first focus would then move.
    static bool seekingIn(const QWidget *window);

    // Marks a widget that stands for controls still to come (a title's skeleton while it
    // loads, however long that takes): while it shows, its page's first focus is pending.
    static void awaitControlsBehind(QWidget *placeholder);

    // How a provisional focus stands against a page's first focus: a stand-in always
    // gives way; the shell's focus at start gives way only until its ring has been
    // painted, so that content arriving late never moves a ring the user has seen.
    enum class ProvisionalHold { never, oncePainted };

    // The one process-wide provisional focus: focus placed before the user did anything.
    // The next key press makes it real.
    static void markProvisional(QWidget *widget, ProvisionalHold hold = ProvisionalHold::never);
    static void clearProvisional();
    static QWidget *provisional();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DpadInitialFocus(QWidget *page, bool ensureVisible);
    void dependenciesChanged();
    void place(int generation, int attempt);
    // Notes a control of the page taking the focus as the page's last place.
    void noteFocus(const QWidget *now);
    // Focuses where the page last had the focus; false when that is not (yet) shown.
    bool restoreRemembered(const QString &routeKey) const;
    void retry(int generation, int attempt);
    bool focusHeld() const;
    // The control the page opens on: the first of a part that names its own first control
    // (a title's Play), else the page's first in traversal order.
    QWidget *firstControl() const;

    QWidget *m_page = nullptr;
    bool m_ensureVisible = false;
    int m_generation = 0;
    bool m_started = false;
    bool m_wasCurrent = true;
    bool m_seeking = false;
};

}
