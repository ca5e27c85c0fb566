#pragma once
// The program's one look: palette, type face and the drawing of picture buttons,
// banners and panels. Every picture family draws with these so the screens agree.
//
// How a screen looks (follow this on every new screen):
// - Ground: a light blue-grey gradient with a faint grid (drawScreenBackground);
//   a full screen has a Navy-to-Steel banner across the top with an Amber rule
//   under it (drawBanner), the Chinese title in white, the Latin subtitle in AmberLight.
// - Type: WenQuanYi Micro Hei only. Sizes in design pixels: screen titles 28-34
//   bold, headings 13-17 bold, button words about half the button height bold,
//   body text 12-14. Dark Ink on light ground, White or AmberLight on dark ground.
// - Picture buttons (drawButton): a rounded Steel gradient with white bold words;
//   hovered, the same shape in Amber with Ink words. Symbols (exit cross, play,
//   about "A", return arrow) are 35 x 34 round buttons (drawRoundButton) with the
//   same two states. Every clickable picture shows the hand pointer (AppArt.h).
// - Groups of controls sit on Navy/Steel panels (drawPanel); players and movie
//   areas are dark screens in a SteelLight bevel (drawScreenFrame).
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace art::theme {

// Palette: a deep steel blue for panels and banners, a warm amber for highlights,
// light greys for trays and frames, and a dark ink for text on light ground.
inline const QColor Navy{18, 52, 96};
inline const QColor Steel{40, 92, 150};
inline const QColor SteelLight{96, 146, 198};
inline const QColor Amber{244, 170, 40};
inline const QColor AmberLight{255, 212, 120};
inline const QColor Paper{246, 247, 250};
inline const QColor Tray{224, 224, 224};
inline const QColor Frame{192, 192, 192};
inline const QColor Ink{28, 32, 40};
inline const QColor White{255, 255, 255};
// Metal tones for drawing parts.
inline const QColor SteelPart{150, 160, 172};
inline const QColor SteelDark{88, 98, 112};
inline const QColor Bronze{184, 132, 64};
inline const QColor Friction{120, 84, 52};
inline const QColor Rubber{40, 40, 44};
inline const QColor Spring{196, 64, 52};

// The Chinese face installed with the program (WenQuanYi Micro Hei). Without it
// every Chinese glyph would be an empty box, so font() makes sure it is loaded.
QString fontFamily();
// True when the face is available to this process (needs a QGuiApplication).
bool ensureFont();
// The face at a size in design pixels; bold for button words and titles.
QFont font(qreal pixelSize, bool bold = false);

// A rounded picture button with centred words, plain or highlighted (hovered).
void drawButton(QPainter &p, const QRectF &r, const QString &text, bool highlighted);
// An entry of a list of picture buttons (the lessons' hotspots, the assembly
// menu): a triangle, then the words from a fixed left edge, so that the words of
// a column of entries start in one line whatever their length.
void drawListEntry(QPainter &p, const QRectF &r, const QString &words, bool highlighted);
// A small round button with a symbol drawn by `symbol` ("cross", "play", "A", "return").
void drawRoundButton(QPainter &p, const QRectF &r, const QString &symbol, bool highlighted);
// The top banner of full screens: a title in Chinese and a subtitle in Latin letters.
void drawBanner(QPainter &p, const QRectF &r, const QString &title, const QString &subtitle);
// A panel with a soft gradient, used behind instructions and menus.
void drawPanel(QPainter &p, const QRectF &r);
// The light ground of a screen: a blue-grey gradient with a faint 20-pixel grid
// starting at `gridTop` (below the banner).
void drawScreenBackground(QPainter &p, const QRectF &r, qreal gridTop = 0);
// A dark screen for a movie or clip filling `screen`, framed by a bevel outside it.
void drawScreenFrame(QPainter &p, const QRectF &screen);

} // namespace art::theme
