#include "core/l10n/BidiText.h"
#include "core/l10n/NumberFormatting.h"
#include "features/details/data/DetailFormatters.h"
#include "features/premium/widgets/PaywallPlans.h"
#include "l10n/AppLocalizations.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QTest>

using namespace zel;
using namespace std::chrono_literals;

namespace {

// Where a run of the text is drawn on one right-to-left line: the middle of the glyphs
// drawn for its characters.
struct DrawnLine {
    QTextLayout layout;
    QTextLine line;

    explicit DrawnLine(const QString &text) : layout(text)
    {
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        line = layout.createLine();
        line.setLineWidth(10'000);
        layout.endLayout();
    }

    qreal middleAt(qsizetype start, qsizetype length) const
    {
        QRectF box;
        for (const QGlyphRun &run : layout.glyphRuns(int(start), int(length)))
            box |= run.boundingRect();
        return box.center().x();
    }
    qreal middleOf(const QString &run) const { return middleAt(layout.text().indexOf(run), run.size()); }
};

}

class BidiTextTest : public QObject {
    Q_OBJECT
private slots:
    // Facts of a Persian header read from right to left in their given order, whatever
    // the direction of each: a Latin genre takes no Persian number into its run.
    void factsKeepTheirOrderInAPersianLine_data()
    {
        QTest::addColumn<QStringList>("facts");
        QTest::newRow("year, Latin genre, duration")
            << QStringList{QStringLiteral("۲۰۲۴"), QStringLiteral("Animation"), QStringLiteral("۹۰ دقیقه")};
        QTest::newRow("Latin genre, then a number") << QStringList{QStringLiteral("Animation"), QStringLiteral("۰"), QStringLiteral("۲۰۲۴")};
        QTest::newRow("Latin count, Persian date") << QStringList{QStringLiteral("۶۱۰K"), QStringLiteral("۱۲ مهر ۱۴۰۳")};
        QTest::newRow("Latin title among Persian")
            << QStringList{QStringLiteral("فیلم"), QStringLiteral("The Long Night 2"), QStringLiteral("۱۲ قسمت")};
    }
    void factsKeepTheirOrderInAPersianLine()
    {
        QFETCH(QStringList, facts);
        const DrawnLine drawn(joinIsolated(facts, u" · "));
        for (qsizetype i = 0; i + 1 < facts.size(); ++i)
            QVERIFY2(drawn.middleOf(facts[i]) > drawn.middleOf(facts[i + 1]), qPrintable(facts[i] + QStringLiteral(" | ") + facts[i + 1]));
    }

    // The Persian lines that hold numbers or Latin pieces, as the app writes them: each
    // shows its Persian form (Persian digits; Latin only where the text keeps it: the
    // compact count's suffix, the countdown's seconds, a currency code, a genre) and
    // reads from right to left in its pieces' order.
    void persianLinesReadInTheirOrder_data()
    {
        const AppLocalizations &fa = appLocalizationsFa();
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("movie header")
            << joinIsolated({localizeDigits(QStringLiteral("2024"), fa), QStringLiteral("Animation"),
                             formatVideoDuration(98min, fa)},
                            u" · ")
            << QStringList{QStringLiteral("۲۰۲۴"), QStringLiteral("Animation"), QStringLiteral("۱ ساعت ۳۸ دقیقه")};
        Plan monthly{.id = QStringLiteral("monthly"), .price = 1.5, .currency = QStringLiteral("USD"), .period = QStringLiteral("month")};
        QTest::newRow("price") << PaywallPlans::priceLabel(monthly, fa)
                               << QStringList{QStringLiteral("ماهانه"), QStringLiteral("USD ۱.۵")};
        QTest::newRow("monthly listeners") << fa.detailMonthlyListeners(formatCompactCount(2'400'000, fa))
                                           << QStringList{QStringLiteral("۲M"), QStringLiteral("شنونده ماهانه")};
        QTest::newRow("views") << joinIsolated({formatCompactCount(610'000, fa), QStringLiteral("۱۲ مهر ۱۴۰۳")}, u" · ")
                               << QStringList{QStringLiteral("۶۱۰K"), QStringLiteral("۱۲ مهر ۱۴۰۳")};
        QTest::newRow("countdown") << fa.playerNextEpisodeIn(5)
                                   << QStringList{QStringLiteral("قسمت بعدی تا"), QStringLiteral("۵"), QStringLiteral("ثانیه دیگر")};
        QTest::newRow("monthly price") << QString(fa.premiumBuiltInMonthlyPrice)
                                       << QStringList{QStringLiteral("ماهانه"), QStringLiteral("$۱.۵۰")};
        QTest::newRow("after the trial") << QString(fa.premiumTrialThen)
                                         << QStringList{QStringLiteral("پس از دوره آزمایشی، ماهانه"), QStringLiteral("$۱.۵۰")};
        QTest::newRow("sleep choice") << fa.playerSleepTimerMinutes(45) << QStringList{QStringLiteral("۴۵"), QStringLiteral("دقیقه")};
        QTest::newRow("short film") << joinIsolated({localizeDigits(QStringLiteral("2024"), fa), QStringLiteral("اکشن"),
                                                     formatVideoDuration(58s, fa)},
                                                    u" · ")
                                    << QStringList{QStringLiteral("۲۰۲۴"), QStringLiteral("اکشن"), QStringLiteral("۵۸ ثانیه")};
        QTest::newRow("version") << fa.gateVersion(isolateDirection(localizeDigits(QStringLiteral("0.1.0 (1)"), fa)))
                                 << QStringList{QStringLiteral("نسخه"), QStringLiteral("۰.۱.۰ (۱)")};
    }
    void persianLinesReadInTheirOrder()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        const DrawnLine drawn(text);
        for (const QString &piece : pieces)
            QVERIFY2(text.contains(piece), qPrintable(text + QStringLiteral(" lacks ") + piece));
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i)
            QVERIFY2(drawn.middleOf(pieces[i]) > drawn.middleOf(pieces[i + 1]), qPrintable(pieces[i] + QStringLiteral(" | ") + pieces[i + 1]));
    }

    // A Latin piece alone in a Persian line reads left to right, marks included: the
    // "@" of a handle before its name, a build number after its version.
    void aLatinPieceKeepsItsOwnOrder_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("handle") << "@premium.viewer" << "@" << "premium";
        QTest::newRow("version") << "0.1.0 (1)" << "0.1.0" << "(1)";
        QTest::newRow("e-mail") << "sara@example.com." << "sara" << ".";
        QTest::newRow("version in Persian digits") << QStringLiteral("۰.۱.۰ (۱)") << QStringLiteral("۰.۱.۰") << QStringLiteral("(۱)");
        QTest::newRow("price amount") << QStringLiteral("USD ۱.۵") << QStringLiteral("USD") << QStringLiteral("۱.۵");
    }
    void aLatinPieceKeepsItsOwnOrder()
    {
        QFETCH(QString, piece);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QString text = isolateDirection(piece);
        const DrawnLine drawn(text);
        // The second run is the last of its text, as a mark may occur in both.
        QVERIFY(drawn.middleOf(first) < drawn.middleAt(text.lastIndexOf(second), second.size()));
    }

    void emptyFactsAreLeftOut()
    {
        QCOMPARE(joinIsolated({QStringLiteral("a"), QStringLiteral(" "), QString(), QStringLiteral("b")}, u" · "),
                 isolateDirection(QStringLiteral("a")) + QStringLiteral(" · ") + isolateDirection(QStringLiteral("b")));
    }
};

QTEST_MAIN(BidiTextTest)
#include "tst_bidi_text.moc"
