/*
 * Answers searches from a fixed list of records and recognises one particular search request. Both
 * functions parse the raw request target through queryOf(), so they read parameters in the same
 * way, whatever their order.
 */
#include "ScriptedSearch.h"

#include "ScriptedService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace zel::test {
namespace {

QString kindOfTab(const QString &tab)
{
    static const QHash<QString, QString> kinds{{"tracks", "song"},     {"albums", "album"},   {"movies", "movie"},
                                               {"series", "series"},   {"artists", "artist"}, {"podcasts", "podcast"}};
    // A tab outside the table, "you" among them, gives an empty kind, which the search takes as no
    // results.
    return kinds.value(tab);
}

QUrlQuery queryOf(const QByteArray &target)
{
    const qsizetype mark = target.indexOf('?');
    return QUrlQuery(mark < 0 ? QString() : QString::fromUtf8(target.mid(mark + 1)));
}

}

bool isYouTabProbe(const QByteArray &target)
{
    const QUrlQuery query = queryOf(target);
    // "/search?tab=you&page_size=3&q=fox" matches; with page_size=20 it does not.
    return target.startsWith("/search?") && query.queryItemValue("tab") == QLatin1String("you")
        && query.queryItemValue("page_size") == QLatin1String("3");
}

void serveSearch(ScriptedService &service, const QJsonArray &catalogue)
{
    // The handler holds its own copy of the catalogue, so changing the caller's array later does
    // not alter the answers.
    service.route("/search", ScriptedService::Access::anyone, [catalogue](const RecordedRequest &request) {
        const QUrlQuery query = queryOf(request.target);
        // Full decoding turns "50%25" into "50%" before it is compared with titles. An empty query
        // matches any title of the kind.
        const QString q = query.queryItemValue("q", QUrl::FullyDecoded);
        const QString kind = kindOfTab(query.queryItemValue("tab"));
        QJsonArray items;
        for (const QJsonValue &record : catalogue) {
            const QJsonObject item = record.toObject();
            if (!kind.isEmpty() && item.value("content_type").toString() == kind
                && item.value("title").toString().contains(q, Qt::CaseInsensitive))
                items.append(item);
        }
        // The page numbers are only echoed: items holds all the matches, and total is their count,
        // whichever page was asked for.
        const QJsonObject meta{{"total", items.size()},
                               {"page", query.queryItemValue("page").toInt()},
                               {"page_size", query.queryItemValue("page_size").toInt()}};
        return ScriptedResponse::json(
            QJsonDocument(QJsonObject{{"items", items}, {"meta", meta}}).toJson(QJsonDocument::Compact));
    });
}

}
