/*
 * Builds a placeholder page from plain Qt widgets: a title, a path and a back button in one
 * centred column. Everything is set up in the constructor, which reads the current language's
 * texts once; afterwards only the button acts, looking up the router and sending it to the root.
 */
#include "StubScreen.h"

#include "core/l10n/ActiveLanguage.h"
#include "l10n/AppLocalizations.h"
#include "platform/router/RouterView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {
namespace {

struct StubScreenTokens {
    static constexpr int spacing = 12;
    static constexpr double titleScale = 1.5;
    static constexpr double pathOpacity = 0.6;
    static constexpr int buttonMinWidth = 120;
};

}

StubScreen::StubScreen(const QString &title, const QString &path, QWidget *parent) : QWidget(parent)
{
    const AppLocalizations &l10n = appLocalizations();
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(StubScreenTokens::spacing);
    // This stretch and the one after the button share the spare height, which keeps the column in
    // the vertical middle.
    layout->addStretch();

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("stub-title"));
    // A label guesses the format by default and would render markup found in the text; plain text
    // shows it literally.
    titleLabel->setTextFormat(Qt::PlainText);
    QFont titleFont = titleLabel->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * StubScreenTokens::titleScale);
    titleLabel->setFont(titleFont);
    layout->addWidget(titleLabel, 0, Qt::AlignHCenter);

    auto *pathLabel = new QLabel(path, this);
    pathLabel->setObjectName(QStringLiteral("stub-path"));
    pathLabel->setTextFormat(Qt::PlainText);
    QPalette dimmed = pathLabel->palette();
    // Starts from the label's own text colour and changes only the alpha, so the dimmed path still
    // suits a light or dark palette.
    QColor text = dimmed.color(QPalette::WindowText);
    text.setAlphaF(StubScreenTokens::pathOpacity);
    dimmed.setColor(QPalette::WindowText, text);
    pathLabel->setPalette(dimmed);
    layout->addWidget(pathLabel, 0, Qt::AlignHCenter);

    auto *back = new QPushButton(l10n.stubBackButton, this);
    back->setObjectName(QStringLiteral("stub-back"));
    back->setMinimumWidth(StubScreenTokens::buttonMinWidth);
    // Routed pages do not stack, so there is no route to pop: back leads home.
    connect(back, &QPushButton::clicked, this, [this] {
        // Looked up on each press, not at construction, so the page can be built before it is
        // placed in a router view. Without a router the press does nothing.
        if (Router *router = RouterView::routerOf(this))
            router->go(QStringLiteral("/"));
    });
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addStretch();
}

}
