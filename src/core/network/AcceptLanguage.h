#pragma once

#include <QByteArray>

namespace zel {

// The Accept-Language of requests to the service: the language the interface shows,
// so that the texts the service localises (rail titles, genres, moods) come back in it.
// Without it Qt sends the operating system's locale.
QByteArray appAcceptLanguage();

}
