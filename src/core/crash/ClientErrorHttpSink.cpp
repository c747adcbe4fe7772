/*
 * Turns a crash error into a scrubbed JSON report and posts it, with limits on how many go out. A
 * report passes the pause, the process limit and the duplicate check in that order, is counted,
 * and only then is built and posted; the answer decides whether the count stands. The counters,
 * the pause and the network manager live in one shared state object. The coroutines hold that
 * object themselves, so a post under way can finish after the sink is gone.
 */
#include "ClientErrorHttpSink.h"

#include "base/Clock.h"
#include "base/NetworkGate.h"
#include "ClientErrorScrubber.h"
#include "CrashError.h"
#include "core/network/AcceptLanguage.h"
#include "core/network/ApiBody.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace zel {

class ClientErrorSinkState {
public:
    // Deletes through the event loop, because a reply or timer may be released while one of its
    // own signals is still being delivered.
    struct DeleteLater {
        void operator()(QObject *object) const
        {
            if (object)
                object->deleteLater();
        }
    };

    QString platform;
    std::optional<QString> appVersion;
    QString apiBase;
    CrashReportContextProvider context;
    std::unique_ptr<QNetworkAccessManager, DeleteLater> network{new GatedNetworkAccessManager};
    // Holds the reports in flight as well as the answered ones. It changes together with
    // sentCount, so the count equals the size of this set.
    QSet<QString> sentFingerprints;
    int sentCount = 0;
    int consecutiveRateLimits = 0;
    // Stays set after the pause has passed; recordOn compares it with the clock and does not clear
    // it.
    std::optional<QDateTime> backOffUntil;
};

namespace {

using std::chrono::seconds;

constexpr seconds kSinkFirstBackOff{60};
constexpr seconds kSinkLongestBackOff{30 * 60};
// Bounds the shift in backOff. The half-hour ceiling takes effect earlier, at exponent 5, where 60
// s * 32 = 1920 s exceeds 1800 s.
constexpr int kSinkLargestBackOffExponent = 10;

// Two errors count as the same when type, message and the first three non-blank stack lines agree;
// deeper frames and indentation make no difference. The null character between the parts keeps "a"
// + "bc" apart from "ab" + "c".
QString errorFingerprint(const CrashError &error, const QString &message, const std::optional<QString> &stack)
{
    QStringList parts{error.type, message};
    if (stack) {
        for (const QString &line : stack->split(QLatin1Char('\n'))) {
            // Type and message fill two places, so five parts mean three stack lines.
            if (parts.size() == 5)
                break;
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty())
                parts << trimmed;
        }
    }
    return parts.join(QChar(u'\0'));
}

// A context value goes out only in its expected shape: anything else could be data.
std::optional<QString> contextValue(const std::optional<QString> &value, const QRegularExpression &shape,
                                    qsizetype limit)
{
    if (!value || value->size() > limit || !shape.match(*value).hasMatch())
        return std::nullopt;
    return value;
}

// The body's keys in their documented order.
OrderedJsonFields reportFields(const ClientErrorSinkState &state, const CrashError &error, const QString &message,
                               const std::optional<QString> &stack)
{
    // The shapes leave out characters that could carry user data: "/movie/7" passes, while
    // "/movie/7?q=x" fails on the question mark and the field is omitted.
    static const QRegularExpression routeShape(QStringLiteral("^/[A-Za-z0-9/:._-]*$"));
    static const QRegularExpression requestIdShape(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._:-]{7,127}$"));
    static const QRegularExpression sessionIdShape(QStringLiteral("^[A-Za-z0-9_-]{8,64}$"));
    static const QRegularExpression localeShape(QStringLiteral("^[A-Za-z]{2,3}(?:[_-][A-Za-z0-9]{2,8}){0,2}$"));

    OrderedJsonFields fields{{QStringLiteral("platform"), state.platform},
                                             {QStringLiteral("message"), message}};
    if (stack)
        fields.append({QStringLiteral("stack_trace"), truncateCodeUnits(*stack, ClientErrorHttpSink::kStackTraceLimit)});
    if (state.appVersion)
        fields.append({QStringLiteral("app_version"), *state.appVersion});
    fields.append({QStringLiteral("occurred_at"), appClock().now().toUTC().toString(Qt::ISODateWithMs)});
    fields.append({QStringLiteral("fatal"), error.fatal});
    const CrashReportContext context = state.context ? state.context() : CrashReportContext{};
    const std::pair<QString, std::optional<QString>> optional[] = {
        {QStringLiteral("route_template"), contextValue(context.routeTemplate, routeShape, 200)},
        {QStringLiteral("request_id"), contextValue(context.requestId, requestIdShape, 128)},
        {QStringLiteral("session_id"), contextValue(context.sessionId, sessionIdShape, 64)},
        {QStringLiteral("locale"), contextValue(context.locale, localeShape, 16)},
    };
    for (const auto &[key, value] : optional) {
        if (value)
            fields.append({key, *value});
    }
    return fields;
}

// A positive number of seconds from the service wins; a missing header, a date, zero or a negative
// number falls back to doubling. Refusals in a row then wait 60, 120, 240 s and so on. Either way
// the wait ends at 30 minutes, so an announced 7200 becomes 1800.
void backOff(ClientErrorSinkState &state, const QByteArray &retryAfter)
{
    ++state.consecutiveRateLimits;
    bool isNumber = false;
    const qlonglong announced = retryAfter.trimmed().toLongLong(&isNumber);
    seconds wait{};
    if (isNumber && announced > 0) {
        wait = seconds(announced);
    } else {
        const int exponent = std::clamp(state.consecutiveRateLimits - 1, 0, kSinkLargestBackOffExponent);
        wait = kSinkFirstBackOff * (1LL << exponent);
    }
    wait = std::min(wait, kSinkLongestBackOff);
    state.backOffUntil = appClock().now().addSecs(wait.count());
}

// The status of the answer, or nothing when none came in time.
QCoro::Task<std::optional<std::pair<int, QByteArray>>> postReport(std::shared_ptr<ClientErrorSinkState> state,
                                                                  QByteArray body)
{
    QNetworkRequest request(QUrl(state->apiBase + QStringLiteral("/client-errors")));
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept-Language", appAcceptLanguage());
    // Redirects are followed within the same origin only, so a report is not carried on to another
    // host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    using Reply = std::unique_ptr<QNetworkReply, ClientErrorSinkState::DeleteLater>;
    const Reply reply(state->network->post(request, body));
    bool timedOut = false;
    const std::unique_ptr<ClockTimer, ClientErrorSinkState::DeleteLater> timer(appClock().createTimer().release());
    // Aborting finishes the reply, which resumes the co_await below. The flag is needed because an
    // aborted reply may already have a status from its headers.
    QObject::connect(timer.get(), &ClockTimer::timeout, reply.get(), [&timedOut, raw = reply.get()] {
        timedOut = true;
        raw->abort();
    });
    timer->start(ClientErrorHttpSink::kRequestTimeout);
    co_await reply.get();
    timer->stop();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut || !status.isValid())
        co_return std::nullopt;
    co_return std::make_pair(status.toInt(), reply->rawHeader("retry-after"));
}

// State and error are taken by value: the coroutine outlives the call, so references to the
// caller's objects could dangle after the first suspension.
QCoro::Task<void> recordOn(std::shared_ptr<ClientErrorSinkState> state, CrashError error)
{
    if (state->backOffUntil && appClock().now() < *state->backOffUntil)
        co_return;
    if (state->sentCount >= ClientErrorHttpSink::kReportLimit)
        co_return;
    // Scrubbing has to come before cutting: a JSON secret that lost its closing quote to the limit
    // would no longer match the scrubber's pattern.
    const QString message =
        truncateCodeUnits(scrubClientErrorText(error.message), ClientErrorHttpSink::kMessageLimit);
    std::optional<QString> stack;
    if (error.stackTrace)
        stack = scrubClientErrorText(*error.stackTrace);
    const QString fingerprint = errorFingerprint(error, message, stack);
    if (state->sentFingerprints.contains(fingerprint))
        co_return;
    // Counted before the wait, so that the same error raised while the post is in flight is
    // dropped and parallel reports cannot pass the limit together.
    state->sentFingerprints.insert(fingerprint);
    ++state->sentCount;

    const QByteArray body = orderedJsonText(reportFields(*state, error, message, stack));
    auto posting = postReport(state, body);
    const auto answer = co_await std::move(posting);
    if (!answer)
        co_return; // a report that got no answer stays counted
    if (answer->first == 429) {
        backOff(*state, answer->second);
        // Refused for now, not sent: the same error may be reported once the pause ends.
        state->sentFingerprints.remove(fingerprint);
        --state->sentCount;
    } else {
        // Any status other than 429 ends the row of refusals, server errors included; a report
        // without an answer leaves it as it was.
        state->consecutiveRateLimits = 0;
    }
}

}

QString truncateCodeUnits(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // With a limit of 2000 and a surrogate pair in units 1999 and 2000, counted from 0, the cut
    // would leave half a character, so 1999 units are kept. The check for a positive limit avoids
    // reading before the start.
    qsizetype kept = limit;
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept);
}

ClientErrorHttpSink::ClientErrorHttpSink(QString platform, std::optional<QString> appVersion, QString apiBase,
                                         CrashReportContextProvider context)
    : m_state(std::make_shared<ClientErrorSinkState>())
{
    m_state->platform = std::move(platform);
    m_state->appVersion = std::move(appVersion);
    // postReport appends a path that begins with a slash, so trailing ones are removed here,
    // several if need be.
    while (apiBase.endsWith(QLatin1Char('/')))
        apiBase.chop(1);
    m_state->apiBase = std::move(apiBase);
    m_state->context = std::move(context);
}

ClientErrorHttpSink::~ClientErrorHttpSink() = default;

QCoro::Task<void> ClientErrorHttpSink::record(const CrashError &error) { return recordOn(m_state, error); }

const std::optional<QDateTime> &ClientErrorHttpSink::backOffUntil() const { return m_state->backOffUntil; }

}
