/*
 * Shows a delete confirmation in a real window, once per language and theme row, and judges it by
 * focus, label sizes and rendered pixels. It grabs the window with Cancel focused and again with
 * the focus on Delete, and measures the frame's contrast from the two pictures. The dialog's
 * answer stays pending throughout and is collected only after Cancel is clicked, so that click has
 * to come before the wait.
 */
#include "core/focus/FocusFrameOverlay.h"
#include "core/focus/InputModality.h"
#include "core/l10n/ActiveLanguage.h"
#include "core/theme/AppFonts.h"
#include "core/widgets/sheets/AppDialog.h"
#include "l10n/AppLocalizations.h"
#include "platform/glass/controls/GlassLabel.h"
#include "platform/glass/painting/GlassTheme.h"
#include "platform/glass/surfaces/GlassOverlay.h"
#include "RenderedContrast.h"
#include "ScopedLanguage.h"
#include "Screenshots.h"

#include <QApplication>
#include <QTest>

using namespace zel;
using namespace zel::test;

// A confirmation that destroys something, as the library asks it before a playlist goes:
// it opens on Cancel, which wears the focus frame (not a mere tint) standing out of the
// dialog in both themes, and every line of its title and message shows whole.
class ConfirmDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(registerAppFonts()); }
    void init() { InputModality::instance().setKeyDriven(true); }
    // Runs after each row, even a failed one, so the setting on the shared instance does not leak
    // into the next.
    void cleanup() { InputModality::instance().setKeyDriven(std::nullopt); }

    void aDestructiveConfirmOpensOnCancelInItsFrameWithItsTextWhole_data() { addLanguageThemeRows(); }
    void aDestructiveConfirmOpensOnCancelInItsFrameWithItsTextWhole()
    {
        QFETCH(QString, language);
        QFETCH(GlassBrightness, brightness);
        ScopedLanguage scoped(language);
        // The font and direction the program gives each language.
        followLanguageSetting(scoped.settings);
        const AppLocalizations &texts = appLocalizationsFor(language);
        const GlassTheme theme = GlassTheme::simple(brightness);
        QWidget window;
        dressWindow(window, language, theme);
        window.resize(800, 600);
        window.show();
        // A widget reports focus only while its window is active, so the checks below depend on
        // this.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // Returns while the question is still open; the value of the chosen action becomes the
        // result awaited at the end.
        auto asking = AppDialog::show(&window, texts.libraryDeletePlaylistTitle(QStringLiteral("Road trip")),
                                      texts.libraryDeletePlaylistMessage,
                                      {GlassDialogAction{.label = texts.libraryCancel, .value = false},
                                       GlassDialogAction{.label = texts.buttonDelete, .destructive = true, .value = true}});
        auto *dialog = qobject_cast<GlassDialog *>(GlassOverlayHost::existing(&window)->top()->panel());
        QVERIFY(dialog);
        // Buttons stand in the order the actions were given: Cancel first, then Delete.
        QAbstractButton *cancel = dialog->actionButtons().at(0);
        QAbstractButton *remove = dialog->actionButtons().at(1);
        // Retries while events run, because the focus may arrive after the dialog is shown.
        QTRY_VERIFY(cancel->hasFocus());

        // A wrapped label needs heightForWidth at its actual width; anything lower cuts off a
        // line. Hidden labels are left out.
        for (const GlassLabel *label : dialog->findChildren<GlassLabel *>()) {
            if (label->isVisible())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(QStringLiteral("\"%1\" is cut: %2 high of %3")
                                        .arg(label->text())
                                        .arg(label->height())
                                        .arg(label->heightForWidth(label->width()))));
        }

        // Must be taken before the focus moves, as this is the picture that holds Cancel's frame.
        const QImage focused = window.grab().toImage();
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        zel::test::writeScreenshot(focused, QStringLiteral("confirm-dialog-%1.png").arg(tag));
        // Moving the focus to Delete leaves the dialog open, so the second picture shows the same
        // scene without Cancel's frame.
        remove->setFocus(Qt::OtherFocusReason);
        QVERIFY(!cancel->hasFocus());
        const QImage unfocused = window.grab().toImage();
        // Cancel's place in window coordinates, since both pictures are of the whole window.
        const QRect box(cancel->mapTo(&window, QPoint(0, 0)), cancel->size());
        const double ratio = focusFrameContrast(unfocused, focused, box);
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("Cancel's focus shows at %1:1").arg(ratio, 0, 'f', 2)));

        // Delete holds the focus here, yet the click on Cancel must decide the answer. Without a
        // click the wait below would not end.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(asking), QVariant(false));
    }
};

QTEST_MAIN(ConfirmDialogTest)
#include "tst_confirm_dialog.moc"
