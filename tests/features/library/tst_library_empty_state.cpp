/*
 * Checks the library's empty state: when it offers an action button, where its column sits in a
 * wide window, and that keyboard and mouse each fire the action once. Presses are counted in a
 * local variable that the action's lambda captures by reference, so the widget has to be gone
 * before that variable is. The last test draws the state once per language row, with the layout
 * direction switched for the whole application, and writes the picture to a file.
 */
#include "core/focus/DpadTraversalPolicy.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/states/LibraryEmptyState.h"
#include "platform/glass/controls/GlassLabel.h"
#include "ScopedLanguage.h"
#include "Screenshots.h"

#include <QApplication>
#include <QTest>

using namespace zel;
using namespace zel::test;

class LibraryEmptyStateTest : public QObject {
    Q_OBJECT
private slots:
    // A style of -1 marks the rows without a button; it is never compared, because the test
    // returns first.
    void actionAppearsOnlyWithLabelAndCallback_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("withCallback");
        QTest::addColumn<bool>("prominent");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("style");
        // This row and the next differ in the prominent flag alone, which turns the button from
        // secondary into primary.
        QTest::newRow("label and callback, prominent") << "Browse" << true << true << true << int(AppButtonStyle::primary);
        QTest::newRow("label and callback") << "Browse" << true << false << true << int(AppButtonStyle::secondary);
        QTest::newRow("label without callback") << "Browse" << false << true << false << -1;
        QTest::newRow("callback without label") << "" << true << true << false << -1;
    }
    // A button needs both a label that is not empty and a callback that is set; prominence cannot
    // make up for a missing one.
    void actionAppearsOnlyWithLabelAndCallback()
    {
        QFETCH(QString, label);
        QFETCH(bool, withCallback);
        QFETCH(bool, prominent);
        QFETCH(bool, shown);
        QFETCH(int, style);
        int pressed = 0;
        // The nullptr branch becomes an empty std::function, which is how an action without a
        // callback is expressed.
        LibraryEmptyStateAction action{label, withCallback ? std::function<void()>([&] { ++pressed; }) : nullptr,
                                       GlassGlyph::search, prominent};
        LibraryEmptyState state(GlassGlyph::inbox, QStringLiteral("No playlists"), QStringLiteral("Make one."), action);
        QCOMPARE(state.actionButton() != nullptr, shown);
        // There is no button in these rows, so the checks below would dereference null.
        if (!shown)
            return;
        QCOMPARE(int(state.actionButton()->effectiveStyle()), style);
        QCOMPARE(state.actionButton()->width(), LibraryEmptyStateTokens::actionWidth);
    }

    void columnIsCappedAndCentredAndTheActionAnswersSelect()
    {
        ScopedLanguage language(QStringLiteral("en"));
        int pressed = 0;
        // Declared after pressed, so the window and the state it owns are destroyed before the
        // counter their action refers to.
        QWidget window;
        DpadTraversalPolicy::install(&window);
        window.resize(1000, 500);
        auto *state = new LibraryEmptyState(GlassGlyph::inbox, QStringLiteral("Nothing saved"),
                                            QStringLiteral("Items you save appear here, ready to play offline."),
                                            {QStringLiteral("Explore"), [&] { ++pressed; }, GlassGlyph::search, true},
                                            &window);
        // The window has no layout, so the state is stretched by hand to the full 1000 by 500.
        state->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *title = state->findChild<GlassLabel *>(QStringLiteral("library-empty:title"));
        QVERIFY(title);
        QWidget *column = title->parentWidget();
        QVERIFY(column->width() <= LibraryEmptyStateTokens::maxWidth);
        // The column's place is mapped into the state's coordinates, since its own position is
        // relative to its parent.
        const QRect box(column->mapTo(state, QPoint()), column->size());
        // One pixel of slack covers integer rounding: a column 400 wide at x 300 has its QRect
        // centre at 499, while half of 1000 is 500.
        QVERIFY(qAbs(box.center().x() - state->width() / 2) <= 1);
        QCOMPARE(title->textFont().weight(), QFont::Bold);

        state->actionButton()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(state->actionButton(), Qt::Key_Return);
        // Exactly one: a button acting on both the press and the release of the key would give 2.
        QCOMPARE(pressed, 1);
        QTest::mouseClick(state->actionButton(), Qt::LeftButton);
        QCOMPARE(pressed, 2);
    }

    void screenshots_data() { addLanguageRows(); }
    void screenshots()
    {
        QFETCH(QString, language);
        ScopedLanguage scoped(language);
        const bool fa = language == "fa";
        // Set before the state is built and put back at the end, because the direction belongs to
        // the application and not to this widget.
        QApplication::setLayoutDirection(fa ? Qt::RightToLeft : Qt::LeftToRight);
        LibraryEmptyState state(GlassGlyph::playlist, fa ? QStringLiteral("هنوز فهرست پخشی ندارید") : QStringLiteral("No playlists yet"),
                                fa ? QStringLiteral("فهرست‌های پخش شما اینجا نمایش داده می‌شوند.")
                                   : QStringLiteral("Playlists you make show up here."),
                                {fa ? QStringLiteral("ساخت فهرست پخش") : QStringLiteral("New playlist"), [] {},
                                 GlassGlyph::add, true});
        state.resize(600, 420);
        state.show();
        QVERIFY(QTest::qWaitForWindowExposed(&state));
        // The state has no parent and sets no direction here, so it should follow the
        // application's.
        QCOMPARE(state.layoutDirection(), fa ? Qt::RightToLeft : Qt::LeftToRight);
        QVERIFY(zel::test::writeScreenshot(state.grab(), QStringLiteral("library-empty-state-%1.png").arg(language)));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

QTEST_MAIN(LibraryEmptyStateTest)
#include "tst_library_empty_state.moc"
