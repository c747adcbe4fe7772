#pragma once

// Rounds of the sample catalogue's films and episodes, by keys alone, for the video
// soak: each round opens the next film from Home and plays it a few seconds in the full
// player, closes it, then opens the series and plays its next episode from the series
// page, and goes back Home. The films and episodes are taken in turn.
#include <cstddef>

namespace zel::test {
class WholeApp;
}

namespace zel::bench {

class SampleFilmRounds {
public:
    explicit SampleFilmRounds(test::WholeApp &app) : m_app(app) {}

    // Starts the program in sample mode as a returning user, signs in with the sample
    // account, starts its free trial and goes Home.
    bool startAtHome();
    // One round; a step the program did not follow is reported on stderr and counted,
    // and the round ends with Escape pressed towards Home. False when the program is gone.
    bool browseOnce();
    int failedSteps() const { return m_failedSteps; }

private:
    bool playFilm();
    bool playEpisode();
    // Waits until the item plays past a few seconds, then closes the full player with
    // Escape and goes back Home.
    bool playAWhileAndLeave(const char *itemId);

    test::WholeApp &m_app;
    std::size_t m_round = 0;
    int m_failedSteps = 0;
};

}
