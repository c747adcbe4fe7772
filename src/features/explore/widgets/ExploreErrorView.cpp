/*
 * Shows a failed load as a centred column with an error glyph, title, message and retry button,
 * padded by 48 above and below. The shared failureColumn helper builds the column from the
 * measures, the localized texts, the retry callback and the failure itself.
 */
#include "ExploreErrorView.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/widgets/states/StateViews.h"
#include "l10n/AppLocalizations.h"

#include <QVBoxLayout>

namespace zel {

ExploreErrorView::ExploreErrorView(const std::exception_ptr &failure, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("explore-error"));
    static constexpr StateColumnMeasures measures{36, 12, 8, 0.54, 20, ExploreErrorViewTokens::retryMinWidth};
    const AppLocalizations &l10n = appLocalizations();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, ExploreErrorViewTokens::padding, 0, ExploreErrorViewTokens::padding);
    layout->addWidget(failureColumn(measures, {GlassGlyph::error, l10n.exploreErrorTitle, l10n.exploreErrorMessage,
                                               l10n.buttonRetry},
                                    std::move(onRetry), failure, this),
                      0, Qt::AlignHCenter);
}

}
