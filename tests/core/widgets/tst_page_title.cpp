#include "core/widgets/pages/PageTitle.h"

#include <QTest>
#include <QWidget>

using namespace zel;

class PageTitleTest : public QObject {
    Q_OBJECT
private slots:
    void brandsTheTitleWhileThePageLives()
    {
        QStringList shown;
        DocumentTitle::setSink([&shown](const QString &title) { shown.append(title); });
        QWidget shell;
        DocumentTitle base(&shell, QStringLiteral("base"));
        auto *page = new QWidget;
        auto *title = new PageTitle(page, QStringLiteral("پروفایل"));
        QCOMPARE(shown.last(), QStringLiteral("پروفایل — ZELVANTA"));
        title->setPageTitle(QStringLiteral("Profile"));
        QCOMPARE(shown.last(), QStringLiteral("Profile — ZELVANTA"));
        delete page; // the page is gone: its title goes with it
        QCOMPARE(shown.last(), QStringLiteral("base"));
        DocumentTitle::setSink({});
    }

    // The first page is often built before the window wires its title: the window
    // still shows that page's title, not the bare brand.
    void aSinkWiredLaterShowsTheTitleOnTop()
    {
        QWidget page;
        PageTitle title(&page, QStringLiteral("Home"));
        QStringList shown;
        DocumentTitle::setSink([&shown](const QString &text) { shown.append(text); });
        QCOMPARE(shown, QStringList{QStringLiteral("Home — ZELVANTA")});
        DocumentTitle::setSink({});
    }
};

QTEST_MAIN(PageTitleTest)
#include "tst_page_title.moc"
