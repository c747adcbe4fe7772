/*
 * Exercises the button kit through what a user or a screen reader meets: size hints, clicks, keys,
 * colours, badges, accessible names and long presses. Most tests build a control, set its state
 * through its setters and read the result back at once. Surroundings come from outside the
 * control: text scale and form factor are provided on the parent window, language by a scoped
 * object that must outlive the checks, and time by a fake clock. Presses are counted by small
 * lambdas, so a test can tell an ignored press from a repeated one.
 */
#include "core/focus/FormFactor.h"
#include "core/widgets/buttons/AppButton.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/buttons/AppIconButton.h"
#include "core/widgets/buttons/AppTextButton.h"
#include "core/widgets/buttons/Badges.h"
#include "core/widgets/buttons/CountBadge.h"
#include "core/widgets/KitSupport.h"
#include "core/widgets/LongPress.h"
#include "FakeClock.h"
#include "platform/glass/GlassScopes.h"
#include "platform/glass/painting/GlassTheme.h"
#include "ScopedLanguage.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTest>

using namespace zel;

namespace {

// Gives the name assistive technology would read. Qt owns the interface, so it must not be deleted
// here.
QString accessibleName(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// The state is a copy taken at the moment of the call; ask again after changing the widget.
QAccessible::State accessibleState(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->state();
}

}

class KitButtonsTest : public QObject {
    Q_OBJECT
private slots:
    // The visual height is what scales; the box is the size hint around it, in whole pixels and at
    // least 44 high here.
    void buttonHeightFollowsTheTextScaleWithinLimits_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<AppButtonSize>("size");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<int>("boxHeight");
        // A scale below 1 does not shrink the button: 0.8 counts as 1, so 44 stays 44.
        QTest::newRow("regular at 0.8 stays 44") << 0.8 << AppButtonSize::regular << 44.0 << 44;
        QTest::newRow("regular at 1") << 1.0 << AppButtonSize::regular << 44.0 << 44;
        // The scale 2 is cut to 1.3, and 44 × 1.3 = 57.2; the box rounds up to 58 so that nothing
        // is clipped.
        QTest::newRow("regular at 2 caps at 1.3") << 2.0 << AppButtonSize::regular << 57.2 << 58;
        // The button is drawn 36 high, but its box keeps the 44 minimum for touch.
        QTest::newRow("small at 1 sits in a 44 box") << 1.0 << AppButtonSize::small << 36.0 << 44;
        // The large button starts from 52, and 52 × 1.1 = 57.2, which again needs a box of 58.
        QTest::newRow("large at 1.1") << 1.1 << AppButtonSize::large << 57.2 << 58;
    }
    void buttonHeightFollowsTheTextScaleWithinLimits()
    {
        QFETCH(qreal, scale);
        QFETCH(AppButtonSize, size);
        QFETCH(qreal, height);
        QFETCH(int, boxHeight);
        QWidget window;
        // The scale is set on the window, and the button picks it up as its child.
        TextScale::provide(&window, scale);
        auto *button = new AppButton(QStringLiteral("Play"), &window);
        button->setSize(size);
        // Compared with a tolerance, as products such as 44 × 1.3 are not exact in binary.
        QVERIFY(qFuzzyCompare(button->visualHeight(), height));
        QCOMPARE(button->sizeHint().height(), boxHeight);
    }

    void disabledAndLoadingButtonsIgnoreClicksAndSayLoading_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("loadingText");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Loading");
        QTest::newRow("fa") << QStringLiteral("fa") << QStringLiteral("در حال بارگذاری");
    }
    void disabledAndLoadingButtonsIgnoreClicksAndSayLoading()
    {
        QFETCH(QString, language);
        QFETCH(QString, loadingText);
        test::ScopedLanguage scoped(language);
        QWidget window;
        window.resize(300, 200);
        // It is given no action, and that alone makes it disabled; setEnabled is not called.
        auto *disabled = new AppButton(QStringLiteral("Save"), &window);
        auto *loading = new AppButton(QStringLiteral("Save"), &window);
        loading->move(0, 60);
        int presses = 0;
        loading->setOnPressed([&] { ++presses; });
        window.show();

        QTest::mouseClick(disabled, Qt::LeftButton);
        QVERIFY(!disabled->isInteractive());
        QVERIFY(accessibleState(disabled).disabled);
        QCOMPARE(accessibleName(disabled), QStringLiteral("Save"));

        // Shows first that the button does work, so a count that stands still below is due to
        // loading.
        QTest::mouseClick(loading, Qt::LeftButton);
        QCOMPARE(presses, 1);
        QCOMPARE(accessibleName(loading), QStringLiteral("Save"));
        // While loading, neither the mouse nor Return may reach the action, so the count must stay
        // at 1.
        loading->setLoading(true);
        QTest::mouseClick(loading, Qt::LeftButton);
        loading->setFocus();
        QTest::keyClick(loading, Qt::Key_Return);
        QCOMPARE(presses, 1);
        QVERIFY(accessibleState(loading).disabled);
        // The loading text replaces the label in the accessible name, in the language in force.
        QCOMPARE(accessibleName(loading), loadingText);
        QCOMPARE(QAccessible::queryAccessibleInterface(loading)->role(), QAccessible::Button);
        // The action set before loading is kept, so one more click brings the count to 2.
        loading->setLoading(false);
        QTest::mouseClick(loading, Qt::LeftButton);
        QCOMPARE(presses, 2);
    }

    // Return, Enter and Space act on the press, once per press: the same press arriving
    // twice before its release starts nothing more.
    void anActivationKeyActsOncePerPress_data()
    {
        QTest::addColumn<QString>("events"); // p: press, r: release, f: focus comes back
        QTest::addColumn<int>("activations");
        QTest::newRow("press and release") << "pr" << 1;
        // The second press comes with no release between, so it counts as the same press.
        QTest::newRow("the same press twice") << "ppr" << 1;
        QTest::newRow("two presses") << "prpr" << 2;
        // The first release never arrives. Focus coming back must forget the held key, or the
        // second press would be taken for a repeat and the count would stay at 1.
        QTest::newRow("released elsewhere, pressed again") << "pfpr" << 2;
    }
    void anActivationKeyActsOncePerPress()
    {
        QFETCH(QString, events);
        QFETCH(int, activations);
        QWidget window;
        window.resize(300, 200);
        auto *play = new AppButton(QStringLiteral("Play"), &window);
        int presses = 0;
        play->setOnPressed([&] { ++presses; });
        window.show();
        for (const QChar step : events) {
            if (step == u'f') {
                // Sent straight to the button, so it sees a focus-in without the focus having to
                // move anywhere.
                QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
                QApplication::sendEvent(play, &focusIn);
                continue;
            }
            const QEvent::Type type = step == u'r' ? QEvent::KeyRelease : QEvent::KeyPress;
            // The event does not carry the auto-repeat flag, so the button has to remember by
            // itself that the key is down.
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(play, &key);
        }
        QCOMPARE(presses, activations);
    }

    void buttonColoursFollowStyleAndTint_data()
    {
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<AppButtonStyle>("style");
        QTest::addColumn<QColor>("foreground");
        // No style is set in these rows: a valid tint alone makes the button primary. This one's
        // luminance is about 0.03, so its text is white.
        QTest::newRow("dark tint: primary, white text") << QColor(0x1A, 0x23, 0x7E) << AppButtonStyle::primary << QColor(Qt::white);
        // The luminance here is about 0.76, so the text turns black.
        QTest::newRow("light tint: primary, black text") << QColor(0xFF, 0xE0, 0x82) << AppButtonStyle::primary << QColor(Qt::black);
        // A default QColor is invalid and stands for no tint. The expected colour is from the dark
        // theme, which a button without a parent falls back on.
        QTest::newRow("no tint: secondary") << QColor() << AppButtonStyle::secondary
                                            << GlassTheme::simple(GlassBrightness::dark).onSurface;
    }
    void buttonColoursFollowStyleAndTint()
    {
        QFETCH(QColor, tint);
        QFETCH(AppButtonStyle, style);
        QFETCH(QColor, foreground);
        AppButton button(QStringLiteral("Go"));
        button.setTint(tint);
        QCOMPARE(button.effectiveStyle(), style);
        QCOMPARE(button.foregroundColour(), foreground);
    }

    // Without a tint, the style has to be set by hand to get a primary button, and its text is
    // black.
    void anUntintedPrimaryButtonHasBlackText()
    {
        AppButton button(QStringLiteral("Go"));
        button.setStyle(AppButtonStyle::primary);
        QCOMPARE(button.foregroundColour(), QColor(Qt::black));
        // Changing the style on the same button must change the colour at once, with nothing kept
        // from the primary style.
        button.setStyle(AppButtonStyle::destructive);
        QCOMPARE(button.foregroundColour(), GlassTheme::simple(GlassBrightness::dark).destructive);
    }

    void iconButtonBadgesAndWhatTheyRead_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("badgeText");
        QTest::newRow("en 0: no badge") << "en" << 0 << "Downloads" << "";
        QTest::newRow("en 1") << "en" << 1 << "Downloads, 1 item" << "1";
        QTest::newRow("en 3") << "en" << 3 << "Downloads, 3 items" << "3";
        // The badge is cut to 99+ while the spoken name keeps the full count.
        QTest::newRow("en 100") << "en" << 100 << "Downloads, 100 items" << "99+";
        QTest::newRow("fa 0: no badge") << "fa" << 0 << "دانلودها" << "";
        // The name uses Persian digits and the Persian comma, while the badge text keeps Latin
        // digits.
        QTest::newRow("fa 3") << "fa" << 3 << "دانلودها، ۳ مورد" << "3";
        QTest::newRow("fa 100") << "fa" << 100 << "دانلودها، ۱۰۰ مورد" << "99+";
    }
    void iconButtonBadgesAndWhatTheyRead()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, name);
        QFETCH(QString, badgeText);
        test::ScopedLanguage scoped(language);
        const QString label = language == u"fa" ? QStringLiteral("دانلودها") : QStringLiteral("Downloads");
        AppIconButton button(GlassGlyph::download, label);
        button.setOnPressed([] {});
        button.setBadgeCount(count);
        QCOMPARE(accessibleName(&button), name);
        QCOMPARE(QAccessible::queryAccessibleInterface(&button)->role(), QAccessible::Button);
        // At 0 there is no badge, so the empty text in those rows is not compared.
        if (count > 0)
            QCOMPARE(CountBadge::textFor(count), badgeText);
        // The badge sits 2 outside the button's top end corner.
        if (count > 0) {
            // The button has no layout to size it, so it takes its own hint before the rectangles
            // are read.
            button.resize(button.sizeHint());
            QCOMPARE(button.badgeRect().top(), button.buttonRect().top() - 2);
            QCOMPARE(button.badgeRect().right(), button.buttonRect().right() + 2);
        }
    }

    // An icon button keeps its label and adds the loading text after it, whereas AppButton
    // replaces the name. Its label is the only thing that says what the icon does.
    void loadingIconButtonsReadLoadingAfterTheirLabel()
    {
        test::ScopedLanguage scoped(QStringLiteral("en"));
        AppIconButton button(GlassGlyph::play, QStringLiteral("Play"));
        button.setOnPressed([] {});
        button.setLoading(true);
        QCOMPARE(accessibleName(&button), QStringLiteral("Play, Loading"));
        // It has an action, so loading alone is what makes it refuse input.
        QVERIFY(!button.isInteractive());
    }

    void everyTapTargetIsAtLeast48OnATelevision()
    {
        QWidget window;
        // The second argument puts the window in television mode, which raises the minimum target
        // from 44 to 48.
        FormFactorScope::provide(&window, true);
        PlatformHitTargets::install(&window);
        QCOMPARE(minTapTargetOf(&window), 48.0);
        auto *button = new AppButton(QStringLiteral("A"), &window);
        // The small size is used because it is the one that would fall below the minimum if the
        // hint did not enforce it.
        button->setSize(AppButtonSize::small);
        auto *icon = new AppIconButton(GlassGlyph::close, QStringLiteral("Close"), &window);
        icon->setSize(AppButtonSize::small);
        auto *text = new AppTextButton(QStringLiteral("More"), &window);
        auto *chip = new AppChip(QStringLiteral("Rock"), &window);
        for (QWidget *control : QList<QWidget *>{button, icon, text, chip}) {
            // Width matters as much as height, as short labels such as A could leave a narrow
            // target. On failure the class name tells which control it was.
            QVERIFY2(control->sizeHint().width() >= 48 && control->sizeHint().height() >= 48,
                     control->metaObject()->className());
        }
        // The controls were made in television mode, so the hint has to follow the scope when it
        // changes and not keep its first value.
        FormFactorScope::provide(&window, false);
        QCOMPARE(icon->sizeHint(), QSize(44, 44));
    }

    void aRemovableChipOffersDelete()
    {
        test::ScopedLanguage scoped(QStringLiteral("fa"));
        AppChip chip(QStringLiteral("راک"));
        int removed = 0;
        chip.setOnPressed([] {});
        chip.setOnRemove([&] { ++removed; });
        chip.setSelected(true);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(&chip);
        // A selected chip is reported as checked, which is how a screen reader learns of the
        // selection.
        QVERIFY(node->state().checked);
        QAccessibleActionInterface *actions = node->actionInterface();
        // The action carries the Persian word for delete, so its name follows the app's language,
        // and the call below must use the same word.
        QVERIFY(actions->actionNames().contains(QStringLiteral("حذف")));
        actions->doAction(QStringLiteral("حذف"));
        QCOMPARE(removed, 1);
    }

    void passiveBadgesReadAsOneLabel()
    {
        test::ScopedLanguage scoped(QStringLiteral("en"));
        AppBadge badge(QStringLiteral("Premium"));
        // A badge cannot be pressed, so it must not present itself as a button.
        QCOMPARE(QAccessible::queryAccessibleInterface(&badge)->role(), QAccessible::Grouping);
        QCOMPARE(accessibleName(&badge), QStringLiteral("Premium"));
        AdvisoryChip advisory(QStringLiteral("Drug Use"));
        // The name read out differs from the text passed in: the second word is in lower case.
        QCOMPARE(accessibleName(&advisory), QStringLiteral("Drug use"));
    }

    void aLongPressIsNoClick_data()
    {
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("longPresses");
        QTest::newRow("tap") << 200 << false << 1 << 0;
        // Exactly 500 ms already counts as a long press, and the release after it must not also
        // click.
        QTest::newRow("held") << 500 << false << 0 << 1;
        // 600 ms would be long enough, but leaving the button first cancels the long press, and a
        // release outside is no click either.
        QTest::newRow("dragged off first") << 600 << true << 0 << 0;
    }
    void aLongPressIsNoClick()
    {
        QFETCH(int, heldMs);
        QFETCH(bool, leaves);
        QFETCH(int, clicks);
        QFETCH(int, longPresses);
        // Time passes here through advance(), so the holds need no real waiting.
        test::FakeClock clock;
        QWidget window;
        auto *button = new AppButton(QStringLiteral("Play"), &window);
        int pressed = 0;
        int held = 0;
        button->setOnPressed([&] { ++pressed; });
        LongPress::attach(button, [&] { ++held; });
        window.show();
        const QPoint inside(10, 10);
        QTest::mousePress(button, Qt::LeftButton, {}, inside);
        // Must come before the clock moves, or the long press would fire while the pointer is
        // still inside.
        if (leaves)
            QTest::mouseMove(button, QPoint(-30, -30));
        clock.advance(std::chrono::milliseconds(heldMs));
        QTest::mouseRelease(button, Qt::LeftButton, {}, leaves ? QPoint(-30, -30) : inside);
        QCOMPARE(pressed, clicks);
        QCOMPARE(held, longPresses);
        // The button must not be left looking pressed, even when the long press has used up the
        // release.
        QVERIFY(!button->isDown());

        // A right click asks for the same; a replaced long press runs only the new action,
        // and an empty one takes it away.
        int replaced = 0;
        // Attaching again replaces the first action: held must keep its count while replaced goes
        // to 1.
        LongPress::attach(button, [&] { ++replaced; });
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inside, button->mapToGlobal(inside));
        QApplication::sendEvent(button, &rightClick);
        QCOMPARE(held, longPresses);
        QCOMPARE(replaced, 1);
        // An empty action removes the long press, so the 800 ms hold below ends as an ordinary
        // click and adds one to pressed.
        LongPress::attach(button, nullptr);
        QTest::mousePress(button, Qt::LeftButton, {}, inside);
        clock.advance(std::chrono::milliseconds(800));
        QTest::mouseRelease(button, Qt::LeftButton, {}, inside);
        QCOMPARE(replaced, 1);
        QCOMPARE(pressed, clicks + 1);
    }

    void onColourIsWhiteOnDarkAndBlackOnLight_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("on");
        QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
        // Its luminance is about 0.13, well under the threshold, so white is chosen despite the
        // strong red and blue.
        QTest::newRow("brand purple") << QColor(0xAE, 0x02, 0xCC) << QColor(Qt::white);
        // The threshold lies between these two greys (luminance 0.279 and 0.341).
        QTest::newRow("grey 0x90 is dark") << QColor(0x90, 0x90, 0x90) << QColor(Qt::white);
        QTest::newRow("grey 0xA0 is light") << QColor(0xA0, 0xA0, 0xA0) << QColor(Qt::black);
    }
    void onColourIsWhiteOnDarkAndBlackOnLight()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, on);
        QCOMPARE(onColorFor(colour), on);
    }
};

QTEST_MAIN(KitButtonsTest)
#include "tst_kit_buttons.moc"
