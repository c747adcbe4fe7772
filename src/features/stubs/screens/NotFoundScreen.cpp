/*
 * Builds the placeholder page with the application's glass controls: title, path and back button
 * in a centred column. The constructor does all the work and keeps no pointers, as the widget tree
 * owns the children; later only the button's handler runs, which asks for the router and goes to
 * the root.
 */
#include "NotFoundScreen.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/buttons/AppButton.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/router/RouterView.h"

#include <QVBoxLayout>

namespace zel {
namespace {

struct NotFoundScreenTokens {
    static constexpr int spacing = 12;
    static constexpr qreal titleSize = 22;
    static constexpr qreal pathSize = 14;
    static constexpr double pathOpacity = 0.6;
    static constexpr int buttonMinWidth = 160;
};

}

NotFoundScreen::NotFoundScreen(const QString &title, const QString &path, QWidget *parent) : QWidget(parent)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(NotFoundScreenTokens::spacing);
    // Paired with the stretch after the button: equal spare space above and below centres the
    // column.
    layout->addStretch();

    auto *titleLabel = new GlassLabel(title, NotFoundScreenTokens::titleSize, QFont::DemiBold, this);
    // The three object names match those in StubScreen, so a lookup by name finds the same parts
    // on either page.
    titleLabel->setObjectName(QStringLiteral("stub-title"));
    layout->addWidget(titleLabel, 0, Qt::AlignHCenter);

    auto *pathLabel = new GlassLabel(path, NotFoundScreenTokens::pathSize, QFont::Normal, this);
    pathLabel->setObjectName(QStringLiteral("stub-path"));
    pathLabel->setAlpha(NotFoundScreenTokens::pathOpacity);
    layout->addWidget(pathLabel, 0, Qt::AlignHCenter);

    auto *back = new AppButton(l10n.stubBackButton, this);
    back->setObjectName(QStringLiteral("stub-back"));
    back->setMinWidth(NotFoundScreenTokens::buttonMinWidth);
    back->setLeadingGlyph(GlassGlyph::chevronBack);
    // Routed pages do not stack, so there is no route to pop: back leads home.
    back->setOnPressed([this] {
        // The router is found at press time from the page's place in the widget tree; when there
        // is none, the press has no effect.
        if (Router *router = RouterView::routerOf(this))
            router->go(QStringLiteral("/"));
    });
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addStretch();
}

}
