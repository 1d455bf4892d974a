#pragma once
// The window's own pictures, drawn with QPainter at start-up: the faces of
// the player's keys, the two light states, the front panel and the logo.

#include <QImage>
#include <QPixmap>

namespace pictures {

/// Face of a square function key (40 x 40), the picture of SBAnim.
QPixmap KeyFace(int width = 40, int height = 40);
/// Face of a slot key on the pad (46 x 46), the picture of Sel01.
QPixmap SlotFace();
/// Lit light, 7 x 7.
QPixmap LedOn();
/// Dark light, 7 x 7.
QPixmap LedOff();
/// The product logo, 250 x 114, on a transparent ground.
QPixmap Logo();
/// The player's front panel behind the upper half of the window, 860 x 430.
/// Images, unlike pixmaps, may be drawn on a thread other than the window's.
QImage BackgroundImage();
/// The logo as an image (see Logo).
QImage LogoImage();

}  // namespace pictures
