#pragma once

#include <QCoroTask>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace zel {

class AppButton;

struct ExploreSortSelectorTokens {
    static constexpr int triggerMaxWidth = 220;
    static constexpr int menuWidth = 240;
    static constexpr qreal sortGlyph = 16;
    static constexpr qreal chevronGlyph = 12;
    static constexpr qreal chevronAlpha = 0.7;
    static constexpr int gap = 6;
    static constexpr int chevronGap = 4;
    static constexpr qreal labelSize = 15;
};

// The label of a sort key; "Relevance" for any key it does not know.
QString exploreResultSortLabel(const QString &sort);

// A button naming the current sort that opens a menu of the sorts the service offers,
// in its order; choosing one hands its key on and gives focus back to the button.
class ExploreSortSelector : public QWidget {
    Q_OBJECT
public:
    ExploreSortSelector(QStringList offered, const QString &current, std::function<void(const QString &)> onChanged,
                        QWidget *parent = nullptr);

    AppButton *trigger() const { return m_trigger; }

private:
    static QCoro::Task<void> openMenu(QPointer<ExploreSortSelector> self);

    QStringList m_offered;
    QString m_current;
    std::function<void(const QString &)> m_onChanged;
    AppButton *m_trigger = nullptr;
};

}
