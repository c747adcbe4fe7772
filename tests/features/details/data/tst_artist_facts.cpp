#include "core/models/details/ArtistFacts.h"

#include <QJsonArray>
#include <QTest>

using namespace zel;

class ArtistFactsTest : public QObject {
    Q_OBJECT
private slots:
    void linksAdmitOnlyHttpAddressesWithAHost_data()
    {
        QTest::addColumn<QJsonValue>("type");
        QTest::addColumn<QJsonValue>("url");
        QTest::addColumn<QString>("wantType"); // empty: refused
        QTest::addColumn<QString>("wantUrl");
        QTest::newRow("number type, padded address")
            << QJsonValue(7) << QJsonValue(QStringLiteral("  https://example.org/a  ")) << QStringLiteral("website")
            << QStringLiteral("https://example.org/a");
        QTest::newRow("type trimmed and lowered") << QJsonValue(QStringLiteral(" Wikipedia "))
                                                  << QJsonValue(QStringLiteral("http://w.example/x"))
                                                  << QStringLiteral("wikipedia") << QStringLiteral("http://w.example/x");
        QTest::newRow("ftp") << QJsonValue() << QJsonValue(QStringLiteral("ftp://example.org/")) << QString() << QString();
        QTest::newRow("mail") << QJsonValue() << QJsonValue(QStringLiteral("mailto:a@example.org")) << QString() << QString();
        QTest::newRow("no host") << QJsonValue() << QJsonValue(QStringLiteral("https:///path")) << QString() << QString();
        QTest::newRow("script") << QJsonValue() << QJsonValue(QStringLiteral("javascript:alert(1)")) << QString() << QString();
        QTest::newRow("not text") << QJsonValue() << QJsonValue(5) << QString() << QString();
    }
    void linksAdmitOnlyHttpAddressesWithAHost()
    {
        QFETCH(QJsonValue, type);
        QFETCH(QJsonValue, url);
        QFETCH(QString, wantType);
        QFETCH(QString, wantUrl);
        const auto link = ArtistLink::tryParse(type, url);
        QCOMPARE(link.has_value(), !wantType.isEmpty());
        if (link) {
            QCOMPARE(link->type(), wantType);
            QCOMPARE(link->url(), wantUrl);
        }
    }

    void emptyFactsWriteNothingAndFullFactsRoundTrip()
    {
        QCOMPARE(ArtistFacts{}.toJson(), QJsonObject());
        QVERIFY(ArtistFacts::fromJson(QJsonObject()).isEmpty());

        ArtistFacts facts;
        facts.externalIds = {{QStringLiteral("musicbrainz"), QStringLiteral("abc")}};
        facts.links = {*ArtistLink::tryParse(QJsonValue(), QStringLiteral("https://example.org"))};
        facts.aliases = {QStringLiteral("The Band")};
        facts.country = QStringLiteral("IR");
        facts.kind = ArtistKind::group;
        facts.formed = QStringLiteral("1999");
        facts.bioGenerated = true;
        facts.genres = {QStringLiteral("rock")};
        facts.bioEn = QStringLiteral("Formed in 1999.");
        const QJsonObject json = facts.toJson();
        QCOMPARE(ArtistFacts::fromJson(json), facts);
        QCOMPARE(qHash(ArtistFacts::fromJson(json)), qHash(facts));
        QVERIFY(!json.contains(QLatin1String("born")));
    }

    void unexpectedTypesAreSkippedNeverFatal()
    {
        const QJsonObject json{
            {QStringLiteral("externalIds"), QJsonObject{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), 2}}},
            {QStringLiteral("links"),
             QJsonArray{QJsonObject{{QStringLiteral("url"), QStringLiteral("https://ok.example")}}, QStringLiteral("text"),
                        QJsonObject{{QStringLiteral("url"), QStringLiteral("ftp://no.example")}}}},
            {QStringLiteral("aliases"), QJsonArray{QStringLiteral("x"), QString(), 3}},
            {QStringLiteral("country"), QString()},
            {QStringLiteral("kind"), QStringLiteral("Person")},
            {QStringLiteral("bioGenerated"), QStringLiteral("true")},
            {QStringLiteral("genres"), QStringLiteral("rock")},
        };
        const ArtistFacts facts = ArtistFacts::fromJson(json);
        QCOMPARE(facts.externalIds, (QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("1")}}));
        QCOMPARE(facts.links.size(), 1);
        QCOMPARE(facts.aliases, QStringList{QStringLiteral("x")});
        QVERIFY(!facts.country);
        QVERIFY(!facts.kind);
        QVERIFY(!facts.bioGenerated);
        QVERIFY(facts.genres.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ArtistFactsTest)
#include "tst_artist_facts.moc"
