#include "DocumentTitle.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/settings/SettingsService.h"
#include "l10n/AppLocalizations.h"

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
    // The default title follows the language.
    connect(&appSettings().root(), &ChangeNotifier::changed, this, [this] {
        if (titleStack().last() == this)
            applyTop();
    });
    applyTop();
}

DocumentTitle::~DocumentTitle()
{
    const bool wasTop = titleStack().last() == this;
    titleStack().removeOne(this);
    if (wasTop && !titleStack().isEmpty())
        applyTop();
}

void DocumentTitle::setTitle(std::optional<QString> title)
{
    m_title = std::move(title);
    if (titleStack().last() == this)
        applyTop();
}

QString DocumentTitle::appliedTitle() const { return m_title.value_or(appLocalizations().appDocumentTitle); }

void DocumentTitle::setSink(std::function<void(const QString &)> sink)
{
    titleSink() = std::move(sink);
    // Pages built before the sink was wired keep their title.
    applyTop();
}

void DocumentTitle::applyTop()
{
    if (titleSink() && !titleStack().isEmpty())
        titleSink()(titleStack().last()->appliedTitle());
}

QString brandedTitle(const QString &title) { return title + QStringLiteral(" — ZELVANTA"); }

}
