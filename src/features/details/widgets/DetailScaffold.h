#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace zel {

class DetailHero;
class PageTitle;

// What a page puts under its hero, for one column or for two.
struct DetailBody {
    QList<QWidget *> oneColumn;
    QList<QWidget *> side;
    QList<QWidget *> main;
};

// The frame of every detail page: a scroll view holding the hero, the body (centred,
// at most 1120 wide; one column, or a 320 side column at the start edge beside the
// main one) and a bottom gap, over a backdrop tinted by the item's art seed, with a
// back button at the page's top start corner. The body is built again only when the
// column decision changes.
class DetailScaffold : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString documentTitle;
        QString storageKey;
        qint64 artSeed = 0;
        DetailHero *hero = nullptr;
        std::function<DetailBody(bool twoColumn)> body;
        std::function<void()> onBack;
    };

    explicit DetailScaffold(Options options, QWidget *parent = nullptr);

    QScrollArea *scrollArea() const { return m_scroll; }
    DetailHero *hero() const { return m_options.hero; }
    bool isTwoColumn() const { return m_twoColumn.value_or(false); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildBody(bool twoColumn);
    void placeBack();

    Options m_options;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_back = nullptr;
    std::optional<bool> m_twoColumn;
};

}
