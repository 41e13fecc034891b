/*
 * Paints the small shared pictures from fixed coordinates and saves them as PNG files. The helpers
 * each build and return one picture, using PaintPicture or a painter of their own, and take their
 * symbols from DrawIcon. WriteCommonGraphics, the one function callable from outside, pairs the
 * pictures with their file names. Those names are the link to whoever loads the pictures, so a
 * changed name here needs the same change there.
 */
#include "CommonPictures.h"

#include <utility>

#include "Icons.h"
#include "PixelArt.h"

namespace {

// A plan mark: drawn stretched over a whole cell, so it stays translucent and keeps to the rim.
QImage Mark(const QColor& color, bool dashed, bool crosshair) {
  return PaintPicture(64, 64, [&](QPainter& painter) {
    QColor fill = color;
    // Alpha 56 of 255 lets about four fifths of the cell show through, while the rim at 220 stays
    // nearly solid.
    fill.setAlpha(56);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRect(6, 6, 52, 52);
    QColor rim = color;
    rim.setAlpha(220);
    // The pen is centred on the outline, so a square from 6 to 58 is painted from 4 to 60 and
    // keeps 4 pixels clear at each side of the cell.
    painter.setPen(QPen(rim, 4, dashed ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    // The arms run from 4 to 22 and from 42 to 60, crossing the ring at 10 and 54 and leaving the
    // middle open. The square fill stays behind the ring.
    if (crosshair) {
      painter.drawEllipse(10, 10, 44, 44);
      painter.drawLine(32, 4, 32, 22);
      painter.drawLine(32, 42, 32, 60);
      painter.drawLine(4, 32, 22, 32);
      painter.drawLine(42, 32, 60, 32);
    } else {
      painter.drawRect(6, 6, 52, 52);
      painter.setPen(Qt::NoPen);
      painter.setBrush(rim);
      // 28 plus half of 8 is 32, the centre of the picture.
      painter.drawRect(28, 28, 8, 8);
    }
  });
}

QImage UnitMarker() {
  return PaintPicture(64, 64, [&](QPainter& painter) {
    painter.setPen(QPen(QColor(30, 30, 30), 2));
    painter.setBrush(QColor(140, 140, 150, 200));
    // The base comes first because the body, which reaches down to 50, has to cover the base's
    // upper part, which starts at 40.
    painter.drawEllipse(8, 40, 48, 18);
    painter.setBrush(QColor(190, 190, 200, 230));
    painter.drawEllipse(16, 10, 32, 40);
  });
}

QImage StartMarker() {
  return PaintPicture(64, 64, [&](QPainter& painter) {
    painter.setPen(QPen(QColor(60, 40, 10), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(6, 40, 52, 20);
    painter.setPen(QPen(QColor(250, 210, 60), 2));
    // One pixel inside the first ellipse and drawn with a thinner pen, so a dark edge remains
    // around the yellow ring.
    painter.drawEllipse(7, 41, 50, 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 60, 30));
    // The pole covers x 30 to 34 and ends at 52, near the ring's middle at 50; the flag below
    // starts at its right edge.
    painter.drawRect(30, 18, 4, 34);
    painter.setPen(QPen(QColor(40, 20, 10), 2));
    painter.setBrush(QColor(250, 210, 60));
    painter.drawPolygon(QPolygon({QPoint(34, 18), QPoint(56, 25), QPoint(34, 33)}));
  });
}

// Drawn over every unit at the cell's size; the level label sits in its lower right corner, and
// the opaque white face takes the player's colour.
QImage UnitShield() {
  return PaintPicture(64, 64, [&](QPainter& painter) {
    // The points stay between 45 and 62 across and 41 and 63 down, so the rest of the unit's cell
    // is left unpainted.
    const QPolygon shield({QPoint(45, 41), QPoint(62, 41), QPoint(62, 54), QPoint(58, 60), QPoint(53, 63),
                           QPoint(49, 60), QPoint(45, 54)});
    painter.setPen(QPen(QColor(20, 20, 20), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPolygon(shield);
  });
}

// A 32 x 32 cursor: the pointer's tip is the picture's top-left corner, the symbol sits beside it.
QImage Cursor(TIcon icon, bool far) {
  QImage image = NewPicture(32, 32);
  QPainter painter(&image);
  DrawIcon(painter, TIcon::Arrow, QRect(0, 0, 16, 16), false);
  if (icon != TIcon::Arrow) {
    // The symbol's box starts at 12 and the arrow's ends at 16, so they overlap by 4 pixels and
    // the symbol, drawn second, lies on top.
    DrawIcon(painter, icon, QRect(12, 12, 20, 20), far);
    if (far) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(24, 20, 16));
      // Three dots at x 14, 18 and 22, on the bottom three rows. With the dimmed symbol they tell
      // a far cursor from a near one.
      for (int i = 0; i < 3; ++i) painter.drawRect(14 + i * 4, 29, 3, 3);
    }
  }
  return image;
}

// Four 32 x 32 faces side by side: normal, hover, down, disabled.
QImage ButtonStrip(TIcon icon) {
  return PaintPicture(128, 32, [&](QPainter& painter) {
    const QColor face(128, 96, 56);
    for (int state = 0; state < 4; ++state) {
      // The faces lie 32 pixels apart, so the pressed one, state 2, starts at x 64. The order of
      // the states is part of the picture's format.
      const int left = state * 32;
      const QColor body = state == 1 ? Shade(face, 1.25) : state == 2 ? Shade(face, 0.8)
                        : state == 3 ? QColor(120, 116, 110) : face;
      const QColor light = Shade(body, 1.5), dark = Shade(body, 0.5);
      painter.fillRect(left, 0, 32, 32, QColor(20, 16, 12));
      // Each fill covers most of the one before, and what stays visible is the bevel: two pixels
      // of the first colour at the top and left, two of the second at the bottom and right.
      // Swapping light and dark makes the button look pressed.
      painter.fillRect(left + 1, 1, 30, 30, state == 2 ? dark : light);
      painter.fillRect(left + 3, 3, 28, 28, state == 2 ? light : dark);
      painter.fillRect(left + 3, 3, 26, 26, body);
      const int shift = state == 2 ? 1 : 0;
      // An 18 pixel icon at 7 leaves 7 pixels on both sides. The pressed face moves it by one
      // pixel down and right.
      DrawIcon(painter, icon, QRect(left + 7 + shift, 7 + shift, 18, 18), state == 3);
    }
  });
}

}  // namespace

void WriteCommonGraphics(const std::string& commonDir) {
  const std::string graphics = commonDir + "/Graphics/";
  SavePicture(Mark(QColor(60, 200, 60), false, false), graphics + "MarkMove.png");
  SavePicture(Mark(QColor(230, 180, 50), true, false), graphics + "MarkMoveFar.png");
  SavePicture(Mark(QColor(230, 40, 40), false, true), graphics + "MarkAttack.png");
  SavePicture(Mark(QColor(50, 120, 240), false, true), graphics + "MarkAlly.png");
  SavePicture(UnitMarker(), graphics + "AUnit.png");
  SavePicture(StartMarker(), graphics + "StartPos.png");
  SavePicture(UnitShield(), graphics + "UnitShield.png");

  SavePicture(Cursor(TIcon::Arrow, false), graphics + "CurDefault.png");
  const std::pair<const char*, TIcon> cursors[] = {{"Go", TIcon::Go},       {"Fly", TIcon::Fly},
                                                   {"Sword", TIcon::Sword}, {"Bow", TIcon::Bow},
                                                   {"Spell", TIcon::Spell}};
  // Each entry gives two files, such as CurBow.png and CurBowFar.png. The default and switch
  // cursors have no far form and are saved separately.
  for (const auto& [name, icon] : cursors) {
    SavePicture(Cursor(icon, false), graphics + "Cur" + name + ".png");
    SavePicture(Cursor(icon, true), graphics + "Cur" + name + "Far.png");
  }
  SavePicture(Cursor(TIcon::Switch, false), graphics + "CurSwitch.png");

  const std::string interface = commonDir + "/Interface/";
  const std::pair<const char*, TIcon> buttons[] = {
      {"BtnAPMelee", TIcon::Sword}, {"BtnAPRanged", TIcon::Bow}, {"BtnAPSpell", TIcon::Spell},
      {"BtnStats", TIcon::Stats},   {"BtnSpellBook", TIcon::Book}, {"BtnExamine", TIcon::Examine},
      {"BtnNext", TIcon::Next}};
  for (const auto& [name, icon] : buttons) SavePicture(ButtonStrip(icon), interface + name + ".png");
  // The first two hex digits are the alpha, so this is an opaque black.
  SavePicture(NewPicture(8, 8, 0xFF000000), interface + "Black.png");
}
