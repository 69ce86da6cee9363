// The pictures of the status window and the notification icon, drawn in
// code so that they stay sharp at any size and device pixel ratio:
//
//   row images (44)   0 expanded header (arrow down), 1 collapsed header
//                     (arrow right, grey), 2 collapsed "Input Issues" with
//                     unread issues (amber arrow), 3..5 collapsed alert group
//                     with unread alerts (arrow in the priority's colour);
//                     6..9 input issue (warning triangle, four flash frames);
//                     10..21 alert (bell in the priority's colour, four flash
//                     frames per priority); 22..43 user (a figure whose
//                     colour and badge tell the protocol of its latest hit).
//   icon images (17)  0 the program's glyph; 1..4 the glyph with an issue
//                     badge; 5..16 the glyph with a priority badge, four
//                     flash frames per priority.
//   menu images       4 and 7 suspend (pause bars), 5 and 8 resume (play).
//
// Flash frame 0 is the steady picture; frames 1 to 3 pulse its colour, frame
// 2 being the palest (the frame held while monitoring is suspended).
//
// Thread safety: main thread only (pixmaps belong to the GUI thread).
#pragma once

#include <QIcon>
#include <QPixmap>
#include <memory>

class TZuzImageList;

// One picture `size` logical pixels square at `dpr` device pixels per
// logical pixel. An index outside the range gives a transparent picture.
QPixmap StatusRowPixmap(int index, int size = 16, qreal dpr = 1.0);
QPixmap NotificationPixmap(int index, int size = 16, qreal dpr = 1.0);
QPixmap StatusMenuPixmap(int index, int size = 16, qreal dpr = 1.0);

// An icon of the picture at the sizes a notification area and a menu ask
// for (16 to 64 pixels, and twice that for high-density screens).
QIcon NotificationIcon(int index);
QIcon StatusMenuIcon(int index);

// The 44 row images, 16 pixels square at the given ratio.
std::unique_ptr<TZuzImageList> MakeStatusRowImages(qreal dpr);
