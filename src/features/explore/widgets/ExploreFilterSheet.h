#pragma once

#include "core/navigation/ExploreResultsFilter.h"
#include "features/explore/data/SearchFacet.h"
#include "features/explore/data/SuggestItem.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zel {

class AppButton;
class AppTextButton;
class ClockTimer;
class GlassLabel;
class GlassSlider;
class GlassTextField;
class SearchFacetsRepository;
class SuggestRepository;

struct ExploreFilterSheetTokens {
    static constexpr qreal maxHeightFraction = 0.7;
    static constexpr int sectionGap = 24;
    static constexpr int footerGap = 12;
    static constexpr int innerGap = 10;
    static constexpr int chipGap = 8;
    static constexpr int fieldHeight = 40;
    static constexpr int foldAbove = 12;
    static constexpr int artistMinLength = 2;
    static constexpr std::chrono::milliseconds artistDebounce{300};
    static constexpr qreal headerSize = 15;
    static constexpr qreal noteSize = 14;
    static constexpr qreal noteAlpha = 0.6;
    static constexpr qreal inactiveTrackAlpha = 0.24;
    static constexpr int spinnerSpace = 40;
    static constexpr int messageSpace = 24;
    static constexpr int maxDivisions = 2000;
};

// The filter sheet of the results: edits a draft of the filter's facets against the
// facets the service describes for the tab, and hands the draft back on "Show results".
// Nothing reaches the location before that.
class ExploreFilterSheet : public QWidget {
    Q_OBJECT
public:
    ExploreFilterSheet(const ExploreResultsFilter &filter, SearchFacetsRepository &facets, SuggestRepository &suggest,
                       QWidget *parent = nullptr);
    ~ExploreFilterSheet() override;

    // The edited filter, or none when the sheet is dismissed.
    static QCoro::Task<std::optional<ExploreResultsFilter>> show(QWidget *context, ExploreResultsFilter filter,
                                                                SearchFacetsRepository &facets,
                                                                SuggestRepository &suggest);

    // The options a tag section shows: all of them when there are at most 12, when
    // unfolded or while searching; else the first 12 and every chosen one further down.
    static QList<SearchFacetTagOption> visibleOptions(const QList<SearchFacetTagOption> &options,
                                                      const QSet<QString> &selected, bool expanded,
                                                      const QString &query, bool localize);
    // f_year for a year range: none at full range, "1999" for one year, "1990-1999".
    static std::optional<QString> yearValue(double start, double end, int min, int max);
    // A rating bound as written: whole numbers without decimals, others with one.
    static QString ratingText(double value);
    // What a range section shows of its range: "Any year" or "Any rating" at full range,
    // else "1990 - 1999" in the language's digits. A reader hears both ends always
    // ("1990 to 1999"), as the slider's number alone would say only one.
    static QString yearRangeText(double start, double end, int min, int max);
    static QString ratingRangeText(double low, double high, int min, int max);

    const ExploreResultsFilter &draft() const { return m_draft; }

signals:
    void showResults(const ExploreResultsFilter &draft);

private:
    struct TagSection {
        QString key;
        QList<SearchFacetTagOption> options;
        GlassLabel *count = nullptr;
        QWidget *chips = nullptr;
        QVBoxLayout *chipSlot = nullptr;
        AppTextButton *fold = nullptr;
    };
    struct RangeSection {
        int min = 0;
        int max = 0;
        GlassSlider *slider = nullptr;
        GlassLabel *text = nullptr;
        AppTextButton *any = nullptr;
    };
    using Self = QPointer<ExploreFilterSheet>;

    static QCoro::Task<void> loadFacets(Self self);
    static QCoro::Task<void> lookUpArtists(Self self, int generation, QString query);

    void buildSections(const QList<SearchFacet> &facets);
    QWidget *buildTagSection(const SearchFacet &facet);
    QWidget *buildArtistSection();
    QWidget *buildYearSection(const SearchFacet &facet);
    QWidget *buildRatingSection(const SearchFacet &facet);
    void refresh();
    void refreshTags(TagSection &section);
    void refreshArtist();
    void refreshYear();
    void refreshRating();
    void toggleOption(const QString &key, const QString &value);
    void artistQueryChanged(const QString &text);
    void reset();

    ExploreResultsFilter m_draft;
    SearchFacetsRepository &m_facets;
    SuggestRepository &m_suggest;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_placeholder = nullptr;
    AppButton *m_reset = nullptr;
    QList<TagSection> m_tags;
    QSet<QString> m_expanded;
    QHash<QString, QString> m_optionQueries;
    // The artist search.
    QWidget *m_artistResults = nullptr;
    QVBoxLayout *m_artistSlot = nullptr;
    GlassLabel *m_artistCount = nullptr;
    GlassTextField *m_artistField = nullptr;
    std::unique_ptr<ClockTimer> m_debounce;
    QString m_artistQuery;
    QList<SuggestItem> m_artistFound;
    bool m_artistLoading = false;
    bool m_artistFailed = false;
    QString m_pickedArtistName;
    int m_lookupGeneration = 0;
    std::optional<RangeSection> m_year;
    std::optional<RangeSection> m_rating;
};

}
