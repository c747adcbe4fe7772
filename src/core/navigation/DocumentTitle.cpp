/*
 * Keeps a shared stack of page titles and sends the text of the one that counts to a single sink.
 * Each title joins the stack when built, moves to its end when its page is shown and leaves it
 * when destroyed. After each such change the shown title is worked out again from what is visible.
 */
#include "DocumentTitle.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/settings/SettingsService.h"
#include "l10n/AppLocalizations.h"

#include <QEvent>
#include <QList>
#include <QWidget>

namespace zel {
namespace {

QList<DocumentTitle *> &titleStack()
{
    static QList<DocumentTitle *> stack;
    return stack;
}

std::function<void(const QString &)> &titleSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

}

DocumentTitle::DocumentTitle(QWidget *page, std::optional<QString> title) : QObject(page), m_title(std::move(title))
{
    titleStack().append(this);
    // Show and hide events of the page arrive in eventFilter through this.
    if (page)
        page->installEventFilter(this);
    // The default title follows the language.
    connect(&appSettings().root(), &ChangeNotifier::changed, this, [this] {
        // Only the shown title reacts, so a language change does not send the same text once per
        // page.
        if (shownTitle() == this)
            applyTop();
    });
    applyTop();
}

DocumentTitle::~DocumentTitle()
{
    // Asked before the removal, since afterwards this title could no longer be found.
    const bool wasShown = shownTitle() == this;
    titleStack().removeOne(this);
    // When the last title goes nothing is sent, so the sink keeps the text it had.
    if (wasShown && !titleStack().isEmpty())
        applyTop();
}

void DocumentTitle::setTitle(std::optional<QString> title)
{
    m_title = std::move(title);
    if (shownTitle() == this)
        applyTop();
}

bool DocumentTitle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        // A page shown again (a kept page the router returns to) names the window again.
        titleStack().removeOne(this);
        // Being last makes it the first one shownTitle looks at.
        titleStack().append(this);
        applyTop();
    } else if (event->type() == QEvent::Hide) {
        // The stack order stays as it is; shownTitle passes over pages that are not visible.
        applyTop();
    }
    return QObject::eventFilter(watched, event);
}

DocumentTitle *DocumentTitle::shownTitle()
{
    const QList<DocumentTitle *> &stack = titleStack();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        const auto *page = qobject_cast<const QWidget *>((*it)->parent());
        if (page && page->isVisible())
            return *it;
    }
    // With no page visible, the most recent title still counts.
    return stack.isEmpty() ? nullptr : stack.last();
}

// Only an absent title falls back to the default; an empty text is used as it is.
QString DocumentTitle::appliedTitle() const { return m_title.value_or(appLocalizations().appDocumentTitle); }

void DocumentTitle::setSink(std::function<void(const QString &)> sink)
{
    titleSink() = std::move(sink);
    // Pages built before the sink was wired keep their title.
    applyTop();
}

void DocumentTitle::applyTop()
{
    if (DocumentTitle *shown = shownTitle(); titleSink() && shown)
        titleSink()(shown->appliedTitle());
}

QString brandedTitle(const QString &title) { return title + QStringLiteral(" — ZELVANTA"); }

}
