/*
 * Lets the user edit a copy of a results filter in a bottom sheet and hands it back when "show
 * results" is pressed. The constructor shows a spinner and starts loadFacets, which fetches the
 * facets for the draft's tab and has buildSections create a matching control for each. From then
 * on data goes one way: a handler changes m_draft or the search state, then calls refresh, which
 * redraws chips, counts and texts from it. Artist search adds a debounce timer and a generation
 * counter, so late answers are ignored. Both repositories are held by reference and must outlive
 * the sheet.
 */
#include "ExploreFilterSheet.h"

#include "base/AppException.h"
#include "base/Clock.h"
#include "core/focus/DpadTraversalPolicy.h"
#include "core/focus/FocusTree.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/l10n/ContentLabels.h"
#include "core/l10n/NumberFormatting.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "core/widgets/controls/AppSlider.h"
#include "core/widgets/pages/FlowLayout.h"
#include "core/widgets/pages/PageScroll.h"
#include "core/widgets/sheets/AppBottomSheet.h"
#include "ExploreFacetBar.h"
#include "features/explore/data/SearchFacetsRepository.h"
#include "features/explore/data/SuggestRepository.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassActivityIndicator.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "platform/glass/controls/GlassSlider.h"
#include "platform/glass/controls/GlassTextField.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace zel {

namespace {

using SheetTokens = ExploreFilterSheetTokens;

// A range as a reader says it, both ends in the language's digits.
QString rangeRead(const QString &start, const QString &end)
{
    const AppLocalizations &l10n = appLocalizations();
    return l10n.exploreRangeRead(localizeDigits(start, l10n), localizeDigits(end, l10n));
}

// The order is shared with the field array in filterSheetTagField, which looks a field up by the
// index found here.
const QStringList &filterSheetTagKeys()
{
    static const QStringList keys{QStringLiteral("genre"), QStringLiteral("mood"), QStringLiteral("country"),
                                  QStringLiteral("language")};
    return keys;
}

// Returns a pointer into the filter passed in, so it is good for as long as that filter lives. A
// key that is not a tag facet, such as "artist", gives null.
std::optional<QString> *filterSheetTagField(ExploreResultsFilter &filter, const QString &key)
{
    std::optional<QString> *fields[] = {&filter.fGenre, &filter.fMood, &filter.fCountry, &filter.fLanguage};
    const auto index = filterSheetTagKeys().indexOf(key);
    return index >= 0 ? fields[index] : nullptr;
}

// Splits the stored string into values: "rock,pop" gives two entries, while an unset field or an
// unknown key gives an empty list. The filter is taken as non-const for the field lookup and is
// not modified.
QStringList filterSheetSelected(ExploreResultsFilter &filter, const QString &key)
{
    const std::optional<QString> *field = filterSheetTagField(filter, key);
    return field && *field ? (*field)->split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
}

// Every tag facet reads in the interface language, not only genres and moods: a Persian
// sheet would otherwise offer "English" and "Iran".
bool filterSheetLocalizes(const QString &key)
{
    return key == QLatin1String("genre") || key == QLatin1String("mood") || key == QLatin1String("language")
           || key == QLatin1String("country");
}

QString filterSheetOptionLabel(const SearchFacetTagOption &option, bool localize)
{
    return localize ? localizedTag(option.label, appLocalizations()) : option.label;
}

GlassLabel *filterSheetNote(const QString &text, QWidget *parent = nullptr)
{
    auto *note = new GlassLabel(text, SheetTokens::noteSize, QFont::Normal, parent);
    note->setAlpha(SheetTokens::noteAlpha);
    note->setLines(GlassLabel::Lines::wrap);
    return note;
}

// A bold title at the start and a trailing widget at the end.
QHBoxLayout *filterSheetHeader(const QString &title, QWidget *trailing)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(SheetTokens::chipGap);
    // The stretch on the title pushes the trailing widget to the far end of the row.
    row->addWidget(new GlassLabel(title, SheetTokens::headerSize, QFont::Bold), 1);
    if (trailing)
        row->addWidget(trailing);
    return row;
}

// A count of zero reads as the word for "any", since an empty selection does not narrow the
// results.
QString filterSheetCountText(int count)
{
    const AppLocalizations &l10n = appLocalizations();
    return count > 0 ? QString(l10n.exploreFacetSelected).arg(localizeDigits(QString::number(count), l10n))
                     : QString(l10n.exploreFacetAny);
}

// The flow layout is installed on the new widget itself, so callers add their chips through its
// layout().
QWidget *filterSheetChipWrap(QWidget *parent)
{
    auto *wrap = new QWidget(parent);
    new FlowLayout(wrap, SheetTokens::chipGap);
    return wrap;
}

// Swaps the one widget of a slot; the old one may be running the handler that got here.
void filterSheetSwap(QVBoxLayout *slot, QWidget *&held, QWidget *next)
{
    // Deletion is put off to the event loop because a chip's press handler may still be on the
    // stack. Until then the old widget is out of the layout and hidden, so it does not show beside
    // its replacement. held refers to the caller's pointer, which is updated in place; a null next
    // leaves the slot empty.
    if (held) {
        slot->removeWidget(held);
        held->hide();
        held->deleteLater();
    }
    held = next;
    if (next)
        slot->addWidget(next);
}

}

// The order of the set-up matters. refresh sets the handler of m_reset, so the footer has to exist
// first, and loadFacets replaces m_placeholder inside m_body, so both must be in place before it
// starts. The filter is copied into m_draft, which leaves the caller's filter untouched.
ExploreFilterSheet::ExploreFilterSheet(const ExploreResultsFilter &filter, SearchFacetsRepository &facets,
                                       SuggestRepository &suggest, QWidget *parent)
    : QWidget(parent), m_draft(filter), m_facets(facets), m_suggest(suggest), m_debounce(appClock().createTimer())
{
    setObjectName(QStringLiteral("explore-filter-sheet"));
    const AppLocalizations &l10n = appLocalizations();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QScrollArea *scroll = pageScrollArea(QStringLiteral("explore-filter-sheet-scroll"), this);
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_placeholder = new QWidget(body);
    auto *spinnerBox = new QVBoxLayout(m_placeholder);
    spinnerBox->setContentsMargins(0, SheetTokens::spinnerSpace, 0, SheetTokens::spinnerSpace);
    spinnerBox->addWidget(new GlassActivityIndicator(GlassActivityIndicatorTokens::defaultRadius, m_placeholder), 0,
                          Qt::AlignHCenter);
    m_body->addWidget(m_placeholder);
    // The stretch stays last in the body. Sections are inserted in front of it, which keeps them
    // packed at the top.
    m_body->addStretch(1);
    setScrollContent(scroll, body);
    column->addWidget(scroll, 1);
    column->addSpacing(SheetTokens::footerGap);

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("explore-filter-sheet-footer"));
    auto *buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(SheetTokens::footerGap);
    m_reset = new AppButton(l10n.exploreReset, footer);
    m_reset->setObjectName(QStringLiteral("explore-filter-sheet-reset"));
    // The two share the footer: each face fills its half, so its ring hugs it.
    m_reset->setExpand(true);
    buttons->addWidget(m_reset, 1);
    auto *show = new AppButton(l10n.exploreShowResults, footer);
    show->setObjectName(QStringLiteral("explore-filter-sheet-show"));
    show->setStyle(AppButtonStyle::primary);
    show->setExpand(true);
    show->setOnPressed([this] { emit showResults(m_draft); });
    buttons->addWidget(show, 1);
    column->addWidget(footer);

    // Generation and query are read when the timer fires, not when it is started, so the lookup
    // goes out with the state of the latest keystroke.
    connect(m_debounce.get(), &ClockTimer::timeout, this,
            [this] { lookUpArtists(this, m_lookupGeneration, m_artistQuery.trimmed()); });
    refresh();
    loadFacets(this);
}

ExploreFilterSheet::~ExploreFilterSheet() = default;

// Shows the sheet and waits for it to close, giving the edited filter after a confirmation and
// nullopt otherwise. The filter is taken by value so that it lives in the coroutine's frame across
// the wait; the two repositories are references and must stay alive until the sheet is gone.
QCoro::Task<std::optional<ExploreResultsFilter>> ExploreFilterSheet::show(QWidget *context, ExploreResultsFilter filter,
                                                                        SearchFacetsRepository &facets,
                                                                        SuggestRepository &suggest)
{
    // Shared between this coroutine and the sheet's handler, so the result outlives the sheet that
    // wrote it.
    auto chosen = std::make_shared<std::optional<ExploreResultsFilter>>();
    // The height is capped at a fraction of the window; without a context, QWIDGETSIZE_MAX means
    // no cap.
    const int maxHeight = context && context->window()
                              ? qRound(context->window()->height() * SheetTokens::maxHeightFraction)
                              : QWIDGETSIZE_MAX;
    auto build = [chosen, filter, &facets, &suggest, maxHeight]() -> QWidget * {
        auto *sheet = new ExploreFilterSheet(filter, facets, suggest);
        sheet->setMaximumHeight(maxHeight);
        // The draft is stored before the overlay is closed with true, so it is ready when the wait
        // below ends.
        QObject::connect(sheet, &ExploreFilterSheet::showResults, sheet, [chosen, sheet](const ExploreResultsFilter &draft) {
            *chosen = draft;
            GlassOverlayEntry::closeEnclosing(sheet, true);
        });
        return sheet;
    };
    auto showing = AppBottomSheet::show(context, std::move(build), appLocalizations().exploreFilters);
    const QVariant closed = co_await std::move(showing);
    // A close without a true value counts as a dismissal, and the edits made in the sheet are
    // dropped.
    if (!closed.toBool())
        co_return std::nullopt;
    co_return std::optional<ExploreResultsFilter>(*chosen);
}

// Applies the search text first, then the fold. A long list is cut to its first foldAbove entries,
// but a selected option further down stays visible so it can be seen and removed. Expanding the
// section or typing a search lifts the cut.
QList<SearchFacetTagOption> ExploreFilterSheet::visibleOptions(const QList<SearchFacetTagOption> &options,
                                                               const QSet<QString> &selected, bool expanded,
                                                               const QString &query, bool localize)
{
    // An empty needle is contained in any label, so without a search every option passes this
    // filter.
    const QString needle = query.trimmed().toLower();
    QList<SearchFacetTagOption> filtered;
    for (const SearchFacetTagOption &option : options)
        if (filterSheetOptionLabel(option, localize).toLower().contains(needle))
            filtered.append(option);
    // Measured on the full list and not on the matches, so a search does not change whether the
    // section counts as foldable.
    const bool foldable = options.size() > SheetTokens::foldAbove;
    if (!foldable || expanded || !needle.isEmpty())
        return filtered;
    QList<SearchFacetTagOption> visible;
    for (qsizetype i = 0; i < filtered.size(); ++i)
        if (i < SheetTokens::foldAbove || selected.contains(filtered.at(i).value))
            visible.append(filtered.at(i));
    return visible;
}

// Rounds both ends to whole years and writes them as the filter stores them. With bounds 1950 and
// 2024, the full range gives nullopt, 1990.4 to 1999.6 gives "1990-2000", and two thumbs on 1994
// give "1994". If just one end rests on its bound, both are still written, as in "1950-1990".
std::optional<QString> ExploreFilterSheet::yearValue(double start, double end, int min, int max)
{
    const int s = int(std::lround(start));
    const int e = int(std::lround(end));
    if (s <= min && e >= max)
        return std::nullopt;
    if (s == e)
        return QString::number(s);
    return QString::number(s) + QLatin1Char('-') + QString::number(e);
}

QString ExploreFilterSheet::ratingText(double value)
{
    // Rounds to one decimal and drops a zero fraction: 7.5 stays "7.5", while 7.96 becomes 8.0 and
    // is written "8".
    const double rounded = std::round(value * 10) / 10;
    return rounded == std::floor(rounded) ? QString::number(qint64(rounded)) : QString::number(rounded, 'f', 1);
}

// Fetches the facets and replaces the spinner with sections or a message. The sheet can be closed
// during the wait, so after it self has to be tested before anything is read through it.
// AppException is the one failure handled here.
QCoro::Task<void> ExploreFilterSheet::loadFacets(Self self)
{
    QList<SearchFacet> facets;
    bool failed = false;
    try {
        auto request = self->m_facets.fetch(self->m_draft.tab);
        facets = co_await std::move(request);
    } catch (const AppException &) {
        failed = true;
    }
    if (!self)
        co_return;
    // An empty answer is treated like a failure, as there would be nothing to edit. The footer
    // keeps working, so the filter can still be reset or confirmed.
    if (failed || facets.isEmpty()) {
        delete self->m_placeholder;
        auto *message = new GlassLabel(appLocalizations().exploreErrorMessage, SheetTokens::noteSize);
        message->setObjectName(QStringLiteral("explore-filter-sheet-error"));
        message->setLines(GlassLabel::Lines::wrap);
        message->setAlignment(Qt::AlignCenter);
        self->m_placeholder = new QWidget;
        auto *box = new QVBoxLayout(self->m_placeholder);
        box->setContentsMargins(0, SheetTokens::messageSpace, 0, SheetTokens::messageSpace);
        box->addWidget(message);
        // Index 0 is where the spinner was, above the stretch.
        self->m_body->insertWidget(0, self->m_placeholder);
        co_return;
    }
    self->buildSections(facets);
}

// Replaces the placeholder with one section per facet, in the order received. The builders leave
// counts, texts and chips empty; the refresh at the end fills them from the draft.
void ExploreFilterSheet::buildSections(const QList<SearchFacet> &facets)
{
    delete m_placeholder;
    m_placeholder = nullptr;
    int at = 0;
    for (const SearchFacet &facet : facets) {
        QWidget *section = nullptr;
        // A searchable multi facet is looked up by typing and gets the artist section; the others
        // list their options as chips.
        if (facet.control == QLatin1String("multi"))
            section = facet.searchable ? buildArtistSection() : buildTagSection(facet);
        else if (facet.control == QLatin1String("year_range"))
            section = buildYearSection(facet);
        else if (facet.control == QLatin1String("range"))
            section = buildRatingSection(facet);
        // A control of another kind, or a range its builder turns down, yields null and takes up
        // no position.
        if (!section)
            continue;
        // Each section uses two layout positions, its widget and the gap after it: the first takes
        // 0 and 1, the second 2 and 3. The stretch is pushed along behind them.
        m_body->insertWidget(at++, section);
        m_body->insertSpacing(at++, SheetTokens::sectionGap);
    }
    refresh();
}

// Builds the frame of a tag facet: title with count, an optional search field, a slot for the
// chips and an optional fold button. The widget pointers are gathered in a TagSection and appended
// to m_tags, from where refreshTags fills them.
QWidget *ExploreFilterSheet::buildTagSection(const SearchFacet &facet)
{
    const AppLocalizations &l10n = appLocalizations();
    const QString label = exploreFacetLabel(facet.key);
    TagSection section{.key = facet.key, .options = facet.tagOptions()};
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("explore-facet-section-") + facet.key);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    section.count = filterSheetNote(QString(), box);
    // Overrides the wrapping that filterSheetNote sets, since the count shares a line with the
    // title.
    section.count->setLines(GlassLabel::Lines::one);
    column->addLayout(filterSheetHeader(label, section.count));
    column->addSpacing(SheetTokens::innerGap);
    // The same test as in visibleOptions. The two must agree, or options would be folded away with
    // no button to bring them back.
    const bool foldable = section.options.size() > SheetTokens::foldAbove;
    if (foldable) {
        auto *field = new GlassTextField(QString(l10n.exploreFacetFilterHint).arg(label), box);
        field->setObjectName(QStringLiteral("explore-facet-search-") + facet.key);
        field->setFixedHeight(SheetTokens::fieldHeight);
        // The handlers capture the key and not the section, which is a local here and is copied
        // into m_tags at the end.
        connect(field, &QLineEdit::textChanged, this, [this, key = facet.key](const QString &text) {
            m_optionQueries.insert(key, text);
            refresh();
        });
        column->addWidget(field);
        column->addSpacing(SheetTokens::innerGap);
    }
    section.chipSlot = new QVBoxLayout;
    section.chipSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(section.chipSlot);
    if (foldable) {
        section.fold = new AppTextButton(QString(), box);
        section.fold->setObjectName(QStringLiteral("explore-facet-fold-") + facet.key);
        section.fold->setOnPressed([this, key = facet.key] {
            // remove returns false when the key was not in the set, so one press expands the
            // section and the next folds it again.
            if (!m_expanded.remove(key))
                m_expanded.insert(key);
            refresh();
        });
        column->addSpacing(4);
        column->addWidget(section.fold, 0, Qt::AlignLeading);
        // It stands alone on its line under the chips, at the line's start: Up and Down
        // stop on it from chips anywhere across the section.
        FocusTree::markRow(section.fold);
        DpadTraversalPolicy::markStrip(box);
    }
    m_tags.append(section);
    return box;
}

QWidget *ExploreFilterSheet::buildArtistSection()
{
    const AppLocalizations &l10n = appLocalizations();
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("explore-facet-section-artist"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_artistCount = filterSheetNote(QString(), box);
    m_artistCount->setLines(GlassLabel::Lines::one);
    column->addLayout(filterSheetHeader(l10n.exploreArtist, m_artistCount));
    m_artistField = new GlassTextField(l10n.exploreArtistSearchHint, box);
    m_artistField->setObjectName(QStringLiteral("explore-artist-search"));
    m_artistField->setFixedHeight(SheetTokens::fieldHeight);
    // textEdited is emitted for the user's typing and not for changes made in code, so clearing
    // the field in reset does not start a lookup.
    connect(m_artistField, &QLineEdit::textEdited, this, &ExploreFilterSheet::artistQueryChanged);
    column->addWidget(m_artistField);
    column->addSpacing(SheetTokens::innerGap);
    // refreshArtist takes a non-null slot as the sign that this section exists.
    m_artistSlot = new QVBoxLayout;
    m_artistSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_artistSlot);
    return box;
}

// Builds the year slider, starting from the draft's year. It gives null when the facet has no
// bounds, when they do not span at least one year, or when a year section already exists, because
// m_year holds just one.
QWidget *ExploreFilterSheet::buildYearSection(const SearchFacet &facet)
{
    const std::optional<SearchFacetRange> bounds = facet.rangeOptions();
    if (!bounds || bounds->min >= bounds->max || m_year)
        return nullptr;
    const AppLocalizations &l10n = appLocalizations();
    RangeSection section{.min = bounds->min, .max = bounds->max};
    double from = section.min;
    double to = section.max;
    const QRegularExpressionMatch match =
        ExploreResultsFilter::yearShape().match(m_draft.fYear.value_or(QString()));
    // "1990-1999" sets the thumbs to 1990 and 1999; "1994" has no second part, so both stand on
    // 1994. A missing or unreadable year leaves them at the bounds.
    if (match.hasMatch()) {
        from = match.captured(1).toInt();
        to = match.captured(2).isEmpty() ? from : match.captured(2).toInt();
    }
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("explore-facet-section-year"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(SheetTokens::chipGap);
    section.any = new AppTextButton(l10n.exploreFacetAny, box);
    section.any->setObjectName(QStringLiteral("explore-year-any"));
    // Moves the thumbs and clears the draft's year together, so the slider and the filter agree.
    // m_year is filled in at the end of this method, before a press can reach the handler.
    section.any->setOnPressed([this] {
        m_year->slider->setValues(m_year->min, m_year->max);
        m_draft = m_draft.copyWith({.clearFYear = true});
        refresh();
    });
    column->addLayout(filterSheetHeader(l10n.exploreYear, section.any));
    section.text = filterSheetNote(QString(), box);
    section.text->setObjectName(QStringLiteral("explore-year-text"));
    column->addWidget(section.text);
    section.slider = new AppSlider(GlassSlider::Thumbs::two, box);
    section.slider->setObjectName(QStringLiteral("explore-year-slider"));
    // It spans the sheet: Up and Down from anything above or below stop on it.
    FocusTree::markWide(section.slider);
    section.slider->setLabel(l10n.exploreYear);
    section.slider->setInactiveAlpha(SheetTokens::inactiveTrackAlpha);
    section.slider->setRange(section.min, section.max);
    // One step per year, up to the maximum number of divisions: 1950 to 2024 asks for 74. The
    // check on the bounds above ensures at least one.
    section.slider->setDivisions(std::clamp(section.max - section.min, 1, SheetTokens::maxDivisions));
    section.slider->setValues(from, to);
    section.slider->setRangeText([](double start, double end) {
        return rangeRead(QString::number(std::lround(start)), QString::number(std::lround(end)));
    });
    // Connected after the starting values are set, because the handler reads m_year, which is
    // still empty at that point.
    connect(section.slider, &GlassSlider::valuesChanged, this, [this](double start, double end) {
        const std::optional<QString> year = yearValue(start, end, m_year->min, m_year->max);
        // A full range comes back as nullopt and has to remove the year through the clear flag
        // instead of setting a value.
        m_draft = year ? m_draft.copyWith({.fYear = year}) : m_draft.copyWith({.clearFYear = true});
        refresh();
    });
    column->addWidget(section.slider);
    m_year = section;
    return box;
}

// Builds the rating slider with its row of number labels. As with the year, a second section or
// bounds without a span give null, but missing bounds fall back to 0 to 10.
QWidget *ExploreFilterSheet::buildRatingSection(const SearchFacet &facet)
{
    if (m_rating)
        return nullptr;
    const SearchFacetRange bounds = facet.rangeOptions().value_or(SearchFacetRange{0, 10});
    if (bounds.min >= bounds.max)
        return nullptr;
    RangeSection section{.min = bounds.min, .max = bounds.max};
    bool ok = false;
    const double from = m_draft.fRatingMin.value_or(QString()).toDouble(&ok);
    const double start = ok ? from : section.min;
    const double to = m_draft.fRatingMax.value_or(QString()).toDouble(&ok);
    const double end = ok ? to : section.max;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("explore-facet-section-rating"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    section.text = new GlassLabel(QString(), SheetTokens::headerSize, QFont::Bold, box);
    section.text->setObjectName(QStringLiteral("explore-rating-text"));
    column->addWidget(section.text);
    section.slider = new AppSlider(GlassSlider::Thumbs::two, box);
    section.slider->setObjectName(QStringLiteral("explore-rating-slider"));
    FocusTree::markWide(section.slider);
    section.slider->setLabel(appLocalizations().exploreRating);
    section.slider->setInactiveAlpha(SheetTokens::inactiveTrackAlpha);
    section.slider->setRange(section.min, section.max);
    // Two steps per point make half points selectable: 0 to 10 gives 20 divisions, unless the
    // maximum is lower.
    section.slider->setDivisions(std::clamp((section.max - section.min) * 2, 1, SheetTokens::maxDivisions));
    section.slider->setValues(start, end);
    section.slider->setRangeText([](double low, double high) { return rangeRead(ratingText(low), ratingText(high)); });
    connect(section.slider, &GlassSlider::valuesChanged, this, [this](double low, double high) {
        ExploreResultsFilter::Changes changes;
        // The ends are handled separately, and one resting on its bound is flagged as cleared. On
        // 0 to 10, thumbs at 0 and 8 clear the minimum and set the maximum to "8".
        changes.clearFRatingMin = low <= m_rating->min;
        changes.clearFRatingMax = high >= m_rating->max;
        changes.fRatingMin = ratingText(low);
        changes.fRatingMax = ratingText(high);
        m_draft = m_draft.copyWith(changes);
        refresh();
    });
    column->addWidget(section.slider);
    column->addSpacing(4);
    auto *ticks = new QHBoxLayout;
    ticks->setContentsMargins(0, 0, 0, 0);
    for (int value = section.min; value <= section.max; ++value) {
        // Stretches go between the labels and not before the first, so 0 to 10 gives 11 labels
        // with 10 equal gaps.
        if (value > section.min)
            ticks->addStretch(1);
        ticks->addWidget(filterSheetNote(localizeDigits(QString::number(value), appLocalizations()), box));
    }
    column->addLayout(ticks);
    m_rating = section;
    return box;
}

// Brings the sheet in line with the draft and the search state; the handlers that change either
// end by calling it. The parts skip a section that has not been built, so the constructor can call
// it before the facets have arrived.
void ExploreFilterSheet::refresh()
{
    for (TagSection &section : m_tags)
        refreshTags(section);
    refreshArtist();
    refreshYear();
    refreshRating();
    // Without an active facet there is nothing to reset, so the button's handler is taken away.
    if (m_draft.activeFacetCount() > 0)
        m_reset->setOnPressed([this] { reset(); });
    else
        m_reset->setOnPressed(nullptr);
}

// Rebuilds the chips of one section from scratch and swaps them into its slot. The search field
// sits outside the slot, so it is not replaced while the user types in it.
void ExploreFilterSheet::refreshTags(TagSection &section)
{
    const AppLocalizations &l10n = appLocalizations();
    const QStringList selected = filterSheetSelected(m_draft, section.key);
    section.count->setText(filterSheetCountText(int(selected.size())));
    const bool localize = filterSheetLocalizes(section.key);
    const QString query = m_optionQueries.value(section.key);
    const bool expanded = m_expanded.contains(section.key);
    const QSet<QString> chosen(selected.cbegin(), selected.cend());
    const QList<SearchFacetTagOption> visible =
        visibleOptions(section.options, chosen, expanded, query, localize);
    QWidget *next;
    if (visible.isEmpty()) {
        next = filterSheetNote(QString(l10n.exploreFacetNoMatch).arg(exploreFacetLabel(section.key)));
    } else {
        next = filterSheetChipWrap(nullptr);
        for (const SearchFacetTagOption &option : visible) {
            auto *chip = new AppChip(filterSheetOptionLabel(option, localize), next);
            chip->setObjectName(QStringLiteral("explore-facet-") + section.key + QLatin1Char('-') + option.value);
            chip->setSelected(chosen.contains(option.value));
            // Key and value are copied into the handler, since pressing the chip leads to a
            // refresh that replaces the chip itself.
            chip->setOnPressed([this, key = section.key, value = option.value] { toggleOption(key, value); });
            next->layout()->addWidget(chip);
        }
    }
    filterSheetSwap(section.chipSlot, section.chips, next);
    if (section.fold) {
        // A search already shows every match whether folded or not, so the fold button would have
        // no effect and is hidden meanwhile.
        section.fold->setVisible(query.trimmed().isEmpty());
        section.fold->setLabel(expanded ? QString(l10n.exploreShowLess) : QString(l10n.exploreShowMore));
    }
}

// Adds or removes one value in a comma-separated tag field. With "rock,pop" in the draft, toggling
// "pop" leaves "rock"; toggling "rock" after that empties the list and clears the field. A newly
// chosen value goes to the end. A key that is not a tag facet is ignored.
void ExploreFilterSheet::toggleOption(const QString &key, const QString &value)
{
    std::optional<QString> *field = filterSheetTagField(m_draft, key);
    if (!field)
        return;
    QStringList selected = filterSheetSelected(m_draft, key);
    if (!selected.removeOne(value))
        selected.append(value);
    ExploreResultsFilter::Changes changes;
    const std::optional<QString> joined = selected.isEmpty() ? std::nullopt : std::optional(selected.join(QLatin1Char(',')));
    const bool clear = !joined;
    // Each branch sets the value and its clear flag as a pair. The last one can only be the
    // language, because the field lookup above has let through just the four tag keys.
    if (key == QLatin1String("genre"))
        std::tie(changes.fGenre, changes.clearFGenre) = std::pair(joined, clear);
    else if (key == QLatin1String("mood"))
        std::tie(changes.fMood, changes.clearFMood) = std::pair(joined, clear);
    else if (key == QLatin1String("country"))
        std::tie(changes.fCountry, changes.clearFCountry) = std::pair(joined, clear);
    else
        std::tie(changes.fLanguage, changes.clearFLanguage) = std::pair(joined, clear);
    m_draft = m_draft.copyWith(changes);
    refresh();
}

// Shows one state at a time in the artist slot, in this order of precedence: the chosen artist, a
// running lookup, a failure, the matches, and last a note that nothing matched. With a query below
// the minimum length and none of these, the slot stays empty.
void ExploreFilterSheet::refreshArtist()
{
    if (!m_artistSlot)
        return;
    const AppLocalizations &l10n = appLocalizations();
    m_artistCount->setText(filterSheetCountText(m_draft.fArtist ? 1 : 0));
    QWidget *next = nullptr;
    if (m_draft.fArtist) {
        next = filterSheetChipWrap(nullptr);
        // The name is known when the artist was picked in this sheet. A filter that arrived with
        // an artist already set has just the id, which is put into a general label.
        const QString name =
            m_pickedArtistName.isEmpty() ? QString(l10n.exploreArtistChip).arg(*m_draft.fArtist) : m_pickedArtistName;
        auto *chip = new AppChip(name, next);
        chip->setObjectName(QStringLiteral("explore-artist-chosen"));
        chip->setSelected(true);
        chip->setOnPressed([this] {
            m_draft = m_draft.copyWith({.clearFArtist = true});
            m_pickedArtistName.clear();
            refresh();
        });
        next->layout()->addWidget(chip);
    } else if (m_artistLoading) {
        next = new QWidget;
        next->setObjectName(QStringLiteral("explore-artist-loading"));
        auto *box = new QVBoxLayout(next);
        box->setContentsMargins(0, SheetTokens::chipGap, 0, SheetTokens::chipGap);
        box->addWidget(new GlassActivityIndicator(GlassActivityIndicatorTokens::defaultRadius, next), 0, Qt::AlignLeading);
    } else if (m_artistFailed) {
        next = filterSheetNote(l10n.exploreErrorMessage);
        next->setObjectName(QStringLiteral("explore-artist-error"));
    } else if (!m_artistFound.isEmpty()) {
        next = filterSheetChipWrap(nullptr);
        for (const SuggestItem &artist : m_artistFound) {
            auto *chip = new AppChip(artist.title, next);
            chip->setObjectName(QStringLiteral("explore-artist-") + artist.id);
            // The artist is captured by value because the handler clears m_artistFound, which
            // would destroy an item held by reference.
            chip->setOnPressed([this, artist] {
                m_draft = m_draft.copyWith({.fArtist = artist.id});
                m_pickedArtistName = artist.title;
                m_artistFound.clear();
                refresh();
            });
            next->layout()->addWidget(chip);
        }
    } else if (m_artistQuery.trimmed().size() >= SheetTokens::artistMinLength) {
        next = filterSheetNote(QString(l10n.exploreFacetNoMatch).arg(QString(l10n.exploreArtist)));
        next->setObjectName(QStringLiteral("explore-artist-none"));
    }
    filterSheetSwap(m_artistSlot, m_artistResults, next);
}

// Runs on each edit by the user. It stops the pending timer and raises the generation, so neither
// a lookup still waiting nor one already sent can bring back results for the old text. A long
// enough query then restarts the timer.
void ExploreFilterSheet::artistQueryChanged(const QString &text)
{
    m_artistQuery = text;
    m_debounce->stop();
    m_artistFailed = false;
    // Too short to look up: matches and spinner are dropped, and no request is scheduled.
    if (text.trimmed().size() < SheetTokens::artistMinLength) {
        ++m_lookupGeneration;
        m_artistFound.clear();
        m_artistLoading = false;
        refresh();
        return;
    }
    // The spinner appears at once, although the request waits for typing to pause. Loading ranks
    // above the matches in refreshArtist, so the old ones are hidden meanwhile.
    m_artistLoading = true;
    ++m_lookupGeneration;
    refresh();
    m_debounce->start(SheetTokens::artistDebounce);
}

// Asks for suggestions and keeps the people among them. The query is taken by value so that it
// survives the wait. The generation is the one current at sending: if it was 4 and a keystroke has
// since raised it to 5, the answer is dropped and the newer lookup decides what is shown.
QCoro::Task<void> ExploreFilterSheet::lookUpArtists(Self self, int generation, QString query)
{
    QList<SuggestItem> found;
    bool failed = false;
    try {
        auto request = self->m_suggest.suggest(query);
        found = co_await std::move(request);
    } catch (const AppException &) {
        failed = true;
    }
    // A late answer (the sheet closed, or a newer keystroke) is dropped.
    if (!self || generation != self->m_lookupGeneration)
        co_return;
    self->m_artistLoading = false;
    // On failure the found list is empty as well, and the flag makes refreshArtist show the error
    // instead of the no-match note.
    self->m_artistFailed = failed;
    self->m_artistFound.clear();
    for (const SuggestItem &item : found)
        if (item.type == SuggestType::person)
            self->m_artistFound.append(item);
    self->refresh();
}

// Reads the thumbs and not the draft, so the text follows the slider. The "any" button is offered
// just when the range is narrowed.
void ExploreFilterSheet::refreshYear()
{
    if (!m_year)
        return;
    const bool any = m_year->slider->start() <= m_year->min && m_year->slider->end() >= m_year->max;
    m_year->any->setVisible(!any);
    m_year->text->setText(yearRangeText(m_year->slider->start(), m_year->slider->end(), m_year->min, m_year->max));
}

// The wording for display, with spaces and the language's digits: 1990 and 1999 read "1990 -
// 1999". A single year is shown with both ends, where yearValue stores it once.
QString ExploreFilterSheet::yearRangeText(double start, double end, int min, int max)
{
    if (start <= min && end >= max)
        return QString(appLocalizations().exploreYearAny);
    return localizeDigits(QString::number(std::lround(start)) + QStringLiteral(" - ") + QString::number(std::lround(end)),
                          appLocalizations());
}

QString ExploreFilterSheet::ratingRangeText(double low, double high, int min, int max)
{
    if (low <= min && high >= max)
        return QString(appLocalizations().exploreRatingAny);
    return localizeDigits(ratingText(low) + QStringLiteral(" - ") + ratingText(high), appLocalizations());
}

void ExploreFilterSheet::refreshRating()
{
    if (!m_rating)
        return;
    m_rating->text->setText(
        ratingRangeText(m_rating->slider->start(), m_rating->slider->end(), m_rating->min, m_rating->max));
}

// Clears the facets in the draft and the state kept outside it. Search texts and expanded sections
// of the tag facets are left as they are.
void ExploreFilterSheet::reset()
{
    m_draft = ExploreFacetBar::clearAllFacets(m_draft);
    // Stopping the timer covers a lookup that has not been sent yet; the raised generation covers
    // one whose answer is still on its way.
    m_debounce->stop();
    ++m_lookupGeneration;
    m_artistQuery.clear();
    m_artistFound.clear();
    m_artistLoading = false;
    m_artistFailed = false;
    m_pickedArtistName.clear();
    // The field exists only once an artist section has been built. Clearing it from code does not
    // run artistQueryChanged, which is why the search state is reset by hand above.
    if (m_artistField)
        m_artistField->clear();
    // The sliders go back to their full range too, so the sheet never shows a range it
    // would not apply.
    for (std::optional<RangeSection> *range : {&m_year, &m_rating})
        if (*range)
            (*range)->slider->setValues((*range)->min, (*range)->max);
    refresh();
}

}
