#pragma once

#include <QLocale>
#include <QPointer>
#include <QWidget>

namespace zel {

class BootstrapController;
class SplashScreen;
struct AppLocalizations;

struct BootstrapGateTokens {
    static constexpr QRgb background = 0xFF050608;
    static constexpr QRgb primaryFill = 0xFFFFFFFF;
    static constexpr QRgb primaryText = 0xFF050608;
    static constexpr QRgb secondaryFill = 0x1AFFFFFF;
    static constexpr QRgb highlightRing = 0xFF7FB2FF;
    static constexpr QRgb secondaryText = 0xB3FFFFFF;
    static constexpr QRgb progressTrack = 0x33FFFFFF;
    static constexpr int textSize = 15;
    static constexpr int panelMaxWidth = 440;
    static constexpr int panelPadding = 24;
    static constexpr int titleSize = 20;
    static constexpr int subtitleGap = 6;
    static constexpr int subtitleSize = 14;
    static constexpr int bodyGap = 12;
    static constexpr int bodyMaxLines = 6;
    static constexpr int progressGap = 20;
    static constexpr int buttonsGap = 24;
    static constexpr int buttonSpacing = 12;
    static constexpr int buttonMinSide = 44;
    static constexpr int buttonPaddingHorizontal = 22;
    static constexpr int buttonPaddingVertical = 12;
    static constexpr qreal buttonRadius = 24;
    static constexpr int buttonTextWeight = 600;
    static constexpr qreal ringWidth = 2;
    static constexpr int progressHeight = 6;
    static constexpr qreal progressRadius = 3;
    static constexpr int statusSideInset = 24;
    static constexpr int statusBottomInset = 48;
    static constexpr int statusActionGap = 16;
};

// The start-up gate: shows the bootstrap controller's state before the application
// exists. It chooses its own language (the desktop's English or Persian, else Persian,
// then the saved language setting), lays out right to left in Persian, and is driven
// by Tab, the arrows and Enter/Space like the rest of the app.
class BootstrapGate : public QWidget {
    Q_OBJECT
public:
    BootstrapGate(BootstrapController &controller, bool reducedMotion, const QLocale &platformLocale = QLocale::system(),
                  QWidget *parent = nullptr);

    const QString &languageCode() const { return m_languageCode; }
    SplashScreen *splash() const { return m_splash; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void readSavedLanguage();
    void setLanguage(const QString &languageCode);
    void rebuild();
    QWidget *buildForState(const AppLocalizations &texts);
    void placeContent();

    BootstrapController &m_controller;
    QString m_languageCode;
    SplashScreen *m_splash = nullptr;
    QPointer<QWidget> m_content;
    bool m_contentCoversSplash = false;
};

}
