/*
 * Shows the releases page as a function of two pieces of state: what the controller holds
 * (loading, error, catalogue) and which older versions are open (m_expanded). The controller's
 * change signal and a click on an older version both lead to rebuild(), which throws the old
 * content away and makes new widgets from that state. Widgets therefore keep nothing that must
 * last, and keyboard focus is carried over by item id and object name. Refreshing starts the
 * controller's load, while downloads and sharing go from the cards to ReleaseActions.
 */
#include "ReleasesScreen.h"

#include "core/focus/SectionFocusItem.h"
#include "core/focus/SectionFocusScope.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/DateFormatting.h"
#include "core/l10n/NumberFormatting.h"
#include "core/navigation/NavigationVerbs.h"
#include "core/navigation/ScrollMemory.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/pages/PageTitle.h"
#include "core/widgets/states/StateViews.h"
#include "features/releases/controllers/ReleaseActions.h"
#include "features/releases/controllers/ReleasesController.h"
#include "features/releases/widgets/ReleaseFileCard.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/painting/GlassGlyph.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassSurface.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QPainter>
#include <QtMath>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace zel {

namespace {

struct ReleasesScreenTokens {
    static constexpr int sidePadding = 16;
    static constexpr int topPadding = 8;
    static constexpr int bottomPadding = 24;
    static constexpr int headerGap = 4;
    static constexpr qreal versionSize = 13;
    static constexpr qreal mutedAlpha = 0.6;
    static constexpr int versionGap = 12;
    static constexpr qreal notesSize = 15;
    static constexpr int notesGap = 12;
    static constexpr int cardGap = 10;
    static constexpr int olderGap = 12;
    static constexpr int entryGap = 8;
    static constexpr QMargins entryPadding{16, 12, 16, 12};
    static constexpr qreal entryTitleSize = 15;
    static constexpr qreal entryDateSize = 13;
    static constexpr qreal chevronSize = 18;
};

using ScreenTokens = ReleasesScreenTokens;

// The chevron of an older version: down when closed, turned half a turn when open.
class ReleaseVersionChevron final : public QWidget {
public:
    explicit ReleaseVersionChevron(bool expanded) : m_expanded(expanded)
    {
        // The size token is a qreal, so it is rounded up to whole pixels to keep the glyph from
        // being cut.
        setFixedSize(qCeil(ScreenTokens::chevronSize), qCeil(ScreenTokens::chevronSize));
        // Clicks pass through to the row underneath, so the chevron does not block opening the
        // entry.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF box = rect();
        // Rotation turns about the origin, so the box centre is moved there and back. In an 18 by
        // 18 box the centre is (9, 9): when open, a point at (9, 12) becomes (0, 3), then (0, -3),
        // and lands at (9, 6).
        painter.translate(box.center());
        painter.rotate(m_expanded ? 180 : 0);
        painter.translate(-box.center());
        GlassGlyphs::paint(painter, GlassGlyph::chevronDown, box,
                           GlassTheme::withAlpha(GlassTheme::of(this).onSurface, ScreenTokens::mutedAlpha));
    }

private:
    // Fixed for the widget's life: opening or closing an entry rebuilds the page with a new
    // chevron.
    bool m_expanded = false;
};

// The caller must put the label in a layout, which gives it a parent. AlignLeading follows the
// layout direction, so the text starts on the right in a right-to-left language.
GlassLabel *releasesLabel(const QString &text, qreal size, qreal alpha, bool wrap = false)
{
    auto *label = new GlassLabel(text, size);
    label->setAlpha(alpha);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    if (wrap)
        label->setLines(GlassLabel::Lines::wrap);
    return label;
}

// Puts focus back on the control it was on (by item id and name) in rebuilt content.
void restoreFocus(QWidget *content, const QString &itemId, const QString &name)
{
    for (QWidget *item : content->findChildren<QWidget *>()) {
        if (SectionFocusItem::idOf(item) != itemId)
            continue;
        // The control may be the item itself, as with a version header, or sit inside it, as with
        // a card's Download button. If the rebuilt item no longer has that control, the item takes
        // the focus. When no item matches, as after a file has left the catalogue, focus is not
        // set at all.
        QWidget *target = item->objectName() == name ? item : item->findChild<QWidget *>(name);
        (target ? target : item)->setFocus(Qt::OtherFocusReason);
        return;
    }
}

QString releasesVersionLine(const QString &version)
{
    const AppLocalizations &l10n = appLocalizations();
    return localizeDigits(l10n.releasesVersion(version), l10n);
}

}

ReleasesScreen::ReleasesScreen(std::optional<QString> from, QWidget *parent)
    : QWidget(parent), m_controller(new ReleasesController(this)), m_actions(std::make_unique<ReleaseActions>())
{
    const AppLocalizations &l10n = appLocalizations();
    new PageTitle(this, l10n.releasesTitle);
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    // Resolved once and copied into the Back handler, which does not depend on the "from" argument
    // afterwards.
    const QString fallback = backTarget(from);
    auto *scaffold = new CappedPageScaffold(l10n.releasesTitle, body, [fallback] { appBack(fallback); });
    // Pull-to-refresh has no pointer gesture here: the header's button and F5 stand in.
    auto *refreshButton = new AppIconButton(GlassGlyph::refresh, l10n.releasesRefresh);
    refreshButton->setObjectName(QStringLiteral("releases-refresh"));
    refreshButton->setStyle(AppIconButtonStyle::plain);
    refreshButton->setOnPressed([this] { refresh(); });
    scaffold->header()->addTrailing(refreshButton);
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // Window scope makes F5 work wherever the focus is in the window, not just inside this page.
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &ReleasesScreen::refresh);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    // The signal reports later changes, so the direct call below is needed to fill the page the
    // first time. Both need m_body, which is why it is set up above.
    connect(m_controller, &ChangeNotifier::changed, this, &ReleasesScreen::rebuild);
    rebuild();
}

// Defined here, where ReleaseActions is a complete type: the header only declares it, and
// unique_ptr cannot delete an incomplete type.
ReleasesScreen::~ReleasesScreen() = default;

QString ReleasesScreen::backTarget(const std::optional<QString> &from)
{
    // "//host" and "/\host" read as another site to URL parsers: only a plain path counts.
    if (from && from->startsWith(QLatin1Char('/')) && !from->startsWith(QLatin1String("//"))
        && !from->startsWith(QLatin1String("/\\")))
        return *from;
    // Reached for an absent or empty "from" and for text without a leading slash: "home" gives
    // "/settings", while "/home" is returned as it is.
    return QStringLiteral("/settings");
}

// Starts the load without waiting for it. The outcome shows through the controller's change
// signal, which runs rebuild().
void ReleasesScreen::refresh() { startReportingFailure(m_controller->load(), QStringLiteral("releases refresh")); }

// Replaces the whole content below the header. The order matters: the focus is noted first,
// because hiding the old content moves it away, and it is given back last, once the new content is
// in the layout.
void ReleasesScreen::rebuild()
{
    const AppLocalizations &l10n = appLocalizations();
    const QString focusedName = focusWidget() ? focusWidget()->objectName() : QString();
    // Without an enclosing focus item there is no id to look for, so the focus is not touched at
    // the end.
    const QWidget *focusedAround = focusWidget() ? SectionFocusItem::itemAround(focusWidget()) : nullptr;
    const std::optional<QString> focusedItem = focusedAround ? SectionFocusItem::idOf(focusedAround) : std::nullopt;
    // Rebuilt from inside a button's own handler: the old content goes later.
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    QWidget *content = nullptr;
    const AppReleaseCatalog &catalog = m_controller->catalog();
    // The spinner needs an empty catalogue: during a later refresh the list already on screen can
    // stay. The error test comes before the list, so a reported error takes the page even when the
    // catalogue still holds versions.
    if (m_controller->loading() && catalog.isEmpty()) {
        content = new QWidget;
        auto *centre = new QVBoxLayout(content);
        centre->addWidget(new GlassActivityIndicator, 0, Qt::AlignCenter);
    } else if (m_controller->error()) {
        content = failurePanel({GlassGlyph::error, l10n.releasesErrorTitle, l10n.releasesErrorMessage, l10n.releasesRetry},
                               [this] { refresh(); }, nullptr);
    } else if (catalog.versions.isEmpty()) {
        // This branch tests versions rather than catalog.isEmpty() because releaseList() takes
        // versions.first(), which needs at least one entry.
        content = new StatePanel(GlassGlyph::inbox, l10n.releasesEmptyTitle, l10n.releasesEmptyMessage);
    } else {
        content = releaseList();
    }
    // Content that already named itself, such as the scroll area, keeps its name; the rest gets a
    // common one.
    if (content->objectName().isEmpty())
        content->setObjectName(QStringLiteral("releases-body"));
    m_body->addWidget(content, 1);
    m_content = content;
    if (focusedItem)
        restoreFocus(content, *focusedItem, focusedName);
}

// Precondition: the catalogue has at least one version. The heading and notes come from the first
// version, while the cards under them come from the controller's latestFiles(), a separate list.
QWidget *ReleasesScreen::releaseList()
{
    using Tokens = ReleasesScreenTokens;
    const AppLocalizations &l10n = appLocalizations();
    const AppReleaseCatalog &catalog = m_controller->catalog();
    auto *scroll = pageScrollArea(QStringLiteral("releases-scroll"));
    new ScrollMemory(scroll, QStringLiteral("releases-scroll"));
    // The page paints the glass background itself: being opaque, it scrolls by moving
    // the pixels already on screen and painting only the strip that comes into view.
    auto *list = new GlassScaffold;
    list->setObjectName(QStringLiteral("releases-list"));
    SectionFocusScope::attach(list, QStringLiteral("releases-list"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(Tokens::sidePadding, Tokens::topPadding, Tokens::sidePadding, Tokens::bottomPadding);
    // With no automatic spacing, the gaps are exactly the addSpacing() calls, and a part left out,
    // such as missing notes, takes its gap with it.
    column->setSpacing(0);

    const AppReleaseVersion &latest = catalog.versions.first();
    column->addWidget(new GlassSectionHeader(l10n.releasesLatest));
    column->addSpacing(Tokens::headerGap);
    auto *version = releasesLabel(releasesVersionLine(latest.version), Tokens::versionSize, Tokens::mutedAlpha);
    version->setObjectName(QStringLiteral("releases-latest-version"));
    column->addWidget(version);
    column->addSpacing(Tokens::versionGap);
    if (const std::optional<QString> notes = latest.notesFor(l10n.localeName)) {
        auto *label = releasesLabel(*notes, Tokens::notesSize, 1.0, true);
        label->setObjectName(QStringLiteral("releases-latest-notes"));
        column->addWidget(label);
        column->addSpacing(Tokens::notesGap);
    }
    for (const AppReleaseFile &file : m_controller->latestFiles()) {
        column->addWidget(fileCard(file));
        column->addSpacing(Tokens::cardGap);
    }
    const QList<AppReleaseVersion> older = catalog.olderVersions();
    if (!older.isEmpty()) {
        column->addWidget(new GlassSectionHeader(l10n.releasesOlderVersions));
        // 4 + 12 = 16 pixels, more than under the first heading, where the version line follows
        // after 4.
        column->addSpacing(Tokens::headerGap + Tokens::olderGap);
        for (const AppReleaseVersion &entry : older)
            column->addWidget(olderVersion(entry));
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    column->addStretch();
    setScrollContent(scroll, list);
    return scroll;
}

// The handlers copy the file, since the reference may point into a list that ends with
// releaseList() or into a catalogue that a later load replaces. The QPointer turns null when the
// screen is destroyed, so a late call does nothing.
QWidget *ReleasesScreen::fileCard(const AppReleaseFile &file)
{
    const QPointer<ReleasesScreen> self(this);
    auto *card = new ReleaseFileCard(
        file, file.platform == m_controller->platform(),
        [self, file] {
            if (self)
                startReportingFailure(self->m_actions->download(self.data(), file), QStringLiteral("release download"));
        },
        [self, file] {
            if (self)
                self->m_actions->share(self, file);
        });
    // The id depends on the file alone, for example "release-file-42", so restoreFocus() finds the
    // same card after a rebuild.
    SectionFocusItem::tag(card, QStringLiteral("release-file-") + QString::number(file.id));
    return card;
}

QWidget *ReleasesScreen::olderVersion(const AppReleaseVersion &version)
{
    using Tokens = ReleasesScreenTokens;
    // Openness is kept under the version text, outside the widgets, so it survives rebuilds and
    // refreshes.
    const bool expanded = m_expanded.contains(version.version);
    auto *entry = new QWidget;
    auto *column = new QVBoxLayout(entry);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(Tokens::entryPadding);
    auto *texts = new QVBoxLayout;
    texts->addWidget(releasesLabel(releasesVersionLine(version.version), Tokens::entryTitleSize, 1.0));
    // Converted to local time before the day is taken: 23:30 UTC on March 3 is already March 4 at
    // UTC+1. An unknown date leaves the label empty.
    texts->addWidget(releasesLabel(
        version.releasedAt ? formatReleaseDate(version.releasedAt->toLocalTime().date(), appLocalizations()) : QString(),
        Tokens::entryDateSize, Tokens::mutedAlpha));
    rowLayout->addLayout(texts, 1);
    rowLayout->addWidget(new ReleaseVersionChevron(expanded), 0, Qt::AlignVCenter);
    // Copied for the click handler, which runs long after the version reference has gone.
    const QString key = version.version;
    const QPointer<ReleasesScreen> self(this);
    auto *header = new SectionFocusItem(
        QStringLiteral("release-version-") + key, row,
        [self, key] {
            if (!self)
                return;
            // remove() tells whether the key was there, which makes this a toggle: if "1.4.0" is
            // open it is removed and stays out; if it is closed, nothing is removed and it is
            // inserted.
            if (!self->m_expanded.remove(key))
                self->m_expanded.insert(key);
            // Deletes this header later through deleteLater(), not during the call. The new one
            // has the same id, so a focused header keeps the focus.
            self->rebuild();
        },
        releasesVersionLine(key));
    // The name equals the item id, so restoreFocus() matches the header itself and need not search
    // its children.
    header->setObjectName(QStringLiteral("release-version-") + key);
    header->setProperty("expanded", expanded);
    column->addWidget(header);
    column->addSpacing(Tokens::entryGap);
    // The cards of a closed entry are not built at all; opening it creates them in the next
    // rebuild.
    if (expanded) {
        for (const AppReleaseFile &file : version.files) {
            column->addWidget(fileCard(file));
            column->addSpacing(Tokens::cardGap);
        }
    }
    return entry;
}

}
