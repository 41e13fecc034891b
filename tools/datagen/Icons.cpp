/*
 * Draws the symbols of cursors and buttons as flat shapes with dark outlines. DrawIcon describes
 * each symbol on a 16 x 16 grid; TGrid turns those points into pixels of the wanted box, and
 * Dimmed greys the colours for disabled or far forms. Within a symbol later shapes cover earlier
 * ones, so the order of the drawing calls is part of the picture.
 */
#include "Icons.h"

#include <cmath>
#include <vector>

#include <QPainterPath>
#include <QPolygon>

#include "PixelArt.h"

namespace {

const QColor kOutline(24, 20, 16);

QColor Dimmed(const QColor& color, bool dim) {
  if (!dim) return color;
  // The weights add up to 10, green counting most. The grey is then averaged with a middle tone,
  // which flattens contrast, and blue gets a little less for a warm tint: (250, 210, 60) has grey
  // 192 and becomes (171, 171, 161).
  const int grey = (color.red() * 3 + color.green() * 5 + color.blue() * 2) / 10;
  return QColor((grey + 150) / 2, (grey + 150) / 2, (grey + 130) / 2);
}

// Maps a point of a 16 x 16 design grid into the box.
struct TGrid {
  QRect Box;
  QPoint P(double x, double y) const {
    // Rounds to whole pixels, as DrawIcon draws without smoothing. In a box 20 wide, x 8 lands 10
    // pixels from the left and x 15 lands 19, from 18.75.
    return QPoint(Box.left() + static_cast<int>(std::lround(x * Box.width() / 16.0)),
                  Box.top() + static_cast<int>(std::lround(y * Box.height() / 16.0)));
  }
  QPolygon Poly(std::initializer_list<std::pair<double, double>> points) const {
    QPolygon polygon;
    for (auto [x, y] : points) polygon << P(x, y);
    return polygon;
  }
  // The pen width for one grid step. Boxes of 16, 18 and 20 give 1, and one of 32 gives 2. The
  // lower bound matters because Qt takes a pen of width 0 as a hairline that ignores scaling.
  int Unit() const { return std::max(1, Box.width() / 16); }
};

void FillShape(QPainter& painter, const QPolygon& shape, const QColor& fill, int outline) {
  painter.setPen(QPen(kOutline, outline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(fill);
  painter.drawPolygon(shape);
}

// The dark line is two pixels wider and goes first, so one pixel of it shows on each side of the
// coloured one.
void Line(QPainter& painter, QPoint a, QPoint b, const QColor& color, int width) {
  painter.setPen(QPen(kOutline, width + 2, Qt::SolidLine, Qt::SquareCap));
  painter.drawLine(a, b);
  painter.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap));
  painter.drawLine(a, b);
}

}  // namespace

void DrawIcon(QPainter& painter, TIcon icon, const QRect& box, bool dim) {
  const TGrid g{box};
  const int u = g.Unit();
  // Paired with the restore at the end, so the caller's pen, brush, hints and composition mode
  // survive the call. A case must leave by break, not by return.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  switch (icon) {
    case TIcon::Arrow:
      FillShape(painter, g.Poly({{0, 0}, {0, 13}, {3, 10}, {6, 16}, {8, 15}, {5, 9}, {10, 9}}),
                Dimmed(QColor(250, 250, 240), dim), u);
      break;
    case TIcon::Go: {  // two footprints, the second a step ahead
      const QColor boot = Dimmed(QColor(80, 200, 70), dim);
      FillShape(painter, g.Poly({{2, 9}, {5, 8}, {6, 12}, {5, 15}, {2, 15}, {1, 12}}), boot, u);
      FillShape(painter, g.Poly({{9, 2}, {12, 1}, {13, 5}, {12, 8}, {9, 8}, {8, 5}}), boot, u);
      break;
    }
    case TIcon::Fly:
      FillShape(painter, g.Poly({{1, 12}, {4, 6}, {9, 2}, {15, 1}, {12, 5}, {14, 6}, {10, 9}, {12, 10}, {6, 13}}),
                Dimmed(QColor(150, 210, 250), dim), u);
      break;
    case TIcon::Sword:
      // The blade is drawn first; the guard and the grip then cross its lower end.
      FillShape(painter, g.Poly({{15, 1}, {14, 4}, {6, 12}, {4, 10}, {12, 2}}), Dimmed(QColor(215, 220, 230), dim), u);
      Line(painter, g.P(2, 8), g.P(8, 14), Dimmed(QColor(200, 160, 40), dim), 2 * u);
      Line(painter, g.P(4, 12), g.P(1, 15), Dimmed(QColor(120, 70, 30), dim), 2 * u);
      break;
    case TIcon::Bow: {
      QPainterPath arc;
      arc.moveTo(g.P(3, 1));
      arc.quadTo(g.P(17, 2), g.P(14, 14));
      // Without this the path would be filled as a closed shape with whatever brush the caller had
      // set.
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(kOutline, 4 * u));
      painter.drawPath(arc);
      painter.setPen(QPen(Dimmed(QColor(160, 100, 40), dim), 2 * u));
      painter.drawPath(arc);
      Line(painter, g.P(3, 1), g.P(14, 14), Dimmed(QColor(230, 230, 210), dim), u);
      Line(painter, g.P(1, 15), g.P(11, 5), Dimmed(QColor(200, 190, 160), dim), u);
      FillShape(painter, g.Poly({{12, 4}, {9, 4}, {12, 7}}), Dimmed(QColor(200, 200, 210), dim), u);
      break;
    }
    case TIcon::Spell: {
      QPolygon star;
      for (int i = 0; i < 10; ++i) {
        // Starts straight up, as y grows downwards, and turns 36 degrees a step. Even steps are
        // the tips and odd ones the notches: i = 0 gives the top tip at (8, 1), i = 5 the lower
        // notch at (8, 11.7).
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 == 0 ? 7.5 : 3.2;
        star << g.P(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
      }
      FillShape(painter, star, Dimmed(QColor(250, 210, 60), dim), u);
      painter.setPen(Qt::NoPen);
      painter.setBrush(Dimmed(QColor(190, 120, 250), dim));
      // A QRect made from two points includes both, so in a 16 pixel box this is 3 by 4 pixels.
      painter.drawRect(QRect(g.P(7, 7), g.P(9, 10)));
      break;
    }
    case TIcon::Switch: {  // two arrows chasing each other
      const QColor color = Dimmed(QColor(80, 210, 220), dim);
      Line(painter, g.P(3, 5), g.P(11, 5), color, 2 * u);
      FillShape(painter, g.Poly({{11, 1}, {15, 5}, {11, 9}}), color, u);
      Line(painter, g.P(13, 11), g.P(5, 11), color, 2 * u);
      FillShape(painter, g.Poly({{5, 7}, {1, 11}, {5, 15}}), color, u);
      break;
    }
    case TIcon::Stats: {
      const QColor colors[3] = {QColor(220, 60, 50), QColor(60, 110, 230), QColor(70, 190, 70)};
      // Heights are in grid steps above the common base at y 15: the middle bar covers x 6.5 to
      // 9.5 and reaches up to y 2.
      const double heights[3] = {9, 13, 6};
      for (int i = 0; i < 3; ++i)
        FillShape(painter, g.Poly({{1.5 + i * 5, 15}, {1.5 + i * 5, 15 - heights[i]}, {4.5 + i * 5, 15 - heights[i]}, {4.5 + i * 5, 15}}),
                  Dimmed(colors[i], dim), u);
      break;
    }
    case TIcon::Book:
      FillShape(painter, g.Poly({{2, 2}, {13, 2}, {13, 15}, {2, 15}}), Dimmed(QColor(150, 40, 50), dim), u);
      // The pages lie inside the cover and leave two steps of it at the left as the spine, one
      // step on the other sides.
      FillShape(painter, g.Poly({{4, 3}, {12, 3}, {12, 14}, {4, 14}}), Dimmed(QColor(240, 230, 200), dim), u);
      Line(painter, g.P(6, 6), g.P(10, 6), Dimmed(QColor(120, 90, 60), dim), u);
      Line(painter, g.P(6, 9), g.P(10, 9), Dimmed(QColor(120, 90, 60), dim), u);
      break;
    case TIcon::Examine:
      // The handle goes first so that the lens covers its inner end.
      Line(painter, g.P(9, 9), g.P(14, 14), Dimmed(QColor(120, 80, 40), dim), 2 * u);
      painter.setPen(QPen(kOutline, u));
      painter.setBrush(Dimmed(QColor(170, 220, 240), dim));
      painter.drawEllipse(QRect(g.P(1, 1), g.P(11, 11)));
      // The light ring must not be filled, or it would be painted over the glass just drawn.
      painter.setBrush(Qt::NoBrush);
      painter.setPen(QPen(Dimmed(QColor(200, 200, 210), dim), u));
      painter.drawEllipse(QRect(g.P(2, 2), g.P(10, 10)));
      break;
    case TIcon::Next:
      FillShape(painter, g.Poly({{2, 2}, {8, 8}, {2, 14}}), Dimmed(QColor(240, 200, 70), dim), u);
      // The second triangle starts at x 8, where the first one's tip ends.
      FillShape(painter, g.Poly({{8, 2}, {14, 8}, {8, 14}}), Dimmed(QColor(240, 200, 70), dim), u);
      break;
  }
  painter.restore();
}
