#pragma once
// The symbols shared by the cursors and the battle's buttons, drawn into any square.
#include <QColor>
#include <QPainter>
#include <QRect>

enum class TIcon { Arrow, Go, Fly, Sword, Bow, Spell, Switch, Stats, Book, Examine, Next };

// Draws the symbol inside box with a dark outline; dim draws it washed out (a far or disabled state).
void DrawIcon(QPainter& painter, TIcon icon, const QRect& box, bool dim);
