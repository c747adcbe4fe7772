// test-needs: session-bus display
// test-runs: long, 7 rows a part
#include "KeyFlows.h"
#include "PersianWording.h"
#include "ScriptedService.h"
#include "WholeApp.h"
#include "WholeAppSteps.h"
#include "l10n/AppLocalizations.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>

using namespace zel::test;

// What the running program shows and what a screen reader says on its pages read in
// the language chosen: Persian in Persian digits and marks, English in its own; and a
// title page opened again from search starts at its top.
class LanguageMarksTest : public QObject {
    Q_OBJECT

private slots:
    // Each row opens a page (and a sheet on it) as a signed-in member of the sample
    // catalogue; every text shown and every control's spoken name is checked, and what
    // the row is about must be among them: the filter chips, the prices, a film's and a
    // series' facts, the profiles' names.
    void everyPageReadsInItsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("opener");   // a control whose Return opens what is checked
        QTest::addColumn<QString>("controls"); // the start of the object names that must show
        QTest::addColumn<QString>("text");     // a pattern one shown text must match
        for (const char *language : {"en", "fa"}) {
            const auto row = [language](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", language, name) << QString::fromLatin1(language);
            };
            row("filter chips") << "/explore?tab=tracks" << "explore-filters-button" << "explore-facet-mood-" << "";
            row("prices") << "/premium" << "" << "" << "\\$";
            row("film facts") << "/movie/mv1" << "" << "detail-action:play" << "";
            row("series facts") << "/series/sr1" << "" << "detail-action:play" << "";
            row("album tracks") << "/album/al1" << "" << "detail-action:play" << "";
            row("profile names") << "/profiles" << "" << "" << "";
        }
    }
    void everyPageReadsInItsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, location);
        QFETCH(QString, opener);
        QFETCH(QString, controls);
        QFETCH(QString, text);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QVERIFY2(signInToSampleByKeys(app), app.lastState().dump().constData());
        app.open(location);
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.location() == location; }),
                 app.lastState().dump().constData());
        if (!opener.isEmpty())
            QVERIFY2(activate(app, Control::named(opener)), app.lastState().dump().constData());

        // Every shown control, with what it shows and what a reader hears.
        const auto lookAll = [&app] { return app.find({{"prefix", ""}}); };
        const auto showsControls = [&controls](const AppState &state) {
            if (controls.isEmpty())
                return !state.found().isEmpty();
            const QJsonArray found = state.found();
            return std::any_of(found.cbegin(), found.cend(), [&](const QJsonValue &control) {
                return control[QLatin1String("name")].toString().startsWith(controls);
            });
        };
        QVERIFY2(QTest::qWaitFor([&] { return showsControls(lookAll()); }), app.lastState().dump().constData());
        const AppState look = app.lastState();
        QStringList read;
        for (const QJsonValue &shown : look.json.value(QLatin1String("texts")).toArray())
            read << shown.toString();
        for (const QJsonValue &control : look.found())
            read << control[QLatin1String("text")].toString() << control[QLatin1String("spoken")].toString();
        if (!text.isEmpty())
            QVERIFY2(!read.filter(QRegularExpression(text)).isEmpty(), look.dump().constData());

        static const QRegularExpression persianDigit(QStringLiteral("[\\x{06F0}-\\x{06F9}]"));
        static const QRegularExpression amountBeforeDollar(QStringLiteral("[0-9]\\$"));
        for (const QString &words : std::as_const(read)) {
            const QString fault = language == QLatin1String("fa") ? persianWordingFault(words)
                                  : persianDigit.match(words).hasMatch() ? QStringLiteral("Persian digit in English")
                                  : amountBeforeDollar.match(words).hasMatch() ? QStringLiteral("$ after its amount")
                                                                              : QString();
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1: \"%2\"").arg(fault, words)));
        }
        // The filter sheet names its moods, languages and genres in the language shown.
        static const QRegularExpression latinLetter(QStringLiteral("[A-Za-z]"));
        for (const QJsonValue &control : look.found()) {
            const QString chip = control[QLatin1String("text")].toString();
            const QString name = control[QLatin1String("name")].toString();
            if (!name.startsWith(u"explore-facet-mood-") && !name.startsWith(u"explore-facet-language-")
                && !name.startsWith(u"explore-facet-genre-"))
                continue;
            QVERIFY2(language == QLatin1String("fa") ? !latinLetter.match(chip).hasMatch()
                                                     : !chip.isEmpty() && chip.at(0).isUpper(),
                     qPrintable(name + QStringLiteral(" reads ") + chip));
        }
        QCOMPARE(app.terminate(), 0);
    }

    // A song opened from Explore's results, walked down and left, opens at its top with
    // Play focused when it is opened from the results again.
    void aSongReopenedFromSearchOpensAtItsTop_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("fa") << QStringLiteral("fa");
    }
    void aSongReopenedFromSearchOpensAtItsTop()
    {
        QFETCH(QString, language);
        ScriptedService service; // never asked in sample mode
        QVERIFY(service.isReady());
        WholeApp app(service);
        const QString song = QStringLiteral("Tehran Nights");
        QVERIFY2(startSampleAtHome(app, language), app.lastState().dump() + app.output());
        QVERIFY2(searchInExplore(app, QStringLiteral("tehran")), app.lastState().dump().constData());
        const auto onPlay = [](const AppState &state) {
            return state.location().startsWith(u"/track/") && focusIs(state, QStringLiteral("detail-action:play"));
        };
        const auto backInView = [&app] {
            const QJsonArray back = app.find({{"name", "detail-back"}}).found();
            return !back.isEmpty() && back.first()[QLatin1String("in_view")].toBool();
        };
        QVERIFY2(activate(app, Control::startingWith(song)) && app.waitFor(onPlay), app.lastState().dump().constData());
        const QString results = QStringLiteral("/explore");
        // Down the page until its top has scrolled away.
        QVERIFY2(app.pressUntil(QStringLiteral("Down"), [&](const AppState &) { return !backInView(); }, 12),
                 app.lastState().dump().constData());
        app.press({QStringLiteral("Escape")});
        QVERIFY2(app.waitFor([&](const AppState &state) { return state.location().startsWith(results); }),
                 app.lastState().dump().constData());

        QVERIFY2(activate(app, Control::startingWith(song)) && app.waitFor(onPlay), app.lastState().dump().constData());
        QVERIFY2(app.lastState().focusInView(), app.lastState().dump().constData());
        QVERIFY2(backInView(), app.lastState().dump().constData());
        QCOMPARE(app.terminate(), 0);
    }

};

QTEST_GUILESS_MAIN(LanguageMarksTest)
#include "tst_language_marks.moc"
