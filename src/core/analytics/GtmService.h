#pragma once

namespace zel {

// The tag-manager start-up step: there is no tag manager on this platform.
struct GtmService {
    static void init() {}
};

}
