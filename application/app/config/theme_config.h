#pragma once
// The one theme of the application (light, also when the system is dark): colours, the UI font and the
// text styles. Views reach it as the QML singleton `ThemeConfig` (ThemeConfig.primary,
// ThemeConfig.titleLarge.pixelSize ...).
#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace vantora {

class ThemeConfig : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor primary READ primary CONSTANT)
  Q_PROPERTY(QColor scaffoldBackground READ scaffoldBackground CONSTANT)
  Q_PROPERTY(QColor appBarBackground READ primary CONSTANT)
  Q_PROPERTY(QColor iconColor READ iconColor CONSTANT)
  Q_PROPERTY(QColor textColor READ textColor CONSTANT)
  Q_PROPERTY(QColor disabled READ disabled CONSTANT)
  // The named colours of the views: a view writes ThemeConfig.<name>, never a literal.
  Q_PROPERTY(QColor alertRed READ alertRed CONSTANT)
  Q_PROPERTY(QColor sellingPrimary READ sellingPrimary CONSTANT)
  Q_PROPERTY(QColor grey500 READ grey500 CONSTANT)
  Q_PROPERTY(QColor pageBackground READ pageBackground CONSTANT)
  Q_PROPERTY(QColor red600 READ red600 CONSTANT)
  Q_PROPERTY(QColor grey300 READ grey300 CONSTANT)
  Q_PROPERTY(QColor primaryFrame READ primaryFrame CONSTANT)
  Q_PROPERTY(QColor highlight READ highlight CONSTANT)
  Q_PROPERTY(QColor green800 READ green800 CONSTANT)
  Q_PROPERTY(QColor frameGrey READ frameGrey CONSTANT)
  Q_PROPERTY(QColor outlineGrey READ outlineGrey CONSTANT)
  Q_PROPERTY(QColor grey700 READ grey700 CONSTANT)
  Q_PROPERTY(QColor inactiveFill READ inactiveFill CONSTANT)
  Q_PROPERTY(QColor outlineGreySoft READ outlineGreySoft CONSTANT)
  Q_PROPERTY(QColor settingsBackground READ settingsBackground CONSTANT)
  Q_PROPERTY(QColor red700 READ red700 CONSTANT)
  Q_PROPERTY(QColor connectedGreen READ connectedGreen CONSTANT)
  Q_PROPERTY(QColor green500 READ green500 CONSTANT)
  Q_PROPERTY(QColor bodyGrey READ bodyGrey CONSTANT)
  Q_PROPERTY(QColor redAccent READ redAccent CONSTANT)
  Q_PROPERTY(QColor panelBackground READ panelBackground CONSTANT)
  Q_PROPERTY(QColor idleFill READ idleFill CONSTANT)
  Q_PROPERTY(QColor editableFill READ editableFill CONSTANT)
  Q_PROPERTY(QColor sectionHeaderFill READ sectionHeaderFill CONSTANT)
  Q_PROPERTY(QColor summaryBackground READ summaryBackground CONSTANT)
  Q_PROPERTY(QColor documentGrey READ documentGrey CONSTANT)
  Q_PROPERTY(QColor documentBlue READ documentBlue CONSTANT)
  Q_PROPERTY(QColor documentRed READ documentRed CONSTANT)
  Q_PROPERTY(QColor fieldBorder READ fieldBorder CONSTANT)
  Q_PROPERTY(QColor green50 READ green50 CONSTANT)
  Q_PROPERTY(QColor landscapePanelFill READ landscapePanelFill CONSTANT)
  Q_PROPERTY(QColor divider READ divider CONSTANT)
  Q_PROPERTY(QColor hotMenuFill READ hotMenuFill CONSTANT)
  Q_PROPERTY(QColor dateGrey READ dateGrey CONSTANT)
  Q_PROPERTY(QColor switchDisabled READ switchDisabled CONSTANT)
  Q_PROPERTY(QColor grey600 READ grey600 CONSTANT)
  Q_PROPERTY(QColor signedGreen READ signedGreen CONSTANT)
  Q_PROPERTY(QColor gradeRecurring READ gradeRecurring CONSTANT)
  Q_PROPERTY(QColor gradeVip READ gradeVip CONSTANT)
  Q_PROPERTY(QColor gradeNormal READ gradeNormal CONSTANT)
  Q_PROPERTY(QColor memberApp READ memberApp CONSTANT)
  Q_PROPERTY(QColor slateText READ slateText CONSTANT)
  Q_PROPERTY(QColor primaryDark READ primaryDark CONSTANT)
  Q_PROPERTY(QColor shadow20 READ shadow20 CONSTANT)
  Q_PROPERTY(QColor veil40 READ veil40 CONSTANT)
  Q_PROPERTY(QColor scrim54 READ scrim54 CONSTANT)
  Q_PROPERTY(QColor glass40 READ glass40 CONSTANT)
  Q_PROPERTY(QColor qcPass READ qcPass CONSTANT)
  Q_PROPERTY(QColor qcObserve READ qcObserve CONSTANT)
  Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
  Q_PROPERTY(QFont displayLarge READ displayLarge CONSTANT)
  Q_PROPERTY(QFont displayMedium READ displayMedium CONSTANT)
  Q_PROPERTY(QFont displaySmall READ displaySmall CONSTANT)
  Q_PROPERTY(QFont headlineLarge READ headlineLarge CONSTANT)
  Q_PROPERTY(QFont headlineMedium READ headlineMedium CONSTANT)
  Q_PROPERTY(QFont headlineSmall READ headlineSmall CONSTANT)
  Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)
  Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
  Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
  Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
  Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
  Q_PROPERTY(QFont labelLarge READ labelLarge CONSTANT)
  Q_PROPERTY(QFont labelSmall READ labelSmall CONSTANT)

 public:
  static ThemeConfig& instance();
  static ThemeConfig* create(QQmlEngine*, QJSEngine*);

  static QColor primary() { return QColor(0x32, 0x4C, 0x7B); }
  static QColor scaffoldBackground() { return QColor(0xDE, 0xEA, 0xFF); }
  static QColor iconColor() { return Qt::black; }
  static QColor textColor() { return QColor(0x41, 0x40, 0x42); }
  static QColor disabled() { return QColor(0xBD, 0xBD, 0xBD); }
  static QColor alertRed() { return QColor::fromRgba(0xFFFF6C6C); }  // faults, missing input, disconnected devices
  static QColor sellingPrimary() { return QColor::fromRgba(0xFF77A1C7); }  // the selling mode's tint
  static QColor grey500() { return QColor::fromRgba(0xFF9E9E9E); }  // muted texts and switched-off states
  static QColor pageBackground() { return QColor::fromRgba(0xFFF2F4F8); }  // the background of list and editor pages
  static QColor red600() { return QColor::fromRgba(0xFFE53935); }  // badges and sign-out
  static QColor grey300() { return QColor::fromRgba(0xFFE0E0E0); }  // card borders and dividers
  static QColor primaryFrame() { return QColor::fromRgba(0xFF2E4D7C); }  // frames of the landscape sections
  static QColor highlight() { return QColor::fromRgba(0xFF2196F3); }  // the section that waits for input
  static QColor green800() { return QColor::fromRgba(0xFF2E7D32); }  // switched-on states
  static QColor frameGrey() { return QColor::fromRgba(0xFFD9D9D9); }  // frames of idle boxes
  static QColor outlineGrey() { return QColor::fromRgba(0xFFC9C9C9); }  // outlines of fields
  static QColor grey700() { return QColor::fromRgba(0xFF616161); }  // second lines of rows
  static QColor inactiveFill() { return QColor::fromRgba(0xFFDDDDDD); }  // boxes that take no input
  static QColor outlineGreySoft() { return QColor::fromRgba(0xDDC9C9C9); }  // outlines of device cards
  static QColor settingsBackground() { return QColor::fromRgba(0xFFF2F4F7); }  // the background of settings pages
  static QColor red700() { return QColor::fromRgba(0xFFD32F2F); }  // error texts
  static QColor connectedGreen() { return QColor::fromRgba(0xFF6AB335); }  // a connected device
  static QColor green500() { return QColor::fromRgba(0xFF4CAF50); }  // a connected device (landscape)
  static QColor bodyGrey() { return QColor::fromRgba(0xFF4A4A4A); }  // body texts of cards
  static QColor redAccent() { return QColor::fromRgba(0xFFFF5252); }  // the unread count
  static QColor panelBackground() { return QColor::fromRgba(0xFFF5F7FA); }  // panels inside settings pages
  static QColor idleFill() { return QColor::fromRgba(0xFFF2F2F2); }  // a box that shows no state
  static QColor editableFill() { return QColor::fromRgba(0xFFEEF3FB); }  // a field that may be edited
  static QColor sectionHeaderFill() { return QColor::fromRgba(0xFFEEF3F9); }  // heads of landscape sections
  static QColor summaryBackground() { return QColor::fromRgba(0xFFEEF1F5); }  // the background of the bill summary
  // The document form: greyed fields and sum boxes, line bands and sum rows, destructive actions and warnings.
  static QColor documentGrey() { return QColor::fromRgba(0xFFD9D9D9); }
  static QColor documentBlue() { return QColor::fromRgba(0xFFAAC5FA); }
  static QColor documentRed() { return QColor::fromRgba(0xFFFF6C6C); }
  static QColor fieldBorder() { return QColor::fromRgba(0xDDC9C9C9); }  // the outline of a form field
  static QColor green50() { return QColor::fromRgba(0xFFE8F5E9); }  // the back of switched-on chips
  static QColor landscapePanelFill() { return QColor::fromRgba(0xFFD9E6F2); }  // the landscape side panel
  static QColor divider() { return QColor::fromRgba(0xFFD0D5DD); }  // lines between settings
  static QColor hotMenuFill() { return QColor::fromRgba(0xFFAAC5FA); }  // the portrait hot-menu panel
  static QColor dateGrey() { return QColor::fromRgba(0xFF8A8A8A); }  // dates of notifications
  static QColor switchDisabled() { return QColor::fromRgba(0xFF889ABD); }  // a switch that takes no input
  static QColor grey600() { return QColor::fromRgba(0xFF757575); }  // hints
  static QColor signedGreen() { return QColor::fromRgba(0xFF6CC04A); }  // a signed document
  // The customer grade chips: recurring, VIP and normal customers (the list's rows and the form).
  static QColor gradeRecurring() { return QColor::fromRgba(0xFFE2B40A); }
  static QColor gradeVip() { return QColor::fromRgba(0xFF8282C8); }
  static QColor gradeNormal() { return QColor::fromRgba(0xFF707070); }
  static QColor memberApp() { return QColor::fromRgba(0xFF6CC04A); }  // the member app's buttons and frames
  static QColor slateText() { return QColor::fromRgba(0xFF5F6B7A); }  // explanations on settings pages
  static QColor primaryDark() { return QColor::fromRgba(0xFF1B2A45); }  // texts on light primary chips
  static QColor shadow20() { return QColor::fromRgba(0x33000000); }  // soft shadows
  static QColor veil40() { return QColor::fromRgba(0x66000000); }  // the veil behind a busy page
  static QColor scrim54() { return QColor::fromRgba(0x8A000000); }  // the scrim behind a card
  static QColor glass40() { return QColor::fromRgba(0x66FFFFFF); }  // light glass over a picture
  static QColor qcPass() { return QColor::fromRgba(0xFF2FA45B); }  // a passed quality check and its button
  static QColor qcObserve() { return QColor::fromRgba(0xFFFAE705); }  // passed with an observation
  // The family of the bundled K2D files ("K2D-Regular" and its weights).
  static QString fontFamily() { return QStringLiteral("K2D"); }

  // Sizes in logical pixels; medium (500) where the theme sets a weight.
  static QFont style(int pixelSize, bool medium = false);
  static QFont displayLarge() { return style(96); }
  static QFont displayMedium() { return style(60); }
  static QFont displaySmall() { return style(48); }
  static QFont headlineLarge() { return style(34); }
  static QFont headlineMedium() { return style(24); }
  static QFont headlineSmall() { return style(20, true); }
  static QFont titleLarge() { return style(16); }
  static QFont titleMedium() { return style(14, true); }
  static QFont bodyLarge() { return style(16); }
  static QFont bodyMedium() { return style(14); }
  static QFont bodySmall() { return style(12); }
  static QFont labelLarge() { return style(14, true); }
  static QFont labelSmall() { return style(14); }

 private:
  ThemeConfig() = default;
};

}  // namespace vantora
