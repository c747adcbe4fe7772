#pragma once

#include <QWidget>
#include <functional>

namespace zel {

class GlassSegmentedControl;

struct ExploreTabRowTokens {
    static constexpr qreal height = 44;
    static constexpr qreal labelSize = 14;
    static constexpr qreal maxScale = 1.3;
};

// The section tabs of the explore page on one glass segmented control: "Discover",
// then "You" (signed in only), the media tabs, and "Podcasts" when asked for. A key
// that is not a tab selects "Discover". The control is the one item "tabs" of the
// focus section "explore:tabs"; the arrows move along the tabs in reading order.
class ExploreTabRow : public QWidget {
    Q_OBJECT
public:
    ExploreTabRow(const QString &selected, bool signedIn, bool showPodcasts, std::function<void(const QString &)> onSelected,
                  QWidget *parent = nullptr);

    // The tabs in row order, "discover" first.
    static QStringList tabs(bool signedIn, bool showPodcasts);
    // The label of a tab key; a key that is no tab reads as itself.
    static QString label(const QString &tab);

    GlassSegmentedControl *control() const { return m_control; }
    QStringList shownTabs() const { return m_tabs; }

private:
    QStringList m_tabs;
    GlassSegmentedControl *m_control = nullptr;
};

}
