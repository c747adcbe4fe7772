#pragma once

#include <QString>

namespace zel::test {

class ScriptedService;
class WholeApp;
struct AppState;

// An account shared with a child: "p1" Sara (adult) and "p2" Kian (kids). Sara's home
// leads with a film for adults only; Kian's feed is his own, and it also carries a
// title flagged explicit, which the app must keep from him.
struct ScriptedFamily {
    static inline const QString adultName = QStringLiteral("Sara");
    static inline const QString kidsName = QStringLiteral("Kian");
    static inline const QString kidsId = QStringLiteral("p2");
    static inline const QString adultTitle = QStringLiteral("Harbour Lights");
    static inline const QString kidsTitle = QStringLiteral("Little Fox");
    static inline const QString flaggedTitle = QStringLiteral("Midnight Heist");

    static void serve(ScriptedService &service);
    // Home as the child sees it: his title, none of the others.
    static bool showsKidsHome(const AppState &state);
    // Gives the installation an exit PIN, stored as the app stores the one a user sets.
    static void setExitPin(WholeApp &app, const QString &pin);
};

}
