// The full-screen pictures: logo, help pages, splash and menu backgrounds.
#include <cmath>
#include <stdexcept>
#include <vector>

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainterPath>

#include "CommonPictures.h"
#include "Jng.h"
#include "PixelArt.h"

namespace {

// A face of a family shares the family's name, so the bold file is chosen by its weight.
QFont LoadFont(const std::string& file, int pixelSize, bool bold = false) {
  const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file));
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  // A file that fails to load gives id -1 and no families, so the check must come before first()
  // is used.
  if (id < 0 || families.isEmpty()) throw std::runtime_error("cannot load font " + file);
  QFont font(families.first());
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

// Text as an outlined, filled path, so it reads on any background.
void OutlinedText(QPainter& painter, const QFont& font, const QPointF& baseline, const QString& text,
                  const QBrush& fill, const QColor& outline, double outlineWidth) {
  QPainterPath path;
  path.addText(baseline, font, text);
  // The hint stays set on the caller's painter after this returns.
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The stroke is centred on the glyph edge and the fill then covers its inner half, so a width of
  // 5 shows as about 2.5 pixels around the letters.
  painter.strokePath(path, QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.fillPath(path, fill);
}

// top and bottom are y positions in the picture, not relative to the text, so they must be chosen
// to bracket the letters: Logo uses 20 to 100 for a baseline at 88. Beyond them the end colours
// continue.
QLinearGradient Gold(double top, double bottom) {
  QLinearGradient gold(0, top, 0, bottom);
  gold.setColorAt(0, QColor(255, 236, 150));
  gold.setColorAt(0.55, QColor(222, 164, 40));
  gold.setColorAt(1, QColor(150, 90, 20));
  return gold;
}

QImage Logo(const TScreenFonts& fonts) {
  // The background stays transparent, so the logo can lie over another picture.
  QImage image = NewPicture(400, 120);
  QPainter painter(&image);
  const QFont font = LoadFont(fonts.Calligraphic, 96);
  const QString title = "Tarnvale";
  const double width = QFontMetricsF(font).horizontalAdvance(title);
  OutlinedText(painter, font, QPointF((400 - width) / 2, 88), title, Gold(20, 100), QColor(50, 28, 10), 5);
  return image;
}

// Aged paper: a warm tone broken by soft blotches and a darker rim.
void Parchment(QImage& image, uint32_t seed) {
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Large and small blotches are mixed with weights that add up to 1, so the result stays
      // within 0..1. The second seed keeps the two layers from following the same pattern.
      const double blotch = TiledNoise(x, y, 1024, 64, seed) * 0.6 + TiledNoise(x, y, 1024, 16, seed + 1) * 0.4;
      // Distance to the nearest border in units of 60 pixels: the rim itself gets 0 and is
      // darkened to 0.75, 30 pixels in gives 0.875, and from 60 pixels on there is no darkening.
      const double edge = std::min({x, y, w - 1 - x, h - 1 - y}) / 60.0;
      const double tone = (0.86 + 0.14 * blotch) * (0.75 + 0.25 * std::min(1.0, edge));
      // The tone runs from 0.86 * 0.75 = 0.645 up to 1, so the channels cannot leave the byte
      // range; red, for instance, stays between 152 and 236.
      image.setPixel(x, y, qRgb(static_cast<int>(236 * tone), static_cast<int>(218 * tone), static_cast<int>(170 * tone)));
    }
}

QImage HelpPage(const TScreenFonts& fonts, const QString& title, const std::vector<QString>& lines, uint32_t seed) {
  QImage image = NewPicture(1024, 768, 0xFF000000);
  // The paper overwrites every pixel, so it has to be laid down before any text is drawn.
  Parchment(image, seed);
  QPainter painter(&image);
  const QFont titleFont = LoadFont(fonts.Calligraphic, 56);
  const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title);
  OutlinedText(painter, titleFont, QPointF((1024 - titleWidth) / 2, 110), title, QBrush(QColor(110, 30, 20)),
               QColor(240, 220, 170), 2);
  // Both faces use the same pixel size, because key and meaning share one baseline.
  const QFont bold = LoadFont(fonts.SansBold, 22, true), normal = LoadFont(fonts.Sans, 22);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // Lines are not wrapped, and each takes 52 pixels: eight lines end at a baseline of 190 + 7 * 52
  // = 554. Longer texts must be checked against the page's width and height.
  double y = 190;
  for (const QString& line : lines) {
    // "Key: meaning" lines show the key in bold.
    const qsizetype colon = line.indexOf(": ");
    double x = 90;
    painter.setPen(QColor(40, 26, 14));
    // Only the first ": " splits a line. In "Mouse wheel: zoom" it is at 11, so the key is the
    // first 12 characters and the meaning starts at 13. A line without it gives -1 and is drawn
    // whole in the normal face.
    if (colon > 0) {
      painter.setFont(bold);
      const QString key = line.left(colon + 1);
      painter.drawText(QPointF(x, y), key);
      // Measuring the key with a trailing space leaves the gap before the meaning.
      x += QFontMetricsF(bold).horizontalAdvance(key + " ");
    }
    painter.setFont(normal);
    painter.drawText(QPointF(x, y), colon > 0 ? line.mid(colon + 2) : line);
    y += 52;
  }
  return image;
}

// A landscape of layered ridges under a sky gradient, with broken columns on the nearest hill.
QImage Landscape(int w, int h, const QColor& skyTop, const QColor& skyBottom, bool night, uint32_t seed) {
  QImage image = NewPicture(w, h, 0xFF000000);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0, skyTop);
  // Below 70% of the height the sky keeps its bottom colour.
  sky.setColorAt(0.7, skyBottom);
  painter.fillRect(0, 0, w, h, sky);
  if (night)
    for (int i = 0; i < 260; ++i) {
      // The second hash argument separates the x, y and brightness draws of one star. Stars may
      // fall as low as 60% of the height, below the farthest ridge line, so they must be drawn
      // before the ridges that hide them.
      const int x = static_cast<int>(Hash01(i, 0, seed) * w), y = static_cast<int>(Hash01(i, 1, seed) * h * 0.6);
      const int light = 150 + static_cast<int>(Hash01(i, 2, seed) * 105);
      image.setPixel(x, y, qRgb(light, light, std::min(255, light + 20)));
    }
  const QColor ridges[3] = {night ? QColor(40, 44, 70) : QColor(120, 140, 170),
                            night ? QColor(28, 34, 48) : QColor(70, 110, 80),
                            night ? QColor(16, 20, 26) : QColor(46, 84, 44)};
  // Ridges go from far to near, each painted over the last. Their bases sink from 52% to 64% and
  // 76% of the height, while their relief shrinks from 16% to 13% and 10% and their noise cells
  // from 160 to 120 and 80 pixels.
  for (int layer = 0; layer < 3; ++layer) {
    const double base = h * (0.52 + 0.12 * layer), height = h * (0.16 - 0.03 * layer);
    QPolygon ridge;
    // The outline starts and ends at the bottom corners, so the fill reaches down to the picture's
    // lower edge.
    ridge << QPoint(0, h);
    for (int x = 0; x <= w; x += 4)
      ridge << QPoint(x, static_cast<int>(base - height * TiledNoise(x, layer * 97, 4096, 160 - layer * 40, seed + layer)));
    ridge << QPoint(w, h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ridges[layer]);
    painter.drawPolygon(ridge);
  }
  const QColor stone = night ? QColor(10, 12, 16) : QColor(150, 140, 120);
  // Each pair is a slot, counted in steps of an eighteenth of the width, and a height in pixels of
  // a 768-high picture.
  const int columns[5][2] = {{0, 150}, {1, 110}, {2, 170}, {3, 60}, {4, 130}};
  for (const auto& column : columns) {
    // At 1024 x 768 the first column has x = 593 and top = 599 - 150 = 449. Multiplying before
    // dividing keeps the integer results proportional at other sizes.
    const int x = static_cast<int>(w * 0.58) + column[0] * w / 18, top = static_cast<int>(h * 0.78) - column[1] * h / 768;
    painter.fillRect(x, top, w / 40, h - top, stone);
    // The capital juts out by w / 160 on both sides of the shaft: 6 pixels at a width of 1024.
    painter.fillRect(x - w / 160, top, w / 40 + w / 80, h / 70, Shade(stone, 0.8));
  }
  // The beam lies at the level of the tallest column, 170, and is three slots long: at a width of
  // 1024 it runs from 587 to 755, over the first three columns and short of the fourth at 763.
  painter.fillRect(static_cast<int>(w * 0.58) - w / 160, static_cast<int>(h * 0.78) - 170 * h / 768, w / 18 * 3,
                   h / 50, stone);
  return image;
}

QImage Splash(const TScreenFonts& fonts) {
  QImage image = Landscape(640, 480, QColor(8, 10, 30), QColor(60, 50, 90), true, 11);
  QPainter painter(&image);
  const QFont title = LoadFont(fonts.Calligraphic, 110), subtitle = LoadFont(fonts.Sans, 20);
  const double width = QFontMetricsF(title).horizontalAdvance("Tarnvale");
  OutlinedText(painter, title, QPointF((640 - width) / 2, 170), "Tarnvale", Gold(80, 180), QColor(20, 10, 0), 5);
  const QString line = "Four factions. One battlefield.";
  painter.setFont(subtitle);
  painter.setPen(QColor(220, 210, 240));
  painter.drawText(QPointF((640 - QFontMetricsF(subtitle).horizontalAdvance(line)) / 2, 215), line);
  return image;
}

}  // namespace

// A QGuiApplication must exist by now, as loading and measuring fonts depends on it. Any failure
// raises and leaves the pictures already saved in place.
void WriteScreens(const std::string& commonDir, const TScreenFonts& fonts) {
  const std::string interface = commonDir + "/Interface/";
  SavePicture(Logo(fonts), interface + "Logo.png");
  SavePicture(HelpPage(fonts, "Commanding your army",
                       {"Left click on a cell: carry out the plan shown there, a march or an attack.",
                        "Left click on your own unit: make it the active unit.",
                        "Space or Next: select your next unit.",
                        "Enter or End Turn: hand the turn to the next player.",
                        "Keypad or the screen edge: scroll the map.",
                        "Mouse wheel: zoom the map in and out.",
                        "Melee, Ranged, Spell: choose how the active unit attacks.",
                        "Stats, Spell Book, Examine: choose the information window."},
                       3),
              interface + "HelpScreen.png");
  SavePicture(HelpPage(fonts, "The rules of battle",
                       {"Action points: a step costs 4, an attack or a spell costs 6.",
                        "Green marks: cells reached this turn; yellow marks: reached later.",
                        "Red mark: the enemy you attack; blue mark: an ally, never a target.",
                        "Attack: d20 plus attack must reach defense plus 10; a 20 always hits.",
                        "Experience: a kill earns it, and minions give a fifth of theirs to their hero.",
                        "Levels: heroes choose where their new points go, minions learn at random.",
                        "Victory: the battle ends when only one team has units left.",
                        "Factions: Order, Chaos, Nature and Death each lead a hero and six minions."},
                       5),
              interface + "HelpScreen2.png");
  // The landscapes cover their whole picture with opaque colour, so they lose nothing in a format
  // without alpha; the logo above needs PNG for its transparency.
  SaveJng(Splash(fonts), interface + "SplashScreen.jng");
  SaveJng(Landscape(1024, 768, QColor(70, 120, 200), QColor(230, 200, 160), false, 23), interface + "MenuBackground.jng");
}
