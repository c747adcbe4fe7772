/*
 * Lays out the card of one installer from top to bottom: platform, variant and version, size and
 * date, an optional hash, then the two buttons. The constructor builds everything from the file it
 * is given and has no way to update it later, so changed data needs a new card. What the buttons
 * do is left to the two callbacks, which keeps the card free of download and share logic.
 */
#include "ReleaseFileCard.h"

#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/DateFormatting.h"
#include "core/l10n/NumberFormatting.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/Badges.h"
#include "core/widgets/pages/FlowLayout.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassGlyphView.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zel {

namespace {

using CardTokens = ReleaseFileCardTokens;

// The three desktop systems share one glyph, so the platform name beside it is what tells them
// apart. An unknown platform gets the neutral info glyph.
GlassGlyph releasePlatformGlyph(ReleasePlatform platform)
{
    switch (platform) {
    case ReleasePlatform::android:
        return GlassGlyph::phone;
    case ReleasePlatform::windows:
    case ReleasePlatform::macos:
    case ReleasePlatform::linuxDesktop:
        return GlassGlyph::desktop;
    case ReleasePlatform::unknown:
        break;
    }
    return GlassGlyph::info;
}

// The name becomes the object name, by which the label can be found in the widget tree; it must be
// plain Latin-1 text.
GlassLabel *releaseCardLabel(const QString &text, qreal size, qreal alpha, const char *name,
                             QFont::Weight weight = QFont::Normal)
{
    auto *label = new GlassLabel(text, size, weight);
    label->setObjectName(QLatin1String(name));
    label->setAlpha(alpha);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

}

ReleaseFileCard::ReleaseFileCard(const AppReleaseFile &file, bool thisDevice, std::function<void()> onDownload,
                                 std::function<void()> onShare, QWidget *parent)
    : QWidget(parent)
{
    const AppLocalizations &l10n = appLocalizations();
    const QString platform = releasePlatformName(file.platform, l10n);
    // Used for the visible line and again in both button descriptions, so they name the installer
    // alike.
    const QString variant = file.variantLabel();
    setObjectName(QStringLiteral("release-file-card-") + QString::number(file.id));

    auto *surface = new GlassSurface(GlassShape::superellipse(CardTokens::radius));
    surface->setPadding({CardTokens::padding, CardTokens::padding, CardTokens::padding, CardTokens::padding});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);
    auto *column = new QVBoxLayout(surface);
    // The padding is set on the surface, so the layout's own default margins are cleared to keep
    // them from adding to it.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(CardTokens::iconGap);
    // The colour is given as a function of the theme, not as a fixed value, so it is worked out
    // from the theme passed in.
    header->addWidget(new GlassGlyphView(releasePlatformGlyph(file.platform), CardTokens::iconSize,
                                         [](const GlassTheme &theme) {
                                             return GlassTheme::withAlpha(theme.onSurface, CardTokens::iconAlpha);
                                         }),
                      0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(CardTokens::nameGap);
    names->addWidget(releaseCardLabel(platform, CardTokens::nameSize, 1.0, "release-file-platform", QFont::DemiBold));
    // For "universal-dmg" the line starts "UNIVERSAL · dmg • " and ends with the version. The
    // version alone has its digits localized; the variant is an identifier and keeps its own.
    names->addWidget(releaseCardLabel(variant + QStringLiteral(" • ")
                                          + localizeDigits(l10n.releasesVersion(file.version), l10n),
                                      CardTokens::lineSize, CardTokens::mutedAlpha, "release-file-variant"));
    // The stretch gives the names the spare width, which pushes the badge to the far end of the
    // row.
    header->addLayout(names, 1);
    if (thisDevice) {
        auto *badge = new AppBadge(l10n.releasesBadgeThisDevice);
        badge->setObjectName(QStringLiteral("release-this-device"));
        header->addWidget(badge, 0, Qt::AlignVCenter);
    }
    column->addLayout(header);

    column->addSpacing(CardTokens::metaGap);
    column->addWidget(releaseCardLabel(metaLine(file), CardTokens::lineSize, CardTokens::mutedAlpha, "release-file-meta"));
    // The parser leaves the hash empty when none was sent; the label is then left out, not shown
    // blank.
    if (!file.sha256.isEmpty()) {
        auto *hash = releaseCardLabel(l10n.releasesSha256(file.sha256), CardTokens::hashSize, CardTokens::mutedAlpha,
                                      "release-file-sha256");
        // A hash is read left to right in either language, and wraps rather than being cut.
        hash->setLines(GlassLabel::Lines::wrap);
        hash->setLayoutDirection(Qt::LeftToRight);
        column->addWidget(hash);
    }

    column->addSpacing(CardTokens::buttonsGap);
    auto *buttons = new QWidget;
    // Side by side, the two buttons take at least 120 + 8 + 120 = 248 pixels.
    auto *flow = new FlowLayout(buttons, CardTokens::buttonSpacing);
    flow->setContentsMargins(0, 0, 0, 0);
    // Makes one button, adds it to the flow and returns it for the members below. It captures the
    // layout pointer alone and does not outlive the constructor.
    const auto button = [flow](const QString &label, GlassGlyph glyph, const QString &semantic, const char *name,
                               AppButtonStyle style, std::function<void()> onPressed) {
        auto *created = new AppButton(label);
        created->setObjectName(QLatin1String(name));
        created->setLeadingGlyph(glyph);
        created->setStyle(style);
        created->setMinWidth(CardTokens::buttonMinWidth);
        created->setToolTip(semantic);
        created->setOnPressed(std::move(onPressed));
        flow->addWidget(created);
        return created;
    };
    // The label is the same on every card, so the tooltip adds platform and variant. The primary
    // style marks the installer that fits this device; elsewhere Download looks as quiet as Share.
    // The callback is moved in, so onDownload must not be used after this.
    m_download = button(l10n.releasesDownload, GlassGlyph::download, l10n.releasesDownloadSemantic(platform, variant),
                        "release-download", thisDevice ? AppButtonStyle::primary : AppButtonStyle::secondary,
                        std::move(onDownload));
    m_share = button(l10n.releasesShare, GlassGlyph::share, l10n.releasesShareSemantic(platform, variant),
                     "release-share", AppButtonStyle::secondary, std::move(onShare));
    column->addWidget(buttons);
}

// The size part is present even when the service sent none: the parser then stores 0, which is
// formatted like any other size.
QString ReleaseFileCard::metaLine(const AppReleaseFile &file)
{
    const AppLocalizations &l10n = appLocalizations();
    QStringList parts{formatBytes(file.sizeBytes, l10n)};
    // The day is taken in local time, as on the older version entries, so the same moment gives
    // the same date in both places.
    if (file.releasedAt)
        parts << formatReleaseDate(file.releasedAt->toLocalTime().date(), l10n);
    return parts.join(QStringLiteral(" • "));
}

}
