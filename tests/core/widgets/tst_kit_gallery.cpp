/*
 * Builds one tall page of kit widgets and saves pictures of it, once for each pairing of language
 * and brightness. The artwork cache is filled before any page exists. Because the rail's cards and
 * the cached pictures both come from galleryItem, the addresses agree and the cards need no
 * network. Each run switches the language first, as pick chooses its text at the moment a widget
 * is built. A sheet with a toast, a dialog and a menu then open in turn over a second window, each
 * closed before the next. Pictures are written but not compared with earlier ones.
 */
#include "core/focus/DpadTabBar.h"
#include "core/focus/InputModality.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/theme/AppFonts.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "core/widgets/buttons/Badges.h"
#include "core/widgets/buttons/ButtonStrings.h"
#include "core/widgets/media/ArtworkImageCache.h"
#include "core/widgets/media/ArtworkUrl.h"
#include "core/widgets/media/GlassMediaCard.h"
#include "core/widgets/media/HorizontalMediaRail.h"
#include "core/widgets/pages/GlassSectionHeader.h"
#include "core/widgets/pages/PageFrames.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "core/widgets/sheets/AppDialog.h"
#include "core/widgets/sheets/OptionSheets.h"
#include "core/widgets/sheets/PickerCheckTile.h"
#include "core/widgets/states/ShimmerPlaceholder.h"
#include "core/widgets/states/StateViews.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/controls/GlassListTile.h"
#include "platform/glass/surfaces/GlassMenu.h"
#include "platform/glass/controls/GlassSlider.h"
#include "platform/glass/controls/GlassSwitch.h"
#include "platform/glass/controls/GlassTabBar.h"
#include "platform/glass/surfaces/GlassToast.h"
#include "ScopedLanguage.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace zel;

namespace {

// Resolves to a sibling of the ZEL_TEST_TMP directory: with /build/tmp the pictures go to
// /build/gallery, since absolutePath folds the "..". When the variable is unset, the system temp
// directory takes its place. The result of mkpath is not checked here; a directory that could not
// be made shows up when save() fails to write.
QString galleryDir()
{
    const QString dir = qEnvironmentVariable("ZEL_TEST_TMP", QDir::tempPath()) + QStringLiteral("/../gallery");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

// Asks the localizations on every call, so the answer changes with the active language. Text
// already given to a widget keeps the language it was picked in.
bool persian() { return appLocalizations().isPersian(); }
QString pick(const char *en, const char *fa) { return persian() ? QString::fromUtf8(fa) : QString::fromUtf8(en); }

// One captioned row of kit elements.
class Gallery {
public:
    // The layout is installed on the page, which then owns it. Gallery merely borrows the pointer,
    // so it can live on the stack of buildPage while the widgets stay behind.
    explicit Gallery(QWidget *page) : m_column(new QVBoxLayout(page)) { m_column->setSpacing(14); }

    // Adds the caption, then an empty line below it, and returns that line for the caller to fill.
    // Callers end a line with addStretch(1), which packs its widgets at the leading edge instead
    // of spreading them over the page width.
    QHBoxLayout *row(const QString &caption)
    {
        auto *label = new GlassLabel(caption, 12, QFont::DemiBold);
        label->setAlpha(0.55);
        label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        m_column->addWidget(label);
        auto *line = new QHBoxLayout;
        line->setSpacing(12);
        m_column->addLayout(line);
        return line;
    }
    void add(QWidget *widget) { m_column->addWidget(widget); }
    // Call this last: the stretch takes the height left over, so the rows above keep their natural
    // heights, and anything added afterwards would land at the bottom of the page.
    void finish() { m_column->addStretch(1); }

private:
    QVBoxLayout *m_column;
};

// The empty handler is there on purpose. An AppButton without one is what buildPage shows as its
// disabled sample, so the other samples need a handler even though nothing is pressed. A style of
// nullopt leaves the look to the tint that the caller sets.
AppButton *button(const QString &label, std::optional<AppButtonStyle> style, AppButtonSize size = AppButtonSize::regular)
{
    auto *b = new AppButton(label);
    b->setStyle(style);
    b->setSize(size);
    b->setOnPressed([] {});
    return b;
}

// Shared by the rail and primeArtwork. Both the sized address and the decoded pixel size derive
// from it, so a card of another width could ask for a picture that was not primed.
constexpr qreal cardWidth = 150;

// Derives everything from n and the active language, so repeated calls agree. For n = 4 the result
// is an artist titled with number 5, with artwork because 4 is even, and 1530 * 5 = 7650 views.
// For n = 5 it is a podcast with neither artwork nor views. primeArtwork runs before a language is
// chosen, which does no harm because it reads just the shape and the address.
MediaItem galleryItem(int n)
{
    static const MediaKind kinds[] = {MediaKind::movie, MediaKind::series, MediaKind::album, MediaKind::song,
                                      MediaKind::artist, MediaKind::podcast, MediaKind::movie};
    // The table has seven entries, so n must not be negative. Items 6 and 7 are both movies, from
    // the last entry and the first.
    const MediaKind kind = kinds[n % 7];
    MediaItem::Fields fields;
    fields.id = QStringLiteral("gallery-%1").arg(n);
    fields.title = pick("The Long Road Home", "راه طولانی خانه") + QStringLiteral(" %1").arg(n + 1);
    fields.subtitle = kind == MediaKind::series ? pick("Season 2", "فصل 2") : pick("Nima Rahbar", "نیما رهبر");
    fields.kind = kind;
    fields.artSeed = n;
    // Every other card has artwork; the rest show the seeded placeholder.
    if (n % 2 == 0)
        fields.artworkUrl = QStringLiteral("https://img.example/media-file/%1?w=1280").arg(n);
    // Items 2, 5, 8 and 11 have no view count. Set against the even and odd artwork rule, this
    // gives cards with both, with either one and with neither.
    if (n % 3 != 2)
        fields.views = 1530 * (n + 1);
    // A fixed date rather than the current one, so the printed text does not change from one day's
    // pictures to the next.
    fields.releasedAt = QDateTime(QDate(2024, 3, 20), QTime(12, 0));
    return MediaItem(fields);
}

// Artwork as if downloaded: a diagonal two-tone picture per card.
void primeArtwork(ArtworkImageCache &cache)
{
    // Twelve matches the itemCount of the rail in buildPage. Raise both together, or the later
    // even cards would have an address without a primed picture. The odd items have no address and
    // are skipped, which leaves six items at two ratios.
    for (int n = 0; n < 12; ++n) {
        const MediaItem item = galleryItem(n);
        if (!item.artworkUrl())
            continue;
        // The artwork height depends on the item's shape, so it is taken from the card class
        // itself. A height worked out separately here could drift from the box a card asks for.
        const QSizeF logical(cardWidth, GlassMediaCard::artworkHeightFor(item.shape(), cardWidth));
        // Ratios 1 and 2 get a picture each, 150 and 300 pixels wide. A screen at another ratio,
        // such as 1.5, would need 225 pixels and has no entry of its own.
        for (qreal ratio : {1.0, 2.0}) {
            // artworkDecodeSize gives nullopt for an empty or infinite box. The dereference relies
            // on the box here being finite and larger than zero.
            const QSize pixels = *artworkDecodeSize(logical, ratio);
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            // Hues must stay below 360, hence the remainder: item 8 gives 376, which wraps to 16,
            // and its disc, 40 degrees further on, gets 56. Saturation and value are fixed, so
            // cards differ by hue alone.
            image.fill(QColor::fromHsv(n * 47 % 360, 120, 150));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor::fromHsv((n * 47 + 40) % 360, 160, 220));
            painter.setPen(Qt::NoPen);
            // Both radii come from the width, so the shape stays a round disc on a tall poster
            // too.
            painter.drawEllipse(QPointF(pixels.width() * 0.3, pixels.height() * 0.35), pixels.width() * 0.45, pixels.width() * 0.45);
            // Finishes the drawing before the image is handed over, so no painter is still active
            // on the pixels the cache receives.
            painter.end();
            // Stored under the address as rewritten for this width and ratio, together with the
            // pixel size. The unsized address with w=1280 would not be the one a card looks up.
            cache.remember(artworkUrlForSize(*item.artworkUrl(), cardWidth, ratio), pixels, image);
        }
    }
}

// Fills the page from top to bottom. Widgets are created without a parent and pass to the page
// when a layout takes them, so nothing is deleted here. The language and theme must be in place
// before the call.
void buildPage(QWidget *page)
{
    Gallery g(page);
    QHBoxLayout *row = g.row(pick("AppButton styles", "سبک‌های دکمه"));
    row->addWidget(button(pick("Play", "پخش"), AppButtonStyle::primary));
    auto *tinted = button(pick("Subscribe", "اشتراک"), std::nullopt);
    tinted->setTint(QColor(0xAE, 0x02, 0xCC));
    row->addWidget(tinted);
    auto *withIcon = button(pick("Download", "دانلود"), AppButtonStyle::secondary);
    withIcon->setLeadingGlyph(GlassGlyph::download);
    row->addWidget(withIcon);
    row->addWidget(button(pick("Details", "جزئیات"), AppButtonStyle::plain));
    row->addWidget(button(pick("Delete", "حذف"), AppButtonStyle::destructive));
    row->addStretch(1);

    row = g.row(pick("Sizes, disabled, loading", "اندازه‌ها، غیرفعال، در حال بارگذاری"));
    row->addWidget(button(pick("Small", "کوچک"), AppButtonStyle::secondary, AppButtonSize::small));
    row->addWidget(button(pick("Regular", "معمولی"), AppButtonStyle::secondary, AppButtonSize::regular));
    row->addWidget(button(pick("Large", "بزرگ"), AppButtonStyle::secondary, AppButtonSize::large));
    // Made directly and not through button(), because the missing handler is what makes this the
    // disabled sample.
    row->addWidget(new AppButton(pick("Disabled", "غیرفعال")));
    auto *loading = button(pick("Saving", "ذخیره"), AppButtonStyle::primary);
    loading->setLoading(true);
    row->addWidget(loading);
    row->addWidget(new AppRetryButton([] {}));
    row->addStretch(1);

    row = g.row(pick("AppIconButton", "دکمه‌های آیکن"));
    auto *glass = new AppIconButton(GlassGlyph::search, pick("Search", "جستجو"));
    glass->setOnPressed([] {});
    row->addWidget(glass);
    auto *prominent = new AppIconButton(GlassGlyph::play, pick("Play", "پخش"));
    prominent->setStyle(AppIconButtonStyle::prominent);
    prominent->setSize(AppButtonSize::large);
    prominent->setOnPressed([] {});
    row->addWidget(prominent);
    auto *plain = new AppIconButton(GlassGlyph::add, pick("Add", "افزودن"));
    plain->setStyle(AppIconButtonStyle::plain);
    plain->setOnPressed([] {});
    row->addWidget(plain);
    auto *badged = new AppIconButton(GlassGlyph::download, pick("Downloads", "دانلودها"));
    badged->setBadgeCount(3);
    badged->setOnPressed([] {});
    row->addWidget(badged);
    auto *many = new AppIconButton(GlassGlyph::download, pick("Downloads", "دانلودها"));
    // Three digits, next to the single digit above, so that the picture shows how the badge
    // handles a large count.
    many->setBadgeCount(100);
    many->setOnPressed([] {});
    row->addWidget(many);
    auto *busy = new AppIconButton(GlassGlyph::refresh, pick("Refresh", "تازه‌سازی"));
    busy->setLoading(true);
    row->addWidget(busy);
    // No handler is set, as with the disabled button above.
    row->addWidget(new AppIconButton(GlassGlyph::person, pick("Profile", "پروفایل")));
    row->addWidget(new AppCloseButton([] {}));
    auto *text = new AppTextButton(pick("See all", "مشاهده همه"));
    text->setOnPressed([] {});
    row->addWidget(text);
    row->addStretch(1);

    row = g.row(pick("Chips and badges", "تراشه‌ها و نشان‌ها"));
    auto *chip = new AppChip(pick("Rock", "راک"));
    chip->setOnPressed([] {});
    row->addWidget(chip);
    auto *selected = new AppChip(pick("Pop", "پاپ"));
    selected->setSelected(true);
    selected->setLeadingGlyph(GlassGlyph::check);
    selected->setOnPressed([] {});
    row->addWidget(selected);
    auto *removable = new AppChip(pick("Jazz", "جاز"));
    removable->setOnPressed([] {});
    removable->setOnRemove([] {});
    row->addWidget(removable);
    auto *destructive = new AppChip(pick("Clear all", "پاک کردن همه"));
    destructive->setDestructive(true);
    destructive->setOnPressed([] {});
    row->addWidget(destructive);
    row->addWidget(new AppBadge(pick("Premium", "ویژه")));
    auto *green = new AppBadge(pick("Downloaded", "دانلود شده"));
    green->setColour(QColor(0x30, 0xD1, 0x58));
    green->setLeadingGlyph(GlassGlyph::check);
    row->addWidget(green);
    row->addWidget(new ExplicitBadge);
    // The advisory chips are given a code, the same in both languages, where the other labels pass
    // through pick.
    row->addWidget(new AdvisoryChip(QStringLiteral("violence")));
    row->addWidget(new AdvisoryChip(QStringLiteral("flashing_lights")));
    row->addStretch(1);

    g.add(new GlassSectionHeader(pick("Trending now", "پرطرفدارها"), pick("See All", "مشاهده همه"), [] {}));
    // The height is that of a poster card, rounded up to whole pixels. Poster artwork is taller
    // than it is wide, 225 for a width of 150, so the square cards in the same rail fit as well.
    // The stride of 170 is one card plus 20 and must follow the card width.
    g.add(new HorizontalMediaRail(
        {.railId = QStringLiteral("gallery"),
         .height = qCeil(GlassMediaCard::heightFor(MediaShape::poster, cardWidth, 1.0)),
         .itemCount = 12,
         .itemWidth = cardWidth,
         .itemBuilder =
             [](int n) {
                 GlassMediaCard::Actions actions{.onTap = [] {}};
                 // The first card alone gets the play and quick download actions, so cards with
                 // and without them stand side by side.
                 if (n == 0) {
                     actions.onPlay = [] {};
                     actions.onQuickDownload = [] {};
                 }
                 return new GlassMediaCard(galleryItem(n), cardWidth, actions);
             },
         .snapStride = cardWidth + 20}));
    row = g.row(pick("Loading placeholders", "جای‌نگهدارهای بارگذاری"));
    row->addWidget(new ShimmerPlaceholder(cardWidth, cardWidth, ShimmerShape::block, 14));
    row->addWidget(new ShimmerPlaceholder(96, 96, ShimmerShape::circle));
    auto *lines = new QWidget;
    auto *lineColumn = new QVBoxLayout(lines);
    lineColumn->addWidget(new ShimmerPlaceholder(200, 14, ShimmerShape::line));
    lineColumn->addWidget(new ShimmerPlaceholder(140, 12, ShimmerShape::line));
    lineColumn->addStretch(1);
    // Aligned to the top, so the two lines keep their own height instead of being stretched to
    // that of the larger shapes beside them.
    row->addWidget(lines, 0, Qt::AlignTop);
    row->addStretch(1);

    row = g.row(pick("Lists, switches, sliders, tabs", "فهرست‌ها، کلیدها، لغزنده‌ها، زبانه‌ها"));
    auto *section = new GlassGroupedSection;
    section->setFixedWidth(340);
    section->addRow(new PickerCheckTile(pick("HD - 720p", "HD - 720p"), true));
    auto *tile = new GlassListTile(pick("Wi-Fi only", "فقط با وای‌فای"));
    tile->setSubtitle(pick("Downloads wait for Wi-Fi", "دانلودها منتظر وای‌فای می‌مانند"));
    tile->setLeadingGlyph(GlassGlyph::download);
    auto *toggle = new GlassSwitch;
    toggle->setChecked(true);
    tile->setTrailing(toggle);
    section->addRow(tile);
    section->addRow(new PickerCheckTile(pick("SD - 480p", "SD - 480p"), false));
    row->addWidget(section, 0, Qt::AlignTop);
    auto *controls = new QWidget;
    auto *controlColumn = new QVBoxLayout(controls);
    auto *slider = new GlassSlider;
    slider->setValue(0.4);
    controlColumn->addWidget(slider);
    auto *tabs = new GlassTabBar({{GlassGlyph::play, pick("Home", "خانه")},
                                  {GlassGlyph::search, pick("Explore", "کاوش")},
                                  {GlassGlyph::playlist, pick("Library", "کتابخانه")},
                                  {GlassGlyph::download, pick("Downloads", "دانلودها")}});
    // Selection and cursor are put on different tabs, Explore and Library counting from zero, so
    // both marks can be seen and told apart in one picture.
    tabs->setSelectedIndex(1);
    tabs->setCursor(2);
    controlColumn->addWidget(tabs);
    controls->setFixedWidth(360);
    row->addWidget(controls, 0, Qt::AlignTop);
    row->addStretch(1);

    // This row serves for its caption. The panels below go straight into the column, one under the
    // other.
    g.row(pick("State panels", "پنل‌های وضعیت"))->addStretch(1);
    auto *card = new StatePanel(GlassGlyph::wifiOff, pick("You're offline", "آفلاین هستید"),
                                pick("Connect to see new titles.", "برای دیدن عنوان‌های تازه وصل شوید."), [] {},
                                ButtonStrings::of(nullptr).retry, StatePanelVariant::card);
    // Without a limit the panel could spread across the 1240 wide page.
    card->setMaximumWidth(460);
    g.add(card);
    auto *compact = new StatePanel(GlassGlyph::inbox, appLocalizations().stateEmptyTitle,
                                   appLocalizations().stateEmptyMessage, [] {}, ButtonStrings::of(nullptr).retry,
                                   StatePanelVariant::compact);
    compact->setMaximumWidth(460);
    g.add(compact);
    g.add(new DemoNote(pick("Demo app — credentials are not sent anywhere.", "نسخه نمایشی — اطلاعات ورود به جایی ارسال نمی‌شود.")));
    g.finish();
}

}

// Lays out every kit element and keeps screenshots of it in both languages and both
// themes (gallery/*.png under the test build directory) for people to look at.
class KitGalleryTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the data rows. If the fonts cannot be registered, QVERIFY leaves here and
    // Qt Test skips the rows. The cache is primed before any page is built, since cards look for
    // their pictures while they are being shown.
    void initTestCase()
    {
        QVERIFY(registerAppFonts());
        InputModality::instance().setKeyDriven(true);
        setAppArtworkCache(&m_artwork);
        primeArtwork(m_artwork);
    }

    // The app-wide pointer refers to a member of this object, so it is cleared before the object
    // goes away.
    void cleanupTestCase() { setAppArtworkCache(nullptr); }

    // The row names become part of the file names, such as kit-en-dark.png. They must be unique
    // and usable in a path, or one row would overwrite another's pictures. Four rows, four views
    // and two pixel ratios make 32 files.
    void gallery_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<GlassBrightness>("brightness");
        QTest::newRow("en-dark") << "en" << GlassBrightness::dark;
        QTest::newRow("en-light") << "en" << GlassBrightness::light;
        QTest::newRow("fa-dark") << "fa" << GlassBrightness::dark;
        QTest::newRow("fa-light") << "fa" << GlassBrightness::light;
    }
    void gallery()
    {
        QFETCH(QString, language);
        QFETCH(GlassBrightness, brightness);
        // Declared before the windows, so it is destroyed after them and the language holds for as
        // long as they live.
        test::ScopedLanguage scoped(language);
        followLanguageSetting(scoped.settings);
        const QString name = QString::fromLatin1(QTest::currentDataTag());

        GlassScaffold page;
        // The theme is provided before the children are built, so they can find it from the start.
        GlassTheme::provide(&page, GlassTheme::simple(brightness));
        buildPage(&page);
        page.resize(1240, 1900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        save(page, QStringLiteral("kit-%1").arg(name));

        // The overlays, each over a small window of its own.
        GlassScaffold window;
        GlassTheme::provide(&window, GlassTheme::simple(brightness));
        auto *anchor = new AppIconButton(GlassGlyph::chevronDown, pick("Speed", "سرعت"), &window);
        anchor->move(40, 40);
        window.resize(640, 560);
        window.show();
        // The first page is still open, so activation has to be moved to this window before the
        // overlays are shown in it.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The task ends when the sheet closes, so it is kept and not awaited yet; waiting here
        // would hang, as nothing would close the sheet. Index 1 marks the 720p entry.
        auto sheet = SettingsOptionPickerSheet::showIndex(
            &window, pick("Streaming quality", "کیفیت پخش"),
            {QStringLiteral("SD - 480p"), QStringLiteral("HD - 720p"), QStringLiteral("FHD - 1080p")}, 1);
        // Shown while the sheet is open, so one picture holds both. The wait below counts on
        // dismissTopIn closing the sheet rather than the toast.
        GlassToast::show(&window, pick("Added to Road trip", "به سفر جاده‌ای افزوده شد"),
                         {.kind = GlassToastKind::success});
        save(window, QStringLiteral("sheet-%1").arg(name));
        GlassOverlayHost::dismissTopIn(&window);
        // Runs the event loop until the sheet has finished, so that it does not appear in the
        // dialog's picture.
        QCoro::waitFor(sheet);

        auto dialog = AppDialog::show(&window, pick("Sign out?", "خارج شوید؟"),
                                      pick("This signs you out on this device only.", "شما فقط از این دستگاه خارج می‌شوید."),
                                      {{.label = pick("Cancel", "لغو"), .value = false},
                                       {.label = pick("Sign Out", "خروج از حساب"), .destructive = true, .value = true}});
        save(window, QStringLiteral("dialog-%1").arg(name));
        GlassOverlayHost::dismissTopIn(&window);
        QCoro::waitFor(dialog);

        auto menu = GlassMenu::show(anchor, {{.label = QStringLiteral("0.5x")},
                                             {.label = QStringLiteral("1.0x"), .checked = true},
                                             {.label = QStringLiteral("1.5x")}});
        save(window, QStringLiteral("menu-%1").arg(name));
        GlassOverlayHost::dismissTopIn(&window);
        QCoro::waitFor(menu);
    }

private:
    // The directory must be declared before the cache: members are built in this order, and the
    // cache takes the path. Destruction runs the other way, so the directory outlives the cache.
    QTemporaryDir m_artworkDir;
    ArtworkImageCache m_artwork{m_artworkDir.path()};

    // A failed QVERIFY in here returns from this helper alone. The failure is recorded, and
    // gallery() goes on to its next picture.
    void save(QWidget &widget, const QString &name)
    {
        // Carries out pending layout work now, without running the whole event loop. Otherwise the
        // picture could show widgets at the places they had before the last change.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QString base = galleryDir() + u'/' + name;
        QVERIFY(widget.grab().save(base + QStringLiteral(".png")));
        // The same at twice the pixel ratio: every edge must stay sharp.
        QImage sharp(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
        // With twice the pixels and a ratio of 2, the logical size still equals the widget's: the
        // 1240 by 1900 page becomes 2480 by 3800. render then paints afresh at that density
        // instead of enlarging the first picture.
        sharp.setDevicePixelRatio(2);
        // A new QImage holds uninitialised memory, so it is cleared before anything is painted
        // over it.
        sharp.fill(Qt::transparent);
        widget.render(&sharp);
        QVERIFY(sharp.save(base + QStringLiteral("@2x.png")));
    }
};

QTEST_MAIN(KitGalleryTest)
#include "tst_kit_gallery.moc"
