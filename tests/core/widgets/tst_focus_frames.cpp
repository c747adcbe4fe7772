/*
 * Lays out a list section, two sliders and a chip in one window and measures how well each one's
 * focus frame shows, for every language and theme row. Each control is grabbed without focus, then
 * with it, and focusFrameContrast compares the two pictures within the control's box. The loop
 * depends on each control giving up its focus before the next one's first picture.
 */
#include "core/focus/FocusFrameOverlay.h"
#include "core/focus/InputModality.h"
#include "core/widgets/buttons/AppChip.h"
#include "core/widgets/controls/AppListTile.h"
#include "core/widgets/controls/AppSlider.h"
#include "RenderedContrast.h"
#include "ScopedLanguage.h"
#include "Screenshots.h"
#include "platform/glass/painting/GlassTheme.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

using namespace zel;
using namespace zel::test;

class FocusFramesTest : public QObject {
    Q_OBJECT
private slots:
    // Key-driven input is forced on a shared instance, so cleanup has to lift it again after each
    // row.
    void init() { InputModality::instance().setKeyDriven(true); }
    void cleanup() { InputModality::instance().setKeyDriven(std::nullopt); }

    void theFrameOfARowASliderAndAChipStandsOutOfWhatIsUnderIt_data() { addLanguageThemeRows(); }
    void theFrameOfARowASliderAndAChipStandsOutOfWhatIsUnderIt()
    {
        QFETCH(QString, language);
        QFETCH(GlassBrightness, brightness);
        ScopedLanguage scoped(language);
        const GlassTheme theme = GlassTheme::simple(brightness);
        QWidget window;
        dressWindow(window, language, theme);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(24);
        auto *section = new GlassGroupedSection;
        // The titles follow the row's language, so the Persian rows are drawn with Persian text.
        const QStringList titles = language == QLatin1String("fa")
            ? QStringList{QStringLiteral("زبان"), QStringLiteral("پوسته"), QStringLiteral("کیفیت پخش")}
            : QStringList{QStringLiteral("Language"), QStringLiteral("Theme"), QStringLiteral("Playback quality")};
        for (const QString &title : titles)
            section->addRow(new AppListTile(title));
        column->addWidget(section);
        auto *slider = new AppSlider;
        slider->setRange(0.5, 2);
        slider->setValue(1);
        column->addWidget(slider);
        auto *range = new AppSlider(GlassSlider::Thumbs::two);
        range->setRange(1990, 2024);
        // 34 divisions over 1990 to 2024 make steps of one year, so both values set below fall on
        // a step.
        range->setDivisions(34);
        range->setValues(1995, 2010);
        column->addWidget(range);
        auto *chip = new AppChip(language == QLatin1String("fa") ? QStringLiteral("درام") : QStringLiteral("Drama"));
        // Pressing does nothing; the chip is here to be focused.
        chip->setOnPressed([] {});
        column->addWidget(chip, 0, Qt::AlignLeading);
        // Takes up the spare height, so the controls are not stretched to fill the window.
        column->addStretch();
        window.resize(420, 420);
        window.show();
        // setFocus gives real focus only in an active window, and the checks in the loop rely on
        // hasFocus.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // The middle one of the three rows is taken, so its frame has a neighbour both above and
        // below.
        const QList<std::pair<QString, QWidget *>> controls{
            {QStringLiteral("row"), section->rows().at(1)}, {QStringLiteral("slider"), slider},
            {QStringLiteral("range slider"), range}, {QStringLiteral("chip"), chip}};
        for (const auto &[what, control] : controls) {
            // If the control already had focus, both pictures would hold the frame and there would
            // be no difference to measure.
            QVERIFY(!control->hasFocus());
            const QImage unfocused = window.grab().toImage();
            control->setFocus(Qt::OtherFocusReason);
            QVERIFY(control->hasFocus());
            const QImage focused = window.grab().toImage();
            // Spaces become dashes in the row's tag and in the control's name, to make a plain
            // file name.
            const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
            zel::test::writeScreenshot(
                focused, QStringLiteral("focus-frame-%1-%2.png").arg(QString(what).replace(u' ', u'-'), tag));
            // mapTo is used because the row lies inside the section, so its own position is not
            // relative to the window.
            const QRect box(control->mapTo(&window, QPoint(0, 0)), control->size());
            const double ratio = focusFrameContrast(unfocused, focused, box);
            // The message names the control, as one row of data covers all four.
            QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1: the focus frame reaches %2:1 against what is under it")
                                                  .arg(what)
                                                  .arg(ratio, 0, 'f', 2)));
            // Takes the frame away before the next control's unfocused picture.
            control->clearFocus();
        }
    }
};

QTEST_MAIN(FocusFramesTest)
#include "tst_focus_frames.moc"
