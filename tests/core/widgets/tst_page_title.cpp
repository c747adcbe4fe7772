#include "core/widgets/pages/PageTitle.h"

#include <QStackedWidget>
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

    // Pages the router keeps: the one on screen names the window, not the one built last;
    // a layer over them (the player) names it while it is up.
    void theShownPageNamesTheWindow()
    {
        QStringList shown;
        DocumentTitle::setSink([&shown](const QString &title) { shown.append(title); });
        QWidget window;
        auto *pages = new QStackedWidget(&window);
        auto *home = new QWidget;
        new PageTitle(home, QStringLiteral("Home"));
        pages->addWidget(home);
        window.show();
        auto *film = new QWidget;
        new PageTitle(film, QStringLiteral("Desert Runner"));
        pages->addWidget(film);
        pages->setCurrentWidget(film);
        QCOMPARE(shown.last(), QStringLiteral("Desert Runner — ZELVANTA"));
        pages->setCurrentWidget(home);
        QCOMPARE(shown.last(), QStringLiteral("Home — ZELVANTA"));

        auto *player = new QWidget(&window);
        auto *playing = new DocumentTitle(player, brandedTitle(QStringLiteral("Silent Harbor")));
        player->show();
        QCOMPARE(shown.last(), QStringLiteral("Silent Harbor — ZELVANTA"));
        playing->setTitle(brandedTitle(QStringLiteral("Orbit of Glass")));
        QCOMPARE(shown.last(), QStringLiteral("Orbit of Glass — ZELVANTA"));
        player->hide();
        QCOMPARE(shown.last(), QStringLiteral("Home — ZELVANTA"));
        DocumentTitle::setSink({});
    }
};

QTEST_MAIN(PageTitleTest)
#include "tst_page_title.moc"
