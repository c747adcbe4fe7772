/*
 * Builds the app's route table and hands out the router that runs on it. createAppRouter puts the
 * routes of shellChildren inside the shell frame, sets onboarding beside them and adds the
 * not-found page. Small helpers turn a screen factory into a page builder, and they all end in
 * appPage, which settles the key and prepares focus once the widget exists. Some redirects call
 * back into AppRouteDependencies when they run, so whatever those callbacks refer to must live as
 * long as the router. appRouter prefers a router given to setAppRouter over the process's own.
 */
#include "AppRouter.h"

#include "app/back/PageKeys.h"
#include "app/shell/AppShellFrame.h"
#include "base/ProcessServices.h"
#include "core/data/ActiveProfile.h"
#include "core/focus/DpadInitialFocus.h"
#include "core/focus/FocusRoute.h"
#include "core/focus/FocusTree.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/storage/KeyValueStore.h"
#include "DeferredRoute.h"
#include "ExploreRedirects.h"
#include "features/auth/data/AppAuthRepository.h"
#include "features/auth/data/AuthRepository.h"
#include "features/auth/screens/AccountEditScreen.h"
#include "features/auth/screens/ForgotPasswordScreen.h"
#include "features/auth/screens/LoginScreen.h"
#include "features/auth/screens/PlaybackProfileScreen.h"
#include "features/auth/screens/ProfileEditorScreen.h"
#include "features/auth/screens/ProfileManagementScreen.h"
#include "features/auth/screens/ProfileScreen.h"
#include "features/auth/screens/RegisterScreen.h"
#include "features/auth/screens/ResetPasswordScreen.h"
#include "features/details/data/AppDetailRepository.h"
#include "features/details/screens/AlbumDetailScreen.h"
#include "features/details/screens/ArtistDetailScreen.h"
#include "features/details/screens/MovieDetailScreen.h"
#include "features/details/screens/PodcastDetailScreen.h"
#include "features/details/screens/SeriesDetailScreen.h"
#include "features/details/screens/TrackDetailScreen.h"
#include "features/devices/screens/DevicesScreen.h"
#include "features/downloads/screens/DownloadsScreen.h"
#include "features/explore/screens/ExploreRailScreen.h"
#include "features/explore/screens/ExploreScreen.h"
#include "features/home/data/AppHomeRepository.h"
#include "features/home/screens/HomeScreen.h"
#include "features/home/screens/HomeSectionScreen.h"
#include "features/library/screens/LibraryHubScreen.h"
#include "features/library/screens/LibrarySectionScreen.h"
#include "features/library/screens/PlaylistDetailScreen.h"
#include "features/library/widgets/AddToPlaylistSheet.h"
#include "features/onboarding/data/OnboardingState.h"
#include "features/onboarding/screens/OnboardingScreen.h"
#include "features/premium/widgets/AvatarPackPickerSheet.h"
#include "features/premium/widgets/PaywallSheet.h"
#include "features/releases/screens/ReleasesScreen.h"
#include "features/settings/screens/SettingsScreen.h"
#include "features/stubs/screens/NotFoundScreen.h"
#include "l10n/AppLocalizations.h"

namespace zel {
namespace {

using ScreenFactory = std::function<QWidget *(const RouteState &)>;

// This build has no separately loaded parts: every part is there as soon as asked for.
QCoro::Task<void> partInProgram() { co_return; }

PageBuilder ownPage(ScreenFactory screen)
{
    // Two steps are nested here: the outer function runs for a route state, the inner one when the
    // widget is wanted. The inner one holds copies of the factory and the state, because it can
    // run after the outer call has returned.
    return [screen](const RouteState &state) { return appPage([screen, state] { return screen(state); }, state); };
}

// Differs from ownPage in the key alone: uriPageKey(state) replaces the state's own page key, and
// the focus memory of the page goes by it too.
PageBuilder detailPage(ScreenFactory screen)
{
    return [screen](const RouteState &state) {
        return appPage([screen, state] { return screen(state); }, state, uriPageKey(state));
    };
}

PageBuilder deferredPage(const QString &label, ScreenFactory screen)
{
    // For appPage the DeferredRoute is the page, so the focus scope and the key sit on that
    // wrapper and not on the screen that it gets a factory for.
    return [label, screen](const RouteState &state) {
        return appPage([label, screen, state] { return new DeferredRoute(label, partInProgram, screen, state); },
                       state);
    };
}

// A music page whose tracks go into the profile's playlists through the library's sheet.
template<typename Page>
Page *withAddToPlaylist(Page *page)
{
    // The page comes back as the same pointer, so a call can wrap a new expression inside a route.
    // A type without setAddToPlaylist fails to compile here.
    page->setAddToPlaylist(AddToPlaylistSheet::show);
    return page;
}

// Gives ProfileScreen a plain task to wait for: it ends when the sheet's task ends, and a result
// of the sheet would not be passed on.
QCoro::Task<void> openPaywall(QWidget *context)
{
    auto showing = PaywallSheet::show(context);
    co_await std::move(showing);
}

// The redirects copy deps, since they run long after this call has returned. Child paths have no
// leading slash and continue the path of their parent. Among siblings a fixed segment stands
// before a parameter that would also match it.
QList<Route> shellChildren(const AppRouteDependencies &deps)
{
    // The sections that have a page; a new one must be added here or its address leads back to
    // "/library". Being static, the list outlives this call, and the redirect can use it without a
    // capture.
    static const QStringList librarySections{QStringLiteral("continue-watching"), QStringLiteral("watch-later"),
                                             QStringLiteral("likes"), QStringLiteral("playlists")};
    return {
        {.path = "/", .name = "home",
         .redirect = [deps](const RouteState &) -> std::optional<QString> {
             // No value means that the location stands. In this table only "/" asks for the flag,
             // so an address such as "/movie/5" opens without a detour through onboarding.
             if (deps.onboardingCompleted())
                 return std::nullopt;
             return QStringLiteral("/onboarding");
         },
         .page = ownPage([](const RouteState &) { return new HomeScreen(homeRepositoryOrBuiltIn()); })},
        {.path = "/home/section/:id", .name = "homeSection",
         .page = detailPage([](const RouteState &s) {
             // The repository is asked for when the screen is built, not when the table is made,
             // so a page opened later gets the one in force by then.
             return new HomeSectionScreen(s.pathParameter(QStringLiteral("id")), homeRepositoryOrBuiltIn());
         })},
        {.path = "/explore", .name = "explore", .redirect = exploreTypeRedirect,
         .page = detailPage([](const RouteState &s) { return new ExploreScreen(ExploreResultsFilter::fromUri(s.uri)); }),
         .children = {
             {.path = "results", .redirect = [](const RouteState &s) -> std::optional<QString> {
                  return exploreResultsRedirect(s);
              }},
             {.path = "rail",
              .redirect = [](const RouteState &s) -> std::optional<QString> {
                  // Only the bare "/explore/rail", which has no page of its own, is sent on. For
                  // "/explore/rail/new" the comparison fails, no redirect results and the child
                  // route can show its rail.
                  if (s.path() != QLatin1String("/explore/rail"))
                      return std::nullopt;
                  return QStringLiteral("/explore");
              },
              .children = {{.path = ":key", .name = "exploreRail",
                            .page = ownPage([](const RouteState &s) {
                                return new ExploreRailScreen(s.pathParameter(QStringLiteral("key")));
                            })}}},
             {.path = ":kind", .redirect = [](const RouteState &s) -> std::optional<QString> {
                  // This parameter route comes last because ":kind" would match "results" and
                  // "rail" as well.
                  return exploreKindRedirect(s);
              }},
         }},
        {.path = "/library", .name = "library", .page = ownPage([](const RouteState &) { return new LibraryHubScreen; }),
         .children = {
             // Before ":section", so that a playlist is never taken for a section.
             {.path = "playlist/:id", .name = "libraryPlaylist",
              .page = deferredPage("playlist_detail", [](const RouteState &s) {
                  return new PlaylistDetailScreen(s.pathParameter(QStringLiteral("id")));
              })},
             {.path = ":section", .name = "librarySection",
              .redirect = [](const RouteState &s) -> std::optional<QString> {
                  // "/library/likes" is in the list and stays; "/library/other" is not and ends at
                  // "/library", so the screen below is not built for an unknown section.
                  if (librarySections.contains(s.pathParameter(QStringLiteral("section"))))
                      return std::nullopt;
                  return QStringLiteral("/library");
              },
              .page = ownPage([](const RouteState &s) {
                  // The view options are read from the query, so the address alone decides how the
                  // section first appears.
                  return new LibrarySectionScreen(s.pathParameter(QStringLiteral("section")),
                                                  LibraryViewOptions::fromQuery(queryItems(s.uri)));
              })},
         }},
        {.path = "/track/:id", .name = "trackDetail",
         .page = detailPage([](const RouteState &s) {
             return withAddToPlaylist(new TrackDetailScreen(s.pathParameter(QStringLiteral("id")), detailRepositoryOrSample()));
         })},
        {.path = "/album/:id", .name = "albumDetail",
         .page = detailPage([](const RouteState &s) {
             return withAddToPlaylist(new AlbumDetailScreen(s.pathParameter(QStringLiteral("id")), detailRepositoryOrSample()));
         })},
        {.path = "/movie/:id", .name = "movieDetail",
         .page = detailPage([](const RouteState &s) { return new MovieDetailScreen(s.pathParameter(QStringLiteral("id")), detailRepositoryOrSample()); })},
        {.path = "/series/:id", .name = "seriesDetail",
         .page = detailPage([](const RouteState &s) { return new SeriesDetailScreen(s.pathParameter(QStringLiteral("id")), detailRepositoryOrSample()); })},
        {.path = "/artist/:id", .name = "artistDetail",
         .page = detailPage([](const RouteState &s) {
             return withAddToPlaylist(new ArtistDetailScreen(s.pathParameter(QStringLiteral("id")), detailRepositoryOrSample()));
         })},
        {.path = "/podcast/:id", .name = "podcastDetail",
         .page = detailPage([](const RouteState &s) { return new PodcastDetailScreen(s.pathParameter(QStringLiteral("id")), detailRepositoryOrSample()); })},
        {.path = "/premium", .name = "premium",
         .page = deferredPage("premium", [](const RouteState &) { return new PremiumScreen; })},
        {.path = "/auth", .name = "auth", .page = ownPage([](const RouteState &) { return new ProfileScreen(openPaywall); })},
        {.path = "/profile", .redirect = [deps](const RouteState &) -> std::optional<QString> {
             // The id is read when the redirect runs: with "p2" active, "/profile" becomes
             // "/profile/p2", and after a switch the same address leads to the other profile.
             return QStringLiteral("/profile/") + deps.activeProfileId();
         }},
        // The one way into a profile: opening this page makes the profile active, so the
        // PIN check for leaving a restricted profile belongs in front of this screen.
        {.path = "/profile/:id", .name = "profile",
         .page = deferredPage("playback_profile", [](const RouteState &state) {
             return new PlaybackProfileScreen(state.pathParameter(QStringLiteral("id")));
         })},
        {.path = "/auth/edit", .name = "accountEdit",
         .redirect = [deps](const RouteState &) -> std::optional<QString> {
             // The account page needs a session. Without one the user lands on "/auth", and the
             // edit screen is not created.
             if (deps.hasSession())
                 return std::nullopt;
             return QStringLiteral("/auth");
         },
         .page = deferredPage("account_edit",
                                [](const RouteState &) { return new AccountEditScreen(AvatarPackPickerSheet::show); })},
        {.path = "/profiles", .name = "profilesManage",
         .page = deferredPage("profile_management", [](const RouteState &) { return new ProfileManagementScreen; }),
         .children = {
             {.path = "new", .name = "profileCreate",
              .page = deferredPage("profile_editor", [](const RouteState &) { return new ProfileEditorScreen; })},
             {.path = ":id/edit", .name = "profileEdit",
              .page = deferredPage("profile_editor", [](const RouteState &state) {
                  // Creating and editing share one screen; the route "new" builds it without an
                  // id. The two paths cannot clash, as this one has a segment more.
                  return new ProfileEditorScreen(state.pathParameter(QStringLiteral("id")));
              })},
         }},
        {.path = "/settings", .name = "settings",
         .page = deferredPage("settings", [](const RouteState &state) { return new SettingsScreen(state.queryParameter("from")); })},
        {.path = "/downloads", .name = "downloads",
         .page = deferredPage("downloads", [](const RouteState &state) { return new DownloadsScreen(state.queryParameter("from")); })},
        {.path = "/devices", .name = "devices",
         .page = deferredPage("devices", [](const RouteState &state) { return new DevicesScreen(state.queryParameter("from")); })},
        {.path = "/releases", .name = "releases",
         .page = deferredPage("releases", [](const RouteState &state) { return new ReleasesScreen(state.queryParameter("from")); })},
        {.path = "/login", .name = "login",
         .page = ownPage([](const RouteState &state) { return new LoginScreen(state.queryParameter("from")); })},
        {.path = "/register", .name = "register",
         .page = deferredPage("register", [](const RouteState &state) { return new RegisterScreen(state.queryParameter("from")); })},
        {.path = "/forgot-password", .name = "forgotPassword",
         .page = deferredPage("forgot_password",
                              [](const RouteState &state) { return new ForgotPasswordScreen(state.queryParameter("from")); })},
        {.path = "/reset-password", .name = "resetPassword",
         .page = deferredPage("reset_password", [](const RouteState &state) {
             return new ResetPasswordScreen(state.queryParameter("from"), state.queryParameter("email"),
                                            state.queryParameter("token"));
         })},
    };
}

// Not owned. Null means that appRouter falls back on the process's router.
Router *g_router = nullptr;

}

// Looks at the session on each call and keeps no copy, so the answer follows a sign-in or
// sign-out.
bool appHasSession() { return appAuthRepository().currentSession().has_value(); }

QString currentActiveProfileId() { return activeProfileId().value(); }

Page appPage(std::function<QWidget *()> create, const RouteState &state, const QString &pageKey)
{
    // Every page takes focus on arrival; one that places its own got there first. A
    // page is a focus scope: arrows stay on it while it has a control that way. Its key
    // lets its sections remember where the focus was, for the next visit.
    const QString key = pageKey.isEmpty() ? state.pageKey() : pageKey;
    // A Page carries a recipe, not a widget: nothing is built until this function is called, and
    // each call builds a new widget. The key is captured by value because the function outlives
    // this call.
    return Page{key, [create = std::move(create), key] {
                    QWidget *page = create();
                    FocusTree::markScope(page);
                    // The same key names the page and its focus memory. With different keys a
                    // return to the page would look for the remembered place under the wrong name.
                    FocusRoutes::provide(page, FocusRoute{key});
                    DpadInitialFocus::attach(page);
                    // The widget leaves here as a bare pointer without a parent set at this point;
                    // whoever called the function takes it from there.
                    return page;
                }};
}

std::unique_ptr<Router> createAppRouter(AppRouteDependencies dependencies)
{
    RouterConfig config;
    config.routes = {
        {.shell = [] { return new AppShellFrame; }, .children = shellChildren(dependencies)},
        {.path = "/onboarding", .name = "onboarding",
         .page = ownPage([](const RouteState &) { return new OnboardingScreen; })},
    };
    // The unknown path is copied out of the state at once, while the title is looked up when the
    // page is built. Passing through appPage gives this page the same focus handling as the
    // others.
    config.errorPage = [](const RouteState &state) {
        return appPage([path = state.path()] { return new NotFoundScreen(appLocalizations().stubNotFoundTitle, path); },
                       state);
    };
    return std::make_unique<Router>(std::move(config));
}

Router &appRouter()
{
    // A router that was set wins before ProcessServices is asked, so in that case this call
    // neither creates the process's router nor loads the onboarding flag.
    if (g_router)
        return *g_router;
    // The first location resolves as the router is made, early in start-up: the stored
    // onboarding flag is read then, so a returning user is not sent to "/onboarding".
    return ProcessServices::get([] {
        loadOnboardingState(appPreferences());
        // The callback reads the flag anew each time, so once onboarding is completed "/" opens
        // without a new router. Dependencies not named here keep their defaults.
        return createAppRouter({.onboardingCompleted = [] { return onboardingCompleted().value(); }});
    });
}

// The caller keeps ownership and must set null, or another router, before destroying this one;
// appRouter would otherwise return a dangling reference.
void setAppRouter(Router *router) { g_router = router; }

}
