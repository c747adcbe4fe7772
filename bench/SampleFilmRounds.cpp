#include "SampleFilmRounds.h"

#include "KeyFlows.h"
#include "ScriptedService.h"
#include "SmokeRun.h"
#include "WholeApp.h"

#include <cstdio>
#include <functional>
#include <utility>

namespace zel::bench {

using test::AppState;
using test::Control;

namespace {

struct SampleTitle {
    const char *id;
    const char *name;
};

// The sample films and the first season of the series near the top of Home, where the
// arrows reach them without scrolling past other rails.
constexpr SampleTitle films[] = {{"mv3", "A Garden in Shiraz"}, {"mv5", "Letters from Yazd"}};
constexpr SampleTitle series{"sr1", "Neon Tide"};
constexpr const char *episodes[] = {"sr1-s1e1", "sr1-s1e2", "sr1-s1e3"};
// Home builds its rails as they come into view: up to the hero (Home gives the focus
// back to the card left, which may lie below the title), then down the rails until the
// title's card (which names the title first) shows. A rail's "See All" at the trailing edge has nothing
// below it: the arrows go back along the rail's header first.
bool showOnHome(test::WholeApp &app, const SampleTitle &title)
{
    const QJsonObject card{{"prefix", QString::fromUtf8(title.name)}};
    // Into the page from the navigation first.
    if (app.state().focus().value(QLatin1String("nav")).toBool())
        app.press({"Right"});
    app.pressUntil("Up", [](const test::AppState &state) { return state.focusName() == QLatin1String("home:hero"); }, 16);
    for (int press = 0; press < 16; ++press) {
        if (!app.find(card).found().isEmpty())
            return true;
        const QString before = app.lastState().focusName() + app.lastState().focusText();
        const AppState after = app.press({"Down"});
        if (after.focusName() + after.focusText() == before)
            app.press({"Left"});
    }
    return false;
}

// Long enough for the picture to show and libmpv to fill its buffers; a smoke run only
// waits until the title plays.
const qint64 playedMs = sized<qint64>(4000, 1);

}

bool SampleFilmRounds::startAtHome()
{
    m_app.setSampleMode();
    m_app.setReturningUser();
    const auto atHome = [](const AppState &state) { return state.started() && state.location() == "/"; };
    // Films play for a member: the sample account on its free trial, then back Home.
    // Signed in, the sidebar's account entry names the user.
    const QString account = QString(test::ScriptedService::email).section(u'@', 0, 0) + QStringLiteral(", open profile");
    return m_app.start() && m_app.waitFor(atHome) && test::enterCredentialsByKeys(m_app)
           && m_app.waitFor([&](const AppState &state) { return state.shows(account); })
           && m_app.pressUntil("Escape", atHome, 5) && test::activateByKeys(m_app, "Premium")
           && m_app.waitFor([](const AppState &state) { return state.location() == "/premium"; })
           && test::activateByKeys(m_app, "Start 3-Month Free Trial")
           && m_app.waitFor([](const AppState &state) { return state.shows("Manage"); })
           && test::goToSection(m_app, "Home", "/");
}

bool SampleFilmRounds::browseOnce()
{
    const std::pair<const char *, std::function<bool()>> steps[] = {
        {"home", [&] { return test::goToSection(m_app, "Home", "/"); }},
        {"film", [&] { return playFilm(); }},
        {"episode", [&] { return playEpisode(); }},
    };
    for (const auto &[name, step] : steps) {
        if (step())
            continue;
        ++m_failedSteps;
        std::fprintf(stderr, "step \"%s\" failed at %s: %s\n", name, qPrintable(m_app.lastState().location()),
                     m_app.lastState().dump().left(600).constData());
        // Back towards Home, where one Escape more would leave the program.
        m_app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 3);
        break;
    }
    ++m_round;
    return m_app.isRunning();
}

bool SampleFilmRounds::playFilm()
{
    const SampleTitle &film = films[m_round % std::size(films)];
    if (!showOnHome(m_app, film) || !test::activate(m_app, Control::startingWith(QString::fromUtf8(film.name)))
        || !m_app.waitFor([](const AppState &state) { return test::focusIs(state, "detail-action:play"); }))
        return false;
    m_app.press({"Return"});
    return playAWhileAndLeave(film.id);
}

bool SampleFilmRounds::playEpisode()
{
    const char *episode = episodes[m_round % std::size(episodes)];
    if (!test::goToSection(m_app, "Home", "/") || !showOnHome(m_app, series)
        || !test::activate(m_app, Control::startingWith(QString::fromUtf8(series.name)))
        || !m_app.waitFor([](const AppState &state) { return state.location().contains(QLatin1String(series.id)); })
        || !test::activate(m_app, Control::named(QStringLiteral("episode-tile:") + QString::fromUtf8(episode))))
        return false;
    return playAWhileAndLeave(episode);
}

bool SampleFilmRounds::playAWhileAndLeave(const char *itemId)
{
    const QString id = QString::fromUtf8(itemId);
    if (!m_app.waitFor([&](const AppState &state) { return test::playsPast(state, id, playedMs); }))
        return false;
    // Escape closes the full player (the picture passes it on; a countdown to the next
    // episode takes the first), then leaves the page for Home.
    if (!m_app.pressUntil("Escape", [](const AppState &state) { return !state.playback().value("open").toBool(); }, 3))
        return false;
    return m_app.pressUntil("Escape", [](const AppState &state) { return state.location() == "/"; }, 4);
}

}
