// test-needs: session-bus display
#include "KeyFlows.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "app/startup/WindowPlacement.h"
#include "l10n/AppLocalizations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace zel::test;

namespace {

// Runs the whole app in sample mode at its smallest window size and asks it where controls lie.
// The test starts, shrinks the window, signs in, then opens Explore and Premium in turn, judging
// each by the "whole_in_view" flag of the control found. A search with no match or several gives
// an empty object, whose missing flag reads as false, so an absent or ambiguous control fails the
// test.
QJsonObject shown(WholeApp &app, const QJsonObject &sought)
{
    const QJsonArray found = app.find(sought).found();
    return found.size() == 1 ? found.first().toObject() : QJsonObject();
}

QRect rectOf(const QJsonObject &control)
{
    const QJsonArray rect = control.value("rect").toArray();
    return rect.size() == 4 ? QRect(rect[0].toInt(), rect[1].toInt(), rect[2].toInt(), rect[3].toInt()) : QRect();
}

}

// The smallest window the app allows shows its pages whole, in either language: every
// tab of Explore's tab row (signed in, so "You" is one of them), and on the Premium page
// what premium includes, above the footer once the keys have gone on to it.
class SmallestWindowWholeTest : public QObject {
    Q_OBJECT

private slots:
    void everyTabAndEveryPerkIsSeen_data() { addLanguageRows(); }
    void everyTabAndEveryPerkIsSeen()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        // The size the app reports back is compared, so the later checks can't pass in a window
        // that stayed larger.
        QCOMPARE(app.resize(zel::WindowPlacementTokens::smallest).windowSize(), zel::WindowPlacementTokens::smallest);
        const zel::AppLocalizations &texts = shownTexts(app);
        QVERIFY2(signInToSampleByKeys(app), app.lastState().dump().constData());

        app.open(QStringLiteral("/explore?tab=podcasts"));
        QVERIFY2(app.waitFor([](const AppState &state) { return state.location().startsWith("/explore"); }),
                 app.lastState().dump().constData());
        const QJsonObject tabs = shown(app, {{"name", "explore-tab-row"}});
        QVERIFY2(tabs.value("whole_in_view").toBool(), QJsonDocument(tabs).toJson().constData());

        app.open(QStringLiteral("/premium"));
        const Control cta = Control::named(QStringLiteral("paywall-cta"));
        QVERIFY2(app.waitFor([&](const AppState &) { return !app.find(cta.sought).found().isEmpty(); }),
                 app.lastState().dump().constData());
        QVERIFY2(walkTo(app, cta), app.lastState().dump().constData());
        // Looked up only after the walk to the button, since moving the focus can scroll the page
        // and change what is in view.
        const QJsonObject heading = shown(app, {{"text", QString(texts.premiumWhatYouGet)}, {"any", true}});
        const QJsonObject lastPerk = shown(app, {{"text", QString(texts.premiumPerkUnlocked)}, {"any", true}});
        const QRect footerTop = rectOf(shown(app, cta.sought));
        QVERIFY2(heading.value("whole_in_view").toBool() && lastPerk.value("whole_in_view").toBool(),
                 QJsonDocument(QJsonArray{heading, lastPerk}).toJson().constData());
        // QRect::bottom() is y + height - 1: a perk at y 500 and 20 high ends at 519, and passes
        // above a button starting at 520. If the button isn't found, its null rectangle has top 0,
        // which a perk in view can't end above.
        QVERIFY2(rectOf(lastPerk).bottom() < footerTop.top(), app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(SmallestWindowWholeTest)
#include "tst_smallest_window_whole.moc"
