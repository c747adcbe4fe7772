#pragma once

#include <QJsonArray>

namespace zel::test {

class ScriptedService;

// The service's search over a small catalogue of item records ("id", "title",
// "content_type", ...): GET /search answers the records of the tab's kind whose title
// holds the query, case ignored. The "You" tab holds nothing, as for an account with
// no history, so a first search settles on its content tab.
void serveSearch(ScriptedService &service, const QJsonArray &catalogue);

// Whether a request asked for the "You" tab's probe of a first search.
bool isYouTabProbe(const QByteArray &target);

}
